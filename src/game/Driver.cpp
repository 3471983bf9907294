#include "game/Driver.hpp"

#include "game/StateDigest.hpp"
#include "game/StoreSnapshot.hpp"

#include "platform/Animation.hpp"
#include "platform/AudioSource.hpp"
#include "platform/Button.hpp"
#include "platform/FieldJson.hpp"
#include "platform/Log.hpp"
#include "platform/ParticleSystem.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>

namespace reef {

using nlohmann::json;

namespace {

struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void bad(const std::string& what) {
    throw CommandError(what);
}

const json& need(const json& c, const char* key) {
    if (!c.contains(key))
        bad(std::string("missing \"") + key + "\"");
    return c[key];
}

std::string needString(const json& c, const char* key) {
    const json& v = need(c, key);
    if (!v.is_string())
        bad(std::string("\"") + key + "\" must be a string");
    return v.get<std::string>();
}

// An integer argument from `lo` to `hi`. A fraction, a text or a number past either end is refused: a
// value that silently wraps or is cut would run a different command from the one written.
long long integerArg(const json& v, const char* key, long long lo, long long hi) {
    auto refuse = [&]() -> long long {
        bad(std::string("\"") + key + "\" is an integer from " + std::to_string(lo) + " to " +
            std::to_string(hi));
    };
    if (v.is_number_unsigned())
        return v.get<unsigned long long>() <= static_cast<unsigned long long>(hi) ? v.get<long long>()
                                                                                  : refuse();
    if (v.is_number_integer()) {
        long long i = v.get<long long>();
        return i >= lo && i <= hi ? i : refuse();
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (std::isfinite(d) && std::floor(d) == d && d >= static_cast<double>(lo) &&
            d <= static_cast<double>(hi))
            return static_cast<long long>(d);
    }
    return refuse();
}

long long integerArg(const json& c, const char* key, long long fallback, long long lo, long long hi) {
    return c.contains(key) ? integerArg(c[key], key, lo, hi) : fallback;
}

constexpr long long intMin = std::numeric_limits<int>::min();
constexpr long long intMax = std::numeric_limits<int>::max();
constexpr long long maxScreenPixels = 100000;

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

// Commands that change the game directly rather than through a frame's input; a recording keeps them
// as they were sent, and what they cause inside is part of them.
constexpr std::string_view toolCommands[] = {"load", "send", "set", "putpref", "delpref"};

class ToolScope {
public:
    ToolScope(Recorder* r, const json& c) : command(c) {
        if (!r || !c.contains("cmd") || !c["cmd"].is_string())
            return;
        for (std::string_view t : toolCommands)
            if (c["cmd"].get<std::string>() == t)
                recorder = r;
        if (recorder)
            recorder->toolRunning(true);
    }
    ~ToolScope() {
        if (recorder)
            recorder->toolRunning(false);
    }
    ToolScope(const ToolScope&) = delete;
    ToolScope& operator=(const ToolScope&) = delete;
    void succeeded() {
        if (!recorder)
            return;
        recorder->toolRunning(false);
        recorder->toolCommand(command);
        recorder = nullptr;
    }

private:
    Recorder* recorder = nullptr;
    const json& command;
};

} // namespace

Driver::Driver(PrefsOpener openPrefs, HostMaker makeHost)
    : opener(std::move(openPrefs)), hostMaker(std::move(makeHost)) {}
Driver::~Driver() {
    // The recording's last digest needs the game, which goes with the driver.
    if (recorder)
        recorder->finish();
}

Engine& Driver::engine() {
    if (!theGame.booted())
        bad("not booted: send {\"cmd\":\"boot\"} first");
    return theGame.engine();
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
            bad("a command is a JSON object");
        if (jsonDepth(command, maxJsonDepth) > maxJsonDepth)
            bad("the command is nested deeper than " + std::to_string(maxJsonDepth) + " levels");
        ToolScope tool(recorder, command);
        json answer = run(command);
        tool.succeeded();
        answer["ok"] = true;
        return answer;
    } catch (const std::exception& e) {
        return json{{"ok", false}, {"error", e.what()}};
    } catch (...) {
        return json{{"ok", false}, {"error", "the command failed"}};
    }
}

