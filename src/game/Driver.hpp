#pragma once
#include "game/DriverCommand.hpp"
#include "game/DriverSession.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace reef {

/// The automation driver: one JSON command in, one JSON answer out. A bad command gets an error answer
/// and the driver goes on.
class Driver {
public:
    explicit Driver(PrefsOpener openPrefs = {}, HostMaker makeHost = {});
    ~Driver();

    /// Runs one command line and returns its answer line.
    std::string handleLine(const std::string& line);
    /// Runs one command and returns its answer.
    nlohmann::json handle(const nlohmann::json& command);
    /// True after "quit".
    bool finished() const { return session.quit; }
    /// Gives the hosts that boots may name from now on.
    void setHostMaker(HostMaker makeHost) { session.hostMaker = std::move(makeHost); }
    /// One command: its name, what runs it and the arguments it reads.
    using Command = DriverCommand;
    /// Every command, group by group; a new command is its handler and its row in its group's source.
    static const std::vector<Command>& commands();
    /// The game being driven.
    Game& game() { return session.game; }
    /// Records every session this driver boots from now on into `recorder` (nullptr: stops); the driver
    /// does not own it.
    void record(Recorder* recorder);

private:
    nlohmann::json run(const nlohmann::json& c);

    DriverSession session;
};

} // namespace reef
