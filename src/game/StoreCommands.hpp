#pragma once
#include "game/DriverCommand.hpp"

#include <vector>

namespace reef {

/// The driver commands that write, delete and show the preferences store.
class StoreCommands {
public:
    /// This group's rows of the driver's command table, in the order the README lists them.
    static std::vector<DriverCommand> rows();
};

} // namespace reef
