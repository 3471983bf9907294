#pragma once
#include <nlohmann/json.hpp>

#include <string_view>
#include <vector>

namespace reef {

class DriverSession;

/// One row of the driver's command table: its name, what runs it and the arguments it reads.
struct DriverCommand {
    std::string_view name;
    /// Runs the command on the session and returns its answer (without "ok").
    nlohmann::json (*run)(DriverSession& session, const nlohmann::json& c);
    std::vector<std::string_view> args;
    /// False for the commands that run before a boot or after the game is gone.
    bool needsGame = true;
    /// True for commands that change the game directly rather than through a frame's input: a recording
    /// keeps them as they were sent, and what they cause inside is part of them.
    bool recordedAsSent = false;
};

} // namespace reef
