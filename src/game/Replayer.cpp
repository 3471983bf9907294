/*
 * Pulls commands from a stream and hands them to a Driver, stopping after a stepped frame, a
 * checked digest, the end or a problem, so that the caller sets the pace. next() is where lines
 * are consumed, and runToEnd() loops over it and prints the digests. The rest of a step line
 * (framesLeft and dt) carries over from call to call, so a call may step without reading anything.
 */
#include "game/Replayer.hpp"

#include <istream>
#include <ostream>

namespace reef {

using nlohmann::json;

Replayer::Replayer(std::istream& i, std::string n) : in(i), name(std::move(n)) {}

Replayer::Status Replayer::fail(Status s, const std::string& what) {
    trouble = name + ":" + std::to_string(lineNo) + ": " + what;
    return s;
}

Replayer::Status Replayer::next(Driver& driver) {
    // A step line with 3 frames takes three calls: the first reads it and steps once, the next two
    // step here with the same dt.
    if (framesLeft > 0) {
        --framesLeft;
        driver.game().engine().step(dt);
        return Status::Frame;
    }
    std::string line;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        // With exceptions turned off, bad text gives a discarded value, which the next check
        // reports as Damaged.
        json c = json::parse(line, nullptr, false);
        if (c.is_discarded())
            return fail(Status::Damaged, "not a JSON line");
        const std::string cmd =
            c.is_object() && c.contains("cmd") && c["cmd"].is_string() ? c["cmd"].get<std::string>() : "";
        // Steps are run here one frame at a time, so that a window can show each; anything unusual in
        // them goes to the driver, which says what is wrong.
        if (cmd == "step" && driver.game().booted() && c.size() == 3 && c.contains("frames") &&
            c.contains("dt") && c["frames"].is_number_integer() && c["dt"].is_number() &&
            c["frames"].get<long long>() >= 1 && c["frames"].get<long long>() <= 1000000 &&
            c["dt"].get<double>() >= 0) {
            dt = c["dt"].get<float>();
            framesLeft = static_cast<int>(c["frames"].get<long long>()) - 1;
            driver.game().engine().step(dt);
            return Status::Frame;
        }
        json answer = driver.handle(c);
        if (!answer.value("ok", false))
            return fail(Status::Damaged, answer.value("error", std::string("the command failed")));
        if (cmd == "boot" && booted)
            booted(driver.game());
        if (cmd == "digest") {
            check.line = lineNo;
            check.frame = answer.value("frame", 0ull);
            check.replayed = answer.value("digest", std::string());
            check.recorded =
                c.contains("expect") && c["expect"].is_string() ? c["expect"].get<std::string>() : "";
            // The check is filled in before this, so lastCheck() describes the digest that
            // differed too. The driver also answers unequal when the line names another frame than
            // the one reached.
            if (!check.recorded.empty() && !answer.value("equal", false))
                return fail(Status::Differs,
                            "the state differs from the recording at frame " + std::to_string(check.frame) +
                                " (recorded " + check.recorded + ", replayed " + check.replayed +
                                "); it was last equal at frame " + std::to_string(equalFrame));
            if (!check.recorded.empty())
                equalFrame = check.frame;
            return Status::Digest;
        }
        // Lines after the command that finished the driver stay unread.
        if (driver.finished())
            return Status::Ended;
    }
    return Status::Ended;
}

json Replayer::checkLine() const {
    json line{{"line", check.line}, {"frame", check.frame}, {"digest", check.replayed}};
    if (!check.recorded.empty())
        line["equal"] = check.recorded == check.replayed;
    return line;
}

Replayer::Status Replayer::runToEnd(Driver& driver, std::ostream& out) {
    while (true) {
        Status s = next(driver);
        if (s == Status::Frame)
            continue;
        if (s == Status::Digest) {
            out << checkLine().dump() << '\n';
            continue;
        }
        if (s != Status::Ended)
            return s;
        // A file of blank lines also arrives here as Ended. This must precede the closing digest,
        // which needs a booted game.
        if (!driver.game().booted())
            return fail(Status::Damaged, "no session in it (the first command is a boot)");
        json end = driver.handle({{"cmd", "digest"}});
        out << json{{"end", true}, {"frame", end["frame"]}, {"digest", end["digest"]}}.dump() << '\n';
        return s;
    }
}

} // namespace reef