SceneObject& Driver::objectAt(const json& c, const char* key) {
    std::string path = needString(c, key);
    SceneObject* o = engine().findByPath(path);
    if (!o)
        bad("no object at \"" + path + "\"");
    return *o;
}

void Driver::stepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i)
        engine().step(dt);
}

Vec2 Driver::screenPoint(const json& xy) {
    if (!xy.is_array() || xy.size() != 2 || !xy[0].is_number() || !xy[1].is_number())
        bad("a screen point is [x, y] in pixels");
    // Window pixels from the top-left, as on a screenshot; the engine counts from the bottom-left.
    return {xy[0].get<float>(), static_cast<float>(engine().screenFit().windowHeight) - xy[1].get<float>()};
}

json Driver::boot(const json& c) {
    BootOptions options;
    options.seed = static_cast<std::uint32_t>(
        integerArg(c, "seed", options.seed, 0, std::numeric_limits<std::uint32_t>::max()));
    if (c.contains("screen")) {
        const json& s = c["screen"];
        if (!s.is_array() || s.size() != 2)
            bad("\"screen\" is [width, height] in pixels");
        options.screenWidth = static_cast<int>(integerArg(s[0], "screen", 1, maxScreenPixels));
        options.screenHeight = static_cast<int>(integerArg(s[1], "screen", 1, maxScreenPixels));
    }
    if (c.contains("data"))
        options.dataDir = needString(c, "data");
    // A recorded session boots on a copy of the store it found: {"KEY": {"kind": ..., "value": ...}}.
    const bool snapshot = c.contains("prefs") && c["prefs"].is_object();
    std::string prefsKind = snapshot ? "memory" : c.contains("prefs") ? needString(c, "prefs") : "memory";
    std::string hostKind = c.contains("host") ? needString(c, "host") : "recording";
    std::unique_ptr<NativeHost> newHost;
    if (hostKind == "none")
        newHost = std::make_unique<NoHost>();
    else if (hostKind == "recording")
        newHost = std::make_unique<RecordingHost>();
    else if (hostMaker)
        newHost = hostMaker(hostKind);
    if (!newHost)
        bad("\"host\" is none, recording or desktop");
    std::unique_ptr<PrefsStore> newPrefs;
    if (prefsKind == "memory") {
        newPrefs = std::make_unique<MemoryPrefsStore>();
        std::string error;
        if (snapshot && !StoreSnapshot::fill(*newPrefs, c["prefs"], error))
            bad(error);
    } else {
        if (!opener)
            bad("this driver keeps preferences in memory only");
        // The old store closes first, so a new boot on the same folder reads what it saved.
        theGame.shutdown();
        prefs.reset();
        std::string error;
        newPrefs = opener(prefsKind, error);
        if (!newPrefs)
            bad(error);
    }
    Log::take();
    json bootLine =
        recorder ? Recorder::bootLine(options, prefsKind == "memory" && !snapshot ? nullptr : newPrefs.get(),
                                      hostKind != "none")
                 : json();
    if (recorder)
        recorder->finish();
    std::string error;
    bool ok = theGame.boot(options, newPrefs.get(), newHost.get(), nullptr, error);
    prefs = std::move(newPrefs);
    host = std::move(newHost);
    if (!ok)
        bad(error);
    if (recorder)
        recorder->begin(theGame, bootLine);
    return {{"scene", engine().activeSceneName()}};
}

