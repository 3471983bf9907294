#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace reef {

/// The debug log: plain lines, no level or format. Tests and the driver read it back.
class Log {
public:
    /// Appends one line.
    static void write(std::string_view line);
    /// Every line written since the last take (and empties the sink).
    static std::vector<std::string> take();
    /// Every line still in the sink, without taking them.
    static const std::vector<std::string>& lines();
    /// Also echo each line to standard error (the apps turn this on).
    static void setEcho(bool on);
    /// True if some line in the sink equals `line`.
    static bool contains(std::string_view line);
};

} // namespace reef
