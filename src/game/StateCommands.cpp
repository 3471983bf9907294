/*
 * Lets a tool look into a running game and change it, with values travelling as JSON both ways.
 * Objects are found through the session and fields are reached through FieldAccess, on a component
 * or on a class. Reading and writing fields share getOrSet, so both address a field in the same
 * way. The log and host call commands take what has gathered since they last ran, so their answers
 * depend on earlier commands.
 */
#include "game/StateCommands.hpp"

#include "game/CommandArgs.hpp"
#include "game/DriverSession.hpp"

#include "platform/FieldAccess.hpp"
#include "platform/FieldJson.hpp"
#include "platform/Log.hpp"

namespace reef {

using nlohmann::json;

namespace {

json vec(Vec3 v) {
    return json::array({v.x, v.y, v.z});
}

// Goes one level deep: children are given by name only, so the answer does not grow with the whole
// subtree. World and local transforms are both included. A component type that the object has
// twice is listed twice.
json describe(SceneObject& o) {
    json comps = json::array();
    for (const auto& c : o.components())
        comps.push_back(std::string(c->type().name));
    json kids = json::array();
    for (SceneObject* k : o.children())
        kids.push_back(k->name);
    return {{"path", o.path()},
            {"name", o.name},
            {"tag", o.tag.str()},
            {"active", o.activeSelf()},
            {"activeInHierarchy", o.activeInHierarchy()},
            {"position", vec(o.transform.position())},
            {"eulerAngles", vec(o.transform.eulerAngles())},
            {"lossyScale", vec(o.transform.lossyScale())},
            {"localPosition", vec(o.transform.localPosition())},
            {"localEulerAngles", vec(o.transform.localEulerAngles())},
            {"localScale", vec(o.transform.localScale())},
            {"components", comps},
            {"children", kids}};
}

// A command with "class" works on class-wide fields and returns before any object is looked up, so
// "path" and "component" are then ignored. Otherwise both are needed. A get without a field
// answers with all of them; a set must name one.
json getOrSet(DriverSession& session, const json& c, bool set) {
    Engine& e = session.engine();
    // Points into the command itself, which outlives this call. It is null for a get and is
    // dereferenced only where `set` is true.
    const json* value = set ? &CommandArgs::need(c, "value") : nullptr;
    std::string field = c.contains("field") ? CommandArgs::text(c, "field") : "";
    // An empty text counts as a missing field here, just as it means all fields for a get.
    if (field.empty() && set)
        CommandArgs::fail("missing \"field\"");
    if (c.contains("class")) {
        const std::string cls = CommandArgs::text(c, "class");
        const TypeRegistry& types = session.game.types();
        if (set)
            return {{"value", FieldAccess::writeClass(e, types, cls, field, *value)}};
        return {{"value", field.empty() ? FieldAccess::readAllClass(types, cls)
                                        : FieldAccess::readClass(types, cls, field)}};
    }
    SceneObject& o = session.objectAt(c);
    const std::string type = CommandArgs::text(c, "component");
    // "index" picks among several components of the same type and is 0 if left out.
    Component& comp =
        FieldAccess::component(o, type, CommandArgs::integer(c, "index", 0, 0, CommandArgs::intMax));
    // The answer carries what the write returned, not an echo of the value that was sent.
    if (set)
        return {{"value", FieldAccess::write(e, comp, field, *value)}};
    return {{"value", field.empty() ? FieldAccess::readAll(comp) : FieldAccess::read(comp, field)}};
}

// Delivers at once and answers with the number of receivers. Zero receivers is an ordinary answer
// here, not an error. A missing "arg" becomes an empty MessageArg.
json send(DriverSession& session, const json& c) {
    Engine& e = session.engine();
    SceneObject& o = session.objectAt(c);
    MessageArg arg = c.contains("arg") ? argFromJson(c["arg"], FieldAccess::references(e)) : MessageArg{};
    int receivers = o.sendMessage(CommandArgs::text(c, "message"), arg);
    return {{"receivers", receivers}};
}

// Posts the notice to the engine and, unlike send, has no count of receivers to report. A missing
// "arg" is sent as an empty text.
json hostMessage(DriverSession& session, const json& c) {
    Engine& e = session.engine();
    std::string arg;
    if (c.contains("arg")) {
        if (!c["arg"].is_string())
            CommandArgs::fail("\"arg\" of a host message is a string");
        arg = c["arg"].get<std::string>();
    }
    e.postHostMessage({CommandArgs::text(c, "object"), CommandArgs::text(c, "method"), arg});
    return json::object();
}

json get(DriverSession& session, const json& c) {
    return getOrSet(session, c, false);
}

json set(DriverSession& session, const json& c) {
    return getOrSet(session, c, true);
}

json find(DriverSession& session, const json& c) {
    Engine& e = session.engine();
    std::string name = CommandArgs::text(c, "name");
    SceneObject* o = e.find(name);
    // An unknown name is a normal answer with a null path, so a tool can use this to test whether
    // an object exists.
    if (!o)
        return {{"found", false}, {"path", nullptr}};
    return {{"found", true}, {"path", o->path()}};
}

json object(DriverSession& session, const json& c) {
    return describe(session.objectAt(c));
}

// Taking the lines removes them, so a second call answers only with what was logged in between.
json log(DriverSession&, const json&) {
    return {{"lines", Log::take()}};
}

json hostCalls(DriverSession& session, const json&) {
    Engine& e = session.engine();
    json calls = json::array();
    for (const auto& call : e.takeHostCalls()) {
        json args = json::array();
        // The visit adds each argument as its own JSON type, so a number stays a number and a text
        // stays a text.
        for (const auto& a : call.args)
            std::visit([&](const auto& x) { args.push_back(x); }, a);
        calls.push_back({{"method", call.method}, {"args", args}, {"failed", call.failed}});
    }
    json answers = json::array();
    for (const auto& m : e.host().takeAnswers())
        answers.push_back({{"object", m.object}, {"method", m.method}, {"arg", m.arg}});
    return {{"calls", calls}, {"answers", answers}};
}

} // namespace

// Send and set change state directly, so the recording needs their lines as they came. Host
// notices are left unmarked because the recorder receives them through hostMessages when they are
// delivered. The other rows are not recorded as sent either.
std::vector<DriverCommand> StateCommands::rows() {
    return {
        {.name = "send", .run = send, .args = {"path", "message", "arg"}, .recordedAsSent = true},
        {.name = "host", .run = hostMessage, .args = {"object", "method", "arg"}},
        {.name = "get", .run = get, .args = {"path", "component", "field", "index", "class"}},
        {.name = "set",
         .run = set,
         .args = {"path", "component", "field", "index", "class", "value"},
         .recordedAsSent = true},
        {.name = "find", .run = find, .args = {"name"}},
        {.name = "object", .run = object, .args = {"path"}},
        {.name = "log", .run = log, .args = {}},
        {.name = "hostcalls", .run = hostCalls, .args = {}},
    };
}

} // namespace reef
