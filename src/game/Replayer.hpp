#pragma once
// Plays a recorded session (JSON lines of driver commands) back through a driver, one frame at a time, and
// checks each digest the recorder saw against the state the replay reached.
#include "game/Driver.hpp"

#include <functional>
#include <iosfwd>
#include <string>

namespace reef {

/// Reads a session from a stream and plays it on a driver.
class Replayer {
public:
    /// `name` is the file's name for messages.
    Replayer(std::istream& in, std::string name);

    enum class Status {
        Frame,   ///< One frame was stepped.
        Digest,  ///< A digest line was checked (or, without a recorded digest, taken).
        Ended,   ///< The file is over.
        Differs, ///< A digest differs from the recorded one: problem() names the line and the frame.
        Damaged, ///< A line is not a command the driver takes: problem() names the line.
    };
    /// Called after each boot line has booted the game (a window replay gives it the host it draws).
    std::function<void(Game&)> booted;

    /// Runs lines until the next frame has been stepped, a digest line has been checked, or the end.
    Status next(Driver& driver);

    /// Plays the whole file, writing one JSON line per digest line ({"line", "frame", "digest", "equal"}) and
    /// one for the end ({"end": true, "frame", "digest"}) to `out`. Ended, Differs or Damaged (problem() says
    /// why; a file that boots nothing is damaged).
    Status runToEnd(Driver& driver, std::ostream& out);

    /// The last digest taken: the line it was on (0 for none), the frame, what the recording saw there ("" if
    /// nothing) and what the replay has.
    struct Check {
        int line = 0;
        unsigned long long frame = 0;
        std::string recorded;
        std::string replayed;
    };
    const Check& lastCheck() const { return check; }
    /// The last digest as a line of output: {"line", "frame", "digest", and "equal" when one was recorded}.
    nlohmann::json checkLine() const;
    /// The frame of the last digest that matched the recording (0 for none).
    unsigned long long lastEqualFrame() const { return equalFrame; }
    /// One line on what went wrong ("FILE:LINE: ...").
    const std::string& problem() const { return trouble; }
    /// The time of the frame last stepped, in seconds.
    float frameSeconds() const { return dt; }

private:
    Status fail(Status s, const std::string& what);

    std::istream& in;
    std::string name;
    int lineNo = 0;
    int framesLeft = 0; ///< Frames of the current step line still to run.
    float dt = 0;
    Check check;
    unsigned long long equalFrame = 0;
    std::string trouble;
};

} // namespace reef
