/*
 * Changes the preferences store from outside the game, or shows it. Both writing commands go
 * through the engine's own store and save at once, so the game sees the same data as the disk or
 * memory behind it.
 */
#include "game/StoreCommands.hpp"

#include "game/CommandArgs.hpp"
#include "game/DriverSession.hpp"
#include "game/StoreSnapshot.hpp"

namespace reef {

using nlohmann::json;

namespace {

json putPref(DriverSession& session, const json& c) {
    Engine& e = session.engine();
    std::string key = CommandArgs::text(c, "key");
    std::string kind = CommandArgs::text(c, "kind");
    const json& v = CommandArgs::need(c, "value");
    // The kind and the JSON type must agree: "int" with 1.5 is refused, while "float" accepts a
    // whole number such as 3.
    if (kind == "int" && v.is_number_integer())
        e.prefs().setInt(key, static_cast<int>(CommandArgs::integer(v, "value", CommandArgs::intMin,
                                                                    CommandArgs::intMax)));
    else if (kind == "float" && v.is_number())
        e.prefs().setFloat(key, v.get<float>());
    else if (kind == "string" && v.is_string())
        e.prefs().setString(key, v.get<std::string>());
    else
        CommandArgs::fail("\"kind\" is int, float or string, with a value of that kind");
    // Saving covers the whole store, so changes the game had left pending are saved along with
    // this one.
    if (!e.prefs().save())
        CommandArgs::fail("the preferences store did not save");
    return json::object();
}

json delPref(DriverSession& session, const json& c) {
    Engine& e = session.engine();
    e.prefs().deleteKey(CommandArgs::text(c, "key"));
    if (!e.prefs().save())
        CommandArgs::fail("the preferences store did not save");
    return json::object();
}

// Shows the two layers apart, not merged: a key that was saved and then changed appears in both,
// and a pending deletion appears as {"deleted": true}.
json prefsCommand(DriverSession& session, const json&) {
    Engine& e = session.engine();
    json committed = json::object();
    for (const auto& [k, v] : e.prefs().committed())
        committed[k] = StoreSnapshot::valueJson(v);
    json pending = json::object();
    for (const auto& [k, p] : e.prefs().pending())
        pending[k] = p.deleted ? json{{"deleted", true}} : StoreSnapshot::valueJson(p.value);
    return {
        {"committed", committed}, {"pending", pending}, {"pendingDeleteAll", e.prefs().pendingDeleteAll()}};
}

} // namespace

// Both writing commands are recorded as sent, since a replay has to make the same store changes at
// the same point.
std::vector<DriverCommand> StoreCommands::rows() {
    return {
        {.name = "putpref", .run = putPref, .args = {"key", "kind", "value"}, .recordedAsSent = true},
        {.name = "delpref", .run = delPref, .args = {"key"}, .recordedAsSent = true},
        {.name = "prefs", .run = prefsCommand, .args = {}},
    };
}

} // namespace reef