json Driver::describe(SceneObject& o) {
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

json Driver::getOrSet(const json& c, bool set) {
    Engine& e = engine();
    const json* value = set ? &need(c, "value") : nullptr;
    std::string field = c.contains("field") ? needString(c, "field") : "";
    if (field.empty() && set)
        bad("missing \"field\"");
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
        std::string cls = needString(c, "class");
        const TypeInfo* t = theGame.types().find(cls);
        if (!t || !t->reflectStatics)
            bad("no class-wide state for \"" + cls + "\"");
        try {
            t->reflectStatics(access);
        } catch (const FieldError& err) {
            bad(joinFieldPath(field, err.what()));
        }
    } else {
        SceneObject& o = objectAt(c);
        std::string type = needString(c, "component");
        auto index = integerArg(c, "index", 0, 0, intMax);
        Component* comp = nullptr;
        int seen = 0;
        for (const auto& k : o.components())
            if (k->type().name == type && seen++ == index)
                comp = k.get();
        if (!comp)
            bad("no " + type + " on \"" + o.path() + "\"");
        if (std::optional<bool> playing = playingState(*comp); playing && field == "isPlaying") {
            if (set)
                bad("isPlaying is read-only: send Play or Stop instead");
            return {{"value", *playing}};
        }
        if (field == "enabled") {
            if (set) {
                if (!value->is_boolean())
                    bad("enabled: expected true or false");
                comp->setEnabled(value->get<bool>());
            }
            return {{"value", comp->enabled()}};
        }
        try {
            comp->reflect(access);
        } catch (const FieldError& err) {
            bad(joinFieldPath(field, err.what()));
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
        bad("no field \"" + field + "\"");
    // A written rectangle, scale or radius must count for the next tap in this frame too.
    if (set)
        e.layoutChanged();
    return {{"value", access.result}};
}

void Driver::record(Recorder* r) {
    if (recorder && recorder != r)
        recorder->finish();
    recorder = r;
}

json Driver::input(const json& c) {
    Engine& e = engine();
    const json& events = need(c, "events");
    if (!events.is_array())
        bad("\"events\" is a list such as [[\"down\", x, y], [\"up\", x, y], [\"keydown\", 27]]");
    // Checked whole before any is queued, so a bad list changes nothing.
    struct Parsed {
        InputState::Kind kind;
        int code;
        Vec2 pos;
        float amount = 0;
    };
    std::vector<Parsed> parsed;
    const double height = e.screenFit().windowHeight;
    for (const json& ev : events) {
        if (!ev.is_array() || ev.empty() || !ev[0].is_string())
            bad("an input event is [kind, ...] with kind down, move, up, touchdown, touchmove, touchup, "
                "wheel, "
                "keydown or keyup");
        const std::string kind = ev[0].get<std::string>();
        if (kind == "keydown" || kind == "keyup") {
            if (ev.size() != 2 || !ev[1].is_number_integer())
                bad("a key event is [\"" + kind + "\", code]");
            parsed.push_back({kind == "keydown" ? InputState::Kind::KeyDown : InputState::Kind::KeyUp,
                              static_cast<int>(integerArg(ev[1], "code", intMin, intMax)),
                              {}});
            continue;
        }
        InputState::Kind k = kind == "down"        ? InputState::Kind::PointerDown
                             : kind == "move"      ? InputState::Kind::PointerMove
                             : kind == "up"        ? InputState::Kind::PointerUp
                             : kind == "touchdown" ? InputState::Kind::TouchDown
                             : kind == "touchmove" ? InputState::Kind::TouchMove
                             : kind == "touchup"   ? InputState::Kind::TouchUp
                             : kind == "wheel"     ? InputState::Kind::Wheel
                                                   : InputState::Kind::KeyDown;
        if (k == InputState::Kind::KeyDown)
            bad("unknown input event \"" + kind + "\"");
        const bool finger = k == InputState::Kind::TouchDown || k == InputState::Kind::TouchMove ||
                            k == InputState::Kind::TouchUp;
        if (k == InputState::Kind::Wheel) {
            if (ev.size() != 4 || !ev[1].is_number() || !ev[2].is_number() || !ev[3].is_number() ||
                !std::isfinite(ev[3].get<double>()))
                bad("a wheel event is [\"wheel\", x, y, steps] in pixels");
        } else if (finger) {
            if (ev.size() != 4 || !ev[1].is_number() || !ev[2].is_number() || !ev[3].is_number_integer())
                bad("a finger event is [\"" + kind + "\", x, y, id] in pixels");
        } else if ((ev.size() != 3 && ev.size() != 4) || !ev[1].is_number() || !ev[2].is_number() ||
                   (ev.size() == 4 && !ev[3].is_number_integer())) {
            bad("a pointer event is [\"" + kind + "\", x, y] or [\"" + kind + "\", x, y, button] in pixels");
        }
        // Pixels from the top-left, turned back in double so a recorded point comes back to the same float.
        Vec2 pos{static_cast<float>(ev[1].get<double>()), static_cast<float>(height - ev[2].get<double>())};
        if (k == InputState::Kind::Wheel)
            parsed.push_back({k, 0, pos, static_cast<float>(ev[3].get<double>())});
        else
            parsed.push_back(
                {k, ev.size() == 4 ? static_cast<int>(integerArg(ev[3], "button", intMin, intMax)) : 0, pos});
    }
    for (const Parsed& p : parsed) {
        if (p.kind == InputState::Kind::KeyDown)
            e.input().pressKey(p.code);
        else if (p.kind == InputState::Kind::KeyUp)
            e.input().releaseKey(p.code);
        else if (p.kind == InputState::Kind::PointerDown)
            e.input().pointerDown(p.pos, p.code);
        else if (p.kind == InputState::Kind::PointerUp)
            e.input().pointerUp(p.pos, p.code);
        else if (p.kind == InputState::Kind::TouchDown)
            e.input().touchDown(p.code, p.pos);
        else if (p.kind == InputState::Kind::TouchMove)
            e.input().touchMove(p.code, p.pos);
        else if (p.kind == InputState::Kind::TouchUp)
            e.input().touchUp(p.code, p.pos);
        else if (p.kind == InputState::Kind::Wheel)
            e.input().wheel(p.pos, p.amount);
        else
            e.input().pointerMove(p.pos);
    }
    return {{"queued", parsed.size()}};
}

json Driver::resize(const json& c) {
    const json& s = need(c, "window");
    if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() || !s[1].is_number_integer() ||
        s[0].get<long long>() < 1 || s[1].get<long long>() < 1 || s[0].get<long long>() > 100000 ||
        s[1].get<long long>() > 100000)
        bad("\"window\" is [width, height] in pixels");
    // As a front end does when its window changes: the game is fitted into it.
    engine().setWindowSize(s[0].get<int>(), s[1].get<int>());
    return json::object();
}

json Driver::digest(const json& c) {
    Engine& e = engine();
    json answer{{"digest", StateDigest::of(theGame)}, {"frame", e.time().frameCount}};
    if (c.contains("expect")) {
        if (!c["expect"].is_string())
            bad("\"expect\" is a digest as the digest command answers it");
        // A digest taken at another frame than the recording's is a difference too.
        bool sameFrame = !c.contains("frame") || c["frame"] == answer["frame"];
        answer["equal"] = sameFrame && answer["digest"] == c["expect"];
    }
    return answer;
}

json Driver::quitCommand(const json&) {
    quit = true;
    // The recording ends with the state the session ended in, before the quit saves the store.
    if (recorder)
        recorder->finish();
    if (theGame.booted())
        engine().prefs().save();
    return json::object();
}

json Driver::step(const json& c) {
    Engine& e = engine();
    auto frames = static_cast<int>(integerArg(c, "frames", 1, 0, 1000000));
    if (c.contains("dt")) {
        // Written so that NaN fails too.
        if (!c["dt"].is_number() || !(c["dt"].get<double>() >= 0 && c["dt"].get<double>() <= 1e6))
            bad("\"dt\" is a frame time in seconds");
        lastDt = c["dt"].get<float>();
    }
    stepFrames(frames, lastDt);
    return {{"time", e.time().time}, {"scene", e.activeSceneName()}};
}

json Driver::load(const json& c) {
    Engine& e = engine();
    std::string name = needString(c, "scene");
    if (!e.loadScene(name))
        bad("no scene called \"" + name + "\"");
    return json::object();
}

json Driver::scene(const json&) {
    Engine& e = engine();
    return {{"scene", e.activeSceneName()}, {"time", e.time().time}, {"buildIndex", e.activeSceneIndex()}};
}

json Driver::press(const json& c) {
    Engine& e = engine();
    SceneObject& o = objectAt(c);
    e.pressObject(&o);
    return {{"path", o.path()}};
}

json Driver::tap(const json& c) {
    Engine& e = engine();
    Vec2 p = screenPoint(json::array({need(c, "x"), need(c, "y")}));
    bool isUi = false;
    SceneObject* hit = e.hitTest(e.screenFit().toScreen(p), isUi);
    e.input().pointerDown(p);
    e.input().pointerUp(p);
    return {{"hit", hit ? json(hit->path()) : json(nullptr)}, {"ui", isUi}};
}

json Driver::drag(const json& c) {
    Engine& e = engine();
    Vec2 from = screenPoint(need(c, "from"));
    Vec2 to = screenPoint(need(c, "to"));
    auto frames = static_cast<int>(integerArg(c, "frames", 5, 1, 10000));
    const auto button = static_cast<int>(integerArg(c, "button", 0, 0, 2));
    e.input().pointerDown(from, button);
    stepFrames(1, lastDt);
    for (int i = 1; i <= frames; ++i) {
        float k = static_cast<float>(i) / static_cast<float>(frames);
        e.input().pointerMove(from + (to - from) * k);
        stepFrames(1, lastDt);
    }
    e.input().pointerUp(to, button);
    stepFrames(1, lastDt);
    return {{"time", e.time().time}};
}

json Driver::pinch(const json& c) {
    Engine& e = engine();
    // Two fingers down in one frame, moved together in a straight line each, lifted together.
    const json& from = need(c, "from");
    const json& to = need(c, "to");
    if (!from.is_array() || from.size() != 2 || !to.is_array() || to.size() != 2)
        bad("\"from\" and \"to\" are two points each: [[x, y], [x, y]]");
    const Vec2 a0 = screenPoint(from[0]), b0 = screenPoint(from[1]);
    const Vec2 a1 = screenPoint(to[0]), b1 = screenPoint(to[1]);
    auto frames = static_cast<int>(integerArg(c, "frames", 10, 1, 10000));
    e.input().touchDown(0, a0);
    e.input().touchDown(1, b0);
    stepFrames(1, lastDt);
    for (int i = 1; i <= frames; ++i) {
        float k = static_cast<float>(i) / static_cast<float>(frames);
        e.input().touchMove(0, a0 + (a1 - a0) * k);
        e.input().touchMove(1, b0 + (b1 - b0) * k);
        stepFrames(1, lastDt);
    }
    e.input().touchUp(0, a1);
    e.input().touchUp(1, b1);
    stepFrames(1, lastDt);
    return {{"time", e.time().time}};
}

json Driver::wheel(const json& c) {
    Engine& e = engine();
    Vec2 p = screenPoint(json::array({need(c, "x"), need(c, "y")}));
    const json& steps = need(c, "steps");
    if (!steps.is_number())
        bad("\"steps\" is a number of wheel steps (positive zooms in)");
    e.input().wheel(p, steps.get<float>());
    return json::object();
}

json Driver::key(const json& c) {
    Engine& e = engine();
    const json& code = need(c, "code");
    if (!code.is_number())
        bad("\"code\" is a key code");
    auto key = static_cast<int>(integerArg(code, "code", intMin, intMax));
    e.input().pressKey(key);
    e.input().releaseKey(key);
    return json::object();
}

json Driver::click(const json& c) {
    Engine& e = engine();
    SceneObject& o = objectAt(c);
    if (!e.clickUi(&o))
        bad("the click was not delivered: \"" + o.path() +
            "\" needs an active, interactable button and an enabled UI event system");
    return json::object();
}

json Driver::send(const json& c) {
    Engine& e = engine();
    SceneObject& o = objectAt(c);
    RefLookup refs;
    refs.object = [&](ObjectRef& r, const std::string& path) {
        SceneObject* t = e.findByPath(path);
        if (!t)
            bad("reference \"" + path + "\" leads nowhere");
        r = ObjectRef(t);
    };
    MessageArg arg = c.contains("arg") ? argFromJson(c["arg"], refs) : MessageArg{};
    int receivers = o.sendMessage(needString(c, "message"), arg);
    return {{"receivers", receivers}};
}

json Driver::hostMessage(const json& c) {
    Engine& e = engine();
    std::string arg;
    if (c.contains("arg")) {
        if (!c["arg"].is_string())
            bad("\"arg\" of a host message is a string");
        arg = c["arg"].get<std::string>();
    }
    e.postHostMessage({needString(c, "object"), needString(c, "method"), arg});
    return json::object();
}

json Driver::get(const json& c) {
    return getOrSet(c, false);
}

json Driver::set(const json& c) {
    return getOrSet(c, true);
}

json Driver::find(const json& c) {
    Engine& e = engine();
    std::string name = needString(c, "name");
    SceneObject* o = e.find(name);
    if (!o)
        return {{"found", false}, {"path", nullptr}};
    return {{"found", true}, {"path", o->path()}};
}

json Driver::object(const json& c) {
    return describe(objectAt(c));
}

json Driver::putPref(const json& c) {
    Engine& e = engine();
    std::string key = needString(c, "key");
    std::string kind = needString(c, "kind");
    const json& v = need(c, "value");
    if (kind == "int" && v.is_number_integer())
        e.prefs().setInt(key, static_cast<int>(integerArg(v, "value", intMin, intMax)));
    else if (kind == "float" && v.is_number())
        e.prefs().setFloat(key, v.get<float>());
    else if (kind == "string" && v.is_string())
        e.prefs().setString(key, v.get<std::string>());
    else
        bad("\"kind\" is int, float or string, with a value of that kind");
    if (!e.prefs().save())
        bad("the preferences store did not save");
    return json::object();
}

json Driver::delPref(const json& c) {
    Engine& e = engine();
    e.prefs().deleteKey(needString(c, "key"));
    if (!e.prefs().save())
        bad("the preferences store did not save");
    return json::object();
}

json Driver::prefsCommand(const json&) {
    Engine& e = engine();
    json committed = json::object();
    for (const auto& [k, v] : e.prefs().committed())
        committed[k] = StoreSnapshot::valueJson(v);
    json pending = json::object();
    for (const auto& [k, p] : e.prefs().pending())
        pending[k] = p.deleted ? json{{"deleted", true}} : StoreSnapshot::valueJson(p.value);
    return {
        {"committed", committed}, {"pending", pending}, {"pendingDeleteAll", e.prefs().pendingDeleteAll()}};
}

json Driver::log(const json&) {
    return {{"lines", Log::take()}};
}

json Driver::hostCalls(const json&) {
    Engine& e = engine();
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

const std::vector<Driver::Command>& Driver::commands() {
    static const std::vector<Command> table = {
        {"boot", &Driver::boot, {"seed", "prefs", "host", "screen", "data"}},
        {"quit", &Driver::quitCommand, {}},
        {"step", &Driver::step, {"frames", "dt"}},
        {"load", &Driver::load, {"scene"}},
        {"scene", &Driver::scene, {}},
        {"press", &Driver::press, {"path"}},
        {"tap", &Driver::tap, {"x", "y"}},
        {"drag", &Driver::drag, {"from", "to", "frames", "button"}},
        {"pinch", &Driver::pinch, {"from", "to", "frames"}},
        {"wheel", &Driver::wheel, {"x", "y", "steps"}},
        {"key", &Driver::key, {"code"}},
        {"click", &Driver::click, {"path"}},
        {"send", &Driver::send, {"path", "message", "arg"}},
        {"host", &Driver::hostMessage, {"object", "method", "arg"}},
        {"input", &Driver::input, {"events"}},
        {"resize", &Driver::resize, {"window"}},
        {"digest", &Driver::digest, {"expect", "frame"}},
        {"get", &Driver::get, {"path", "component", "field", "index", "class"}},
        {"set", &Driver::set, {"path", "component", "field", "index", "class", "value"}},
        {"find", &Driver::find, {"name"}},
        {"object", &Driver::object, {"path"}},
        {"putpref", &Driver::putPref, {"key", "kind", "value"}},
        {"delpref", &Driver::delPref, {"key"}},
        {"prefs", &Driver::prefsCommand, {}},
        {"log", &Driver::log, {}},
        {"hostcalls", &Driver::hostCalls, {}},
    };
    return table;
}

json Driver::run(const json& c) {
    const std::string cmd = needString(c, "cmd");
    // Every command but these two needs a booted game, and says so before anything else.
    if (cmd != "boot" && cmd != "quit")
        (void)engine();
    for (const Command& command : commands())
        if (command.name == cmd)
            return (this->*command.run)(c);
    std::string known;
    for (const Command& command : commands())
        known += (known.empty() ? "" : ", ") + std::string(command.name);
    bad("unknown command \"" + cmd + "\"; the commands are " + known);
}

} // namespace reef
