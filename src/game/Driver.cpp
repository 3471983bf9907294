/*
 * Takes one JSON command as text and gives back one JSON answer as text. A command is parsed,
 * checked for shape and depth, looked up by name in a table joined from four groups, and run on
 * the session that the groups share. Refusals travel as exceptions and are turned into answers
 * with "ok" false in one place, so handlers can simply throw. Commands marked as recorded by their
 * sent form are bracketed by a scope object that talks to the recorder.
 */
#include "game/Driver.hpp"

#include "game/CommandArgs.hpp"
#include "game/InputCommands.hpp"
#include "game/SessionCommands.hpp"
#include "game/StateCommands.hpp"
#include "game/StoreCommands.hpp"

#include "platform/FieldJson.hpp"

namespace reef {

using nlohmann::json;

namespace {

// Tells the recorder that a command changing the game directly is running, and keeps it in the recording
// only when it succeeded.
class ToolScope {
public:
    ToolScope(Recorder* r, const json& c) : recorder(r), command(c) {
        if (recorder)
            recorder->toolRunning(true);
    }
    ~ToolScope() {
        if (recorder)
            recorder->toolRunning(false);
    }
    ToolScope(const ToolScope&) = delete;
    ToolScope& operator=(const ToolScope&) = delete;
    // Called once the command has returned. Clearing the pointer keeps the destructor from
    // lowering the flag a second time; when the command throws instead, the destructor lowers it
    // and nothing is written.
    void succeeded() {
        if (!recorder)
            return;
        recorder->toolRunning(false);
        recorder->toolCommand(command);
        recorder = nullptr;
    }

private:
    Recorder* recorder = nullptr;
    // Held by reference, so the JSON passed in must outlive the scope.
    const json& command;
};

} // namespace

Driver::Driver(PrefsOpener openPrefs, HostMaker makeHost)
    : session(std::move(openPrefs), std::move(makeHost)) {}

Driver::~Driver() {
    // The recording's last digest needs the game, which goes with the driver.
    if (session.recorder)
        session.recorder->finish();
}

std::string Driver::handleLine(const std::string& line) {
    json answer;
    try {
        answer = handle(json::parse(line));
    } catch (const json::exception& e) {
        // Parse errors quote the bad bytes, which need not be UTF-8; the dump below replaces them.
        answer = {{"ok", false}, {"error", std::string("bad JSON: ") + e.what()}};
    }
    try {
        return answer.dump(-1, ' ', false, json::error_handler_t::replace);
    } catch (const std::exception& e) {
        return json{{"ok", false}, {"error", std::string("the answer could not be written: ") + e.what()}}
            .dump(-1, ' ', false, json::error_handler_t::replace);
    }
}

json Driver::handle(const json& command) {
    try {
        if (!command.is_object())
            CommandArgs::fail("a command is a JSON object");
        if (jsonDepth(command, maxJsonDepth) > maxJsonDepth)
            CommandArgs::fail("the command is nested deeper than " + std::to_string(maxJsonDepth) +
                              " levels");
        json answer = run(command);
        // Adding a key works on an object or a null value; a handler that returned an array would
        // throw here and be answered as an error.
        answer["ok"] = true;
        return answer;
    } catch (const std::exception& e) {
        return json{{"ok", false}, {"error", e.what()}};
    } catch (...) {
        return json{{"ok", false}, {"error", "the command failed"}};
    }
}

const std::vector<Driver::Command>& Driver::commands() {
    static const std::vector<Command> table = [] {
        std::vector<Command> all;
        for (std::vector<Command> (*group)() :
             {&SessionCommands::rows, &InputCommands::rows, &StateCommands::rows, &StoreCommands::rows}) {
            std::vector<Command> rows = group();
            all.insert(all.end(), rows.begin(), rows.end());
        }
        return all;
    }();
    return table;
}

json Driver::run(const json& c) {
    const std::string cmd = CommandArgs::text(c, "cmd");
    const Command* command = nullptr;
    for (const Command& row : commands())
        if (row.name == cmd)
            command = &row;
    // Every command but boot and quit needs a booted game, and says so before anything else.
    if (!command || command->needsGame)
        (void)session.engine();
    // With no game booted, the engine() call above has already thrown, so an unknown name is then
    // answered with "not booted" rather than this list.
    if (!command) {
        std::string known;
        for (const Command& row : commands())
            known += (known.empty() ? "" : ", ") + std::string(row.name);
        CommandArgs::fail("unknown command \"" + cmd + "\"; the commands are " + known);
    }
    // A null recorder turns the scope into a no-op, which covers both no recording and commands
    // that are not kept as sent.
    ToolScope tool(command->recordedAsSent ? session.recorder : nullptr, c);
    json answer = command->run(session, c);
    tool.succeeded();
    return answer;
}

// Switching recorders closes the old recording while its game is still there; passing the current
// one again leaves it running.
void Driver::record(Recorder* r) {
    if (session.recorder && session.recorder != r)
        session.recorder->finish();
    session.recorder = r;
}

} // namespace reef
