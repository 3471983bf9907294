#include "game/StateCommands.hpp"

#include "game/CommandArgs.hpp"
#include "game/DriverSession.hpp"

#include "platform/Animation.hpp"
#include "platform/AudioSource.hpp"
#include "platform/FieldJson.hpp"
#include "platform/Log.hpp"
#include "platform/ParticleSystem.hpp"

#include <optional>

namespace reef {

using nlohmann::json;

namespace {

// Finds one field by name and reads or writes it.
class FieldAccess : public Reflector {
public:
    FieldAccess(std::string n, const json* v, const RefLookup& r) : name(std::move(n)), value(v), refs(r) {}
    void field(std::string_view fieldName, FieldPtr ptr) override {
        if (all && !value)
            everything[std::string(fieldName)] = fieldToJson(ptr);
        if (fieldName != name || found)
            return;
        found = true;
        if (value)
            fieldFromJson(ptr, *value, refs);
        result = fieldToJson(ptr);
    }
    std::string name;
    const json* value;
    const RefLookup& refs;
    bool found = false;
    bool all = false;
    json result;
    json everything = json::object();
};

json vec(Vec3 v) {
    return json::array({v.x, v.y, v.z});
}

// Whether a clip, sound or effect plays depends on the clock, not on a stored field; scripts read it as
// the read-only field "isPlaying".
std::optional<bool> playingState(const Component& c) {
    if (auto* a = dynamic_cast<const Animation*>(&c))
        return a->isPlaying();
    if (auto* s = dynamic_cast<const AudioSource*>(&c))
        return s->isPlaying();
    if (auto* p = dynamic_cast<const ParticleSystem*>(&c))
        return p->isPlaying();
    return std::nullopt;
}

json describe(SceneObject& o) {
    json comps = json::array();
    for (const auto& c : o.components())
        comps.push_back(std::string(c->type().name));
    json kids = json::array();
    for (SceneObject* k : o.children())
        kids.push_back(k->name);
    return {{"path", o.path()},
            {"name", o.name},
            {"tag", o.tag},
            {"active", o.activeSelf()},
            {"activeInHierarchy", o.activeInHierarchy()},
            {"position", vec(o.transform.position())},
            {"eulerAngles", vec(o.transform.eulerAngles())},
            {"lossyScale", vec(o.transform.lossyScale())},
            {"localPosition", vec(o.transform.localPosition)},
            {"localEulerAngles", vec(o.transform.localEulerAngles)},
            {"localScale", vec(o.transform.localScale)},
            {"components", comps},
            {"children", kids}};
}

json getOrSet(DriverSession& session, const json& c, bool set) {
    Engine& e = session.engine();
    const json* value = set ? &CommandArgs::need(c, "value") : nullptr;
    std::string field = c.contains("field") ? CommandArgs::text(c, "field") : "";
    if (field.empty() && set)
        CommandArgs::fail("missing \"field\"");
    RefLookup refs;
    refs.object = [&](ObjectRef& r, const std::string& path) {
        SceneObject* o = e.findByPath(path);
        if (!o)
            throw FieldError("reference \"" + path + "\" leads nowhere");
        r = ObjectRef(o);
    };
    refs.templ = [&](const std::string& n) { return e.templateNamed(n).proto; };
    refs.assets = &e.assets();
    FieldAccess access(field, value, refs);
    access.all = field.empty();
    if (c.contains("class")) {
        std::string cls = CommandArgs::text(c, "class");
        const TypeInfo* t = session.game.types().find(cls);
        if (!t || !t->reflectStatics)
            CommandArgs::fail("no class-wide state for \"" + cls + "\"");
        try {
            t->reflectStatics(access);
        } catch (const FieldError& err) {
            CommandArgs::fail(joinFieldPath(field, err.what()));
        }
    } else {
        SceneObject& o = session.objectAt(c);
        std::string type = CommandArgs::text(c, "component");
        auto index = CommandArgs::integer(c, "index", 0, 0, CommandArgs::intMax);
        Component* comp = nullptr;
        int seen = 0;
        for (const auto& k : o.components())
            if (k->type().name == type && seen++ == index)
                comp = k.get();
        if (!comp)
            CommandArgs::fail("no " + type + " on \"" + o.path() + "\"");
        if (std::optional<bool> playing = playingState(*comp); playing && field == "isPlaying") {
            if (set)
                CommandArgs::fail("isPlaying is read-only: send Play or Stop instead");
            return {{"value", *playing}};
        }
        if (field == "enabled") {
            if (set) {
                if (!value->is_boolean())
                    CommandArgs::fail("enabled: expected true or false");
                comp->setEnabled(value->get<bool>());
            }
            return {{"value", comp->enabled()}};
        }
        try {
            comp->reflect(access);
        } catch (const FieldError& err) {
            CommandArgs::fail(joinFieldPath(field, err.what()));
        }
        if (access.all) {
            access.everything["enabled"] = comp->enabled();
            if (std::optional<bool> playing = playingState(*comp))
                access.everything["isPlaying"] = *playing;
        }
    }
    if (access.all)
        return {{"value", access.everything}};
    if (!access.found)
        CommandArgs::fail("no field \"" + field + "\"");
    // A written rectangle, scale or radius must count for the next tap in this frame too.
    if (set)
        e.layoutChanged();
    return {{"value", access.result}};
}

json send(DriverSession& session, const json& c) {
    Engine& e = session.engine();
    SceneObject& o = session.objectAt(c);
    RefLookup refs;
    refs.object = [&](ObjectRef& r, const std::string& path) {
        SceneObject* t = e.findByPath(path);
        if (!t)
            CommandArgs::fail("reference \"" + path + "\" leads nowhere");
        r = ObjectRef(t);
    };
    MessageArg arg = c.contains("arg") ? argFromJson(c["arg"], refs) : MessageArg{};
    int receivers = o.sendMessage(CommandArgs::text(c, "message"), arg);
    return {{"receivers", receivers}};
}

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
    if (!o)
        return {{"found", false}, {"path", nullptr}};
    return {{"found", true}, {"path", o->path()}};
}

json object(DriverSession& session, const json& c) {
    return describe(session.objectAt(c));
}

json log(DriverSession&, const json&) {
    return {{"lines", Log::take()}};
}

json hostCalls(DriverSession& session, const json&) {
    Engine& e = session.engine();
    json calls = json::array();
    for (const auto& call : e.takeHostCalls()) {
        json args = json::array();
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
