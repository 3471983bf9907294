#pragma once
#include "game/DriverCommand.hpp"

#include <vector>

namespace reef {

/// The driver commands that read and change objects and fields, send messages and host notices, and read
/// the log and the host calls.
class StateCommands {
public:
    /// This group's rows of the driver's command table, in the order the README lists them.
    static std::vector<DriverCommand> rows();
};

} // namespace reef
