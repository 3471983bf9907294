#include "game/Recorder.hpp"

#include "game/StateDigest.hpp"
#include "game/StoreSnapshot.hpp"

#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace reef {

using nlohmann::json;

namespace {

// The shortest decimal that reads back as the same float, so that a frame time shows as 0.02 rather than
// 0.019999999552965164 and still replays bit for bit.
json shortFloat(float v) {
    char text[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(v));
        if (static_cast<float>(std::strtod(text, nullptr)) == v)
            return json::parse(text, nullptr, false).is_discarded() ? json(v) : json::parse(text);
    }
    return json(v);
}

bool sameFit(const ScreenFit& a, const ScreenFit& b) {
    return a.windowWidth == b.windowWidth && a.windowHeight == b.windowHeight && a.x == b.x && a.y == b.y &&
           a.width == b.width && a.height == b.height;
}

} // namespace

Recorder::Recorder(std::ostream& o, float digestSeconds) : out(o), digestEvery(digestSeconds) {}

Recorder::~Recorder() {
    finish();
}

json Recorder::bootLine(const BootOptions& options, const PrefsStore* store, bool hostAnswers) {
    json boot{{"cmd", "boot"},
              {"seed", options.seed},
              {"screen", {options.screenWidth, options.screenHeight}},
              {"host", hostAnswers ? "recording" : "none"}};
    boot["prefs"] = store ? StoreSnapshot::of(*store) : json("memory");
    if (!options.dataDir.empty())
        boot["data"] = options.dataDir;
    return boot;
}

void Recorder::begin(Game& g, const json& boot) {
    finish();
    game = &g;
    write(boot);
    Engine& e = g.engine();
    // The replay's boot fits the game into the boot line's screen; a front end that sized it otherwise
    // since gets a resize line before the first frame.
    const json& screen = boot.contains("screen") ? boot["screen"] : json();
    if (screen.is_array() && screen.size() == 2 && screen[0].is_number_integer() &&
        screen[1].is_number_integer())
        fit = ScreenFit::within(screen[0].get<int>(), screen[1].get<int>());
    else
        fit = e.screenFit();
    noteScreen();
    nextDigest = e.time().time + digestEvery;
    e.setObserver(this);
}

void Recorder::finish() {
    if (!game)
        return;
    flushSteps();
    writeDigest();
    game->engine().setObserver(nullptr);
    game = nullptr;
    inFrame = false;
    out.flush();
}

void Recorder::checkpoint() {
    if (!game || inFrame)
        return;
    flushSteps();
    writeDigest();
    nextDigest = game->engine().time().time + digestEvery;
    out.flush();
}

void Recorder::write(const json& line) {
    out << line.dump() << '\n';
}

void Recorder::flushSteps() {
    if (pendingFrames == 0)
        return;
    write({{"cmd", "step"}, {"frames", pendingFrames}, {"dt", shortFloat(pendingDt)}});
    pendingFrames = 0;
}

void Recorder::writeDigest() {
    write(
        {{"cmd", "digest"}, {"frame", game->engine().time().frameCount}, {"expect", StateDigest::of(*game)}});
}

void Recorder::toolCommand(const json& command) {
    if (!game)
        return;
    flushSteps();
    write(command);
}

void Recorder::frameBegins(float dt) {
    inFrame = true;
    frameDt = dt;
    frameLines.clear();
    noteScreen();
}

void Recorder::noteScreen() {
    // Front ends size the game between frames, so the change is seen as the next frame begins. The whole
    // fit counts: a screen set to fill its window (tools, tests) keeps the window's size but not its fit.
    const ScreenFit& now = game->engine().screenFit();
    if (sameFit(now, fit))
        return;
    fit = now;
    flushSteps();
    if (sameFit(now, ScreenFit::within(now.windowWidth, now.windowHeight)))
        write({{"cmd", "resize"}, {"window", {now.windowWidth, now.windowHeight}}});
    else
        write({{"cmd", "resize"}, {"screen", {now.width, now.height}}});
}

void Recorder::hostMessages(const std::vector<HostMessage>& messages) {
    for (const HostMessage& m : messages)
        frameLines.push_back({{"cmd", "host"}, {"object", m.object}, {"method", m.method}, {"arg", m.arg}});
}

void Recorder::inputEvents(const std::vector<InputState::Event>& events) {
    json list = json::array();
    // Window pixels from the top-left as the driver takes them, worked out in double so that the
    // replay's conversion back gives the very same float.
    const double height = fit.windowHeight;
    for (const InputState::Event& ev : events) {
        // Every kind by name, so that a new kind of input cannot slip into a recording as another one.
        const char* kind = nullptr;
        switch (ev.kind) {
        case InputState::Kind::KeyDown:
            list.push_back({"keydown", ev.code});
            continue;
        case InputState::Kind::KeyUp:
            list.push_back({"keyup", ev.code});
            continue;
        case InputState::Kind::PointerDown:
            kind = "down";
            break;
        case InputState::Kind::PointerMove:
            kind = "move";
            break;
        case InputState::Kind::PointerUp:
            kind = "up";
            break;
        case InputState::Kind::TouchDown:
            kind = "touchdown";
            break;
        case InputState::Kind::TouchMove:
            kind = "touchmove";
            break;
        case InputState::Kind::TouchUp:
            kind = "touchup";
            break;
        case InputState::Kind::Wheel:
            kind = "wheel";
            break;
        }
        if (!kind)
            continue;
        json e = {kind, static_cast<double>(ev.pos.x), height - static_cast<double>(ev.pos.y)};
        // Fingers always name their id; the wheel its steps; the pointer its button when not the first.
        if (ev.kind == InputState::Kind::Wheel)
            e.push_back(static_cast<double>(ev.amount));
        else if (ev.code != 0 || ev.kind == InputState::Kind::TouchDown ||
                 ev.kind == InputState::Kind::TouchMove || ev.kind == InputState::Kind::TouchUp)
            e.push_back(ev.code);
        list.push_back(e);
    }
    frameLines.push_back({{"cmd", "input"}, {"events", list}});
}

void Recorder::frameEnds() {
    inFrame = false;
    if (!frameLines.empty() || pendingDt != frameDt) {
        flushSteps();
        for (const json& line : frameLines)
            write(line);
        frameLines.clear();
        pendingDt = frameDt;
    }
    ++pendingFrames;
    if (game->engine().time().time >= nextDigest) {
        flushSteps();
        writeDigest();
        nextDigest = game->engine().time().time + digestEvery;
    }
}

void Recorder::pressQueued(const SceneObject& object) {
    // Presses the game makes inside a frame follow from the frame; only the tools' presses are input.
    if (inFrame || inTool || !game)
        return;
    flushSteps();
    write({{"cmd", "press"}, {"path", object.path()}});
}

void Recorder::uiClicked(const SceneObject& object) {
    if (inFrame || inTool || !game)
        return;
    flushSteps();
    write({{"cmd", "click"}, {"path", object.path()}});
}

} // namespace reef
