#pragma once
#include "game/DriverCommand.hpp"

#include <vector>

namespace reef {

/// The driver commands that press, tap, drag, pinch, scroll, type and queue input events.
class InputCommands {
public:
    /// This group's rows of the driver's command table, in the order the README lists them.
    static std::vector<DriverCommand> rows();
};

} // namespace reef
