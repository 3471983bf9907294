#pragma once
#include "game/DriverCommand.hpp"

#include <vector>

namespace reef {

/// The driver commands that boot, step and end the session, change scenes and the window, and take digests.
class SessionCommands {
public:
    /// This group's rows of the driver's command table, in the order the README lists them.
    static std::vector<DriverCommand> rows();
};

} // namespace reef
