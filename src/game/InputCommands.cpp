/*
 * Turns input commands into engine input. Points arrive in window pixels from the top-left and are
 * flipped to the engine's bottom-left origin before they are queued. The commands tap, wheel, key
 * and input only queue events and leave the stepping to a later command, while drag and pinch step
 * frames themselves so that the game sees the motion spread over time. The commands press and
 * click name an object by path instead of a point.
 */
#include "game/InputCommands.hpp"

#include "game/CommandArgs.hpp"
#include "game/DriverSession.hpp"

#include <cmath>

namespace reef {

using nlohmann::json;

namespace {

// Works in two passes: the first turns the list into Parsed entries and throws on the first bad
// one, the second hands them to the engine in list order. The events wait there until a frame is
// stepped by another command.
json input(DriverSession& session, const json& c) {
    Engine& e = session.engine();
    const json& events = CommandArgs::need(c, "events");
    if (!events.is_array())
        CommandArgs::fail(
            "\"events\" is a list such as [[\"down\", x, y], [\"up\", x, y], [\"keydown\", 27]]");
    // Checked whole before any is queued, so a bad list changes nothing.
    struct Parsed {
        InputState::Kind kind;
        // The key code, the pointer button or the finger id, depending on kind; 0 for the wheel,
        // which uses amount instead.
        int code;
        Vec2 pos;
        float amount = 0;
    };
    std::vector<Parsed> parsed;
    const double height = e.screenFit().windowHeight;
    for (const json& ev : events) {
        // The emptiness test must come before ev[0], because indexing a const JSON array past its
        // end is undefined; the size tests further down guard their indexes in the same way.
        if (!ev.is_array() || ev.empty() || !ev[0].is_string())
            CommandArgs::fail(
                "an input event is [kind, ...] with kind down, move, up, touchdown, touchmove, touchup, "
                "wheel, "
                "keydown or keyup");
        const std::string kind = ev[0].get<std::string>();
        // Keys carry no position, so they are finished here and skip the point handling below.
        if (kind == "keydown" || kind == "keyup") {
            if (ev.size() != 2 || !ev[1].is_number_integer())
                CommandArgs::fail("a key event is [\"" + kind + "\", code]");
            parsed.push_back({kind == "keydown" ? InputState::Kind::KeyDown : InputState::Kind::KeyUp,
                              static_cast<int>(CommandArgs::integer(ev[1], "code", CommandArgs::intMin,
                                                                    CommandArgs::intMax)),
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
        // KeyDown serves as the mark for an unknown name. It is free for that because "keydown"
        // itself was handled above, so a new kind needs its own branch in the chain or it is
        // refused here.
        if (k == InputState::Kind::KeyDown)
            CommandArgs::fail("unknown input event \"" + kind + "\"");
        const bool finger = k == InputState::Kind::TouchDown || k == InputState::Kind::TouchMove ||
                            k == InputState::Kind::TouchUp;
        // Wheel steps may be fractional, while a finger id or a button must be a whole number. A
        // finger must always give its id, but a pointer may leave out its button, which then
        // counts as 0.
        if (k == InputState::Kind::Wheel) {
            if (ev.size() != 4 || !ev[1].is_number() || !ev[2].is_number() || !ev[3].is_number() ||
                !std::isfinite(ev[3].get<double>()))
                CommandArgs::fail("a wheel event is [\"wheel\", x, y, steps] in pixels");
        } else if (finger) {
            if (ev.size() != 4 || !ev[1].is_number() || !ev[2].is_number() || !ev[3].is_number_integer())
                CommandArgs::fail("a finger event is [\"" + kind + "\", x, y, id] in pixels");
        } else if ((ev.size() != 3 && ev.size() != 4) || !ev[1].is_number() || !ev[2].is_number() ||
                   (ev.size() == 4 && !ev[3].is_number_integer())) {
            CommandArgs::fail("a pointer event is [\"" + kind + "\", x, y] or [\"" + kind +
                              "\", x, y, button] in pixels");
        }
        // Pixels from the top-left, turned back in double so a recorded point comes back to the same float.
        Vec2 pos{static_cast<float>(ev[1].get<double>()), static_cast<float>(height - ev[2].get<double>())};
        if (k == InputState::Kind::Wheel)
            parsed.push_back({k, 0, pos, static_cast<float>(ev[3].get<double>())});
        else
            parsed.push_back({k,
                              ev.size() == 4 ? static_cast<int>(CommandArgs::integer(
                                                   ev[3], "button", CommandArgs::intMin, CommandArgs::intMax))
                                             : 0,
                              pos});
    }
    // The final else stands for PointerMove, the one kind not tested by name, so a kind added to
    // the parser needs a branch here too or it would be queued as a move.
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

json press(DriverSession& session, const json& c) {
    Engine& e = session.engine();
    SceneObject& o = session.objectAt(c);
    e.pressObject(&o);
    return {{"path", o.path()}};
}

json tap(DriverSession& session, const json& c) {
    Engine& e = session.engine();
    // Packing x and y into an array lets screenPoint do the number checks and the flip.
    Vec2 p = session.screenPoint(json::array({CommandArgs::need(c, "x"), CommandArgs::need(c, "y")}));
    bool isUi = false;
    // The hit test wants a point in the fitted screen, while the input queue takes window pixels,
    // hence toScreen here only. It runs before the events are queued, so the answer tells what
    // lies under the point now, with null for nothing.
    SceneObject* hit = e.hitTest(e.screenFit().toScreen(p), isUi);
    e.input().pointerDown(p);
    e.input().pointerUp(p);
    return {{"hit", hit ? json(hit->path()) : json(nullptr)}, {"ui", isUi}};
}

json drag(DriverSession& session, const json& c) {
    Engine& e = session.engine();
    Vec2 from = session.screenPoint(CommandArgs::need(c, "from"));
    Vec2 to = session.screenPoint(CommandArgs::need(c, "to"));
    // All arguments are read before the pointer goes down, so a refused command leaves no button
    // held. The lower bound of 1 also keeps the division in the loop from being by zero.
    auto frames = static_cast<int>(CommandArgs::integer(c, "frames", 5, 1, 10000));
    const auto button = static_cast<int>(CommandArgs::integer(c, "button", 0, 0, 2));
    e.input().pointerDown(from, button);
    // The press gets a frame of its own before the motion starts, and the release gets one after
    // it, so a drag steps frames + 2 frames in all: 7 for a count of 5.
    session.stepFrames(1, session.lastDt);
    for (int i = 1; i <= frames; ++i) {
        // Runs from 1/frames up to exactly 1, so the last move lands on the end point. With 5
        // frames from x 100 to x 200 the moves go to 120, 140, 160, 180 and 200.
        float k = static_cast<float>(i) / static_cast<float>(frames);
        e.input().pointerMove(from + (to - from) * k);
        session.stepFrames(1, session.lastDt);
    }
    e.input().pointerUp(to, button);
    session.stepFrames(1, session.lastDt);
    return {{"time", e.time().time}};
}

json pinch(DriverSession& session, const json& c) {
    Engine& e = session.engine();
    // Two fingers down in one frame, moved together in a straight line each, lifted together.
    const json& from = CommandArgs::need(c, "from");
    const json& to = CommandArgs::need(c, "to");
    // Only the outer pair is checked here; screenPoint checks each of the four points, still
    // before a finger goes down.
    if (!from.is_array() || from.size() != 2 || !to.is_array() || to.size() != 2)
        CommandArgs::fail("\"from\" and \"to\" are two points each: [[x, y], [x, y]]");
    const Vec2 a0 = session.screenPoint(from[0]), b0 = session.screenPoint(from[1]);
    const Vec2 a1 = session.screenPoint(to[0]), b1 = session.screenPoint(to[1]);
    auto frames = static_cast<int>(CommandArgs::integer(c, "frames", 10, 1, 10000));
    // The ids 0 and 1 tie each finger's later moves and lift to its own touch, so they must stay
    // the same throughout.
    e.input().touchDown(0, a0);
    e.input().touchDown(1, b0);
    session.stepFrames(1, session.lastDt);
    for (int i = 1; i <= frames; ++i) {
        // Both fingers share one fraction and so arrive together: with 10 frames, a finger going
        // from x 100 to x 50 is at 80 after the fourth move.
        float k = static_cast<float>(i) / static_cast<float>(frames);
        e.input().touchMove(0, a0 + (a1 - a0) * k);
        e.input().touchMove(1, b0 + (b1 - b0) * k);
        session.stepFrames(1, session.lastDt);
    }
    e.input().touchUp(0, a1);
    e.input().touchUp(1, b1);
    session.stepFrames(1, session.lastDt);
    return {{"time", e.time().time}};
}

json wheel(DriverSession& session, const json& c) {
    Engine& e = session.engine();
    Vec2 p = session.screenPoint(json::array({CommandArgs::need(c, "x"), CommandArgs::need(c, "y")}));
    const json& steps = CommandArgs::need(c, "steps");
    if (!steps.is_number())
        CommandArgs::fail("\"steps\" is a number of wheel steps (positive zooms in)");
    e.input().wheel(p, steps.get<float>());
    return json::object();
}

json key(DriverSession& session, const json& c) {
    Engine& e = session.engine();
    const json& code = CommandArgs::need(c, "code");
    if (!code.is_number())
        CommandArgs::fail("\"code\" is a key code");
    auto key = static_cast<int>(CommandArgs::integer(code, "code", CommandArgs::intMin, CommandArgs::intMax));
    // Press and release are queued with no frame between them; holding a key across frames takes
    // separate keydown and keyup events through "input".
    e.input().pressKey(key);
    e.input().releaseKey(key);
    return json::object();
}

json click(DriverSession& session, const json& c) {
    Engine& e = session.engine();
    SceneObject& o = session.objectAt(c);
    // A click that the engine does not deliver is an error, so the sender does not mistake it for
    // one that worked.
    if (!e.clickUi(&o))
        CommandArgs::fail("the click was not delivered: \"" + o.path() +
                          "\" needs an active, interactable button and an enabled UI event system");
    return json::object();
}

} // namespace

// The rows keep the defaults of needing a game and not being recorded as sent. A recorder picks up
// their effects through the engine's observer calls instead, as input events, presses, clicks and
// steps; recording a drag as sent as well would play its motion twice.
std::vector<DriverCommand> InputCommands::rows() {
    return {
        {.name = "press", .run = press, .args = {"path"}},
        {.name = "tap", .run = tap, .args = {"x", "y"}},
        {.name = "drag", .run = drag, .args = {"from", "to", "frames", "button"}},
        {.name = "pinch", .run = pinch, .args = {"from", "to", "frames"}},
        {.name = "wheel", .run = wheel, .args = {"x", "y", "steps"}},
        {.name = "key", .run = key, .args = {"code"}},
        {.name = "click", .run = click, .args = {"path"}},
        {.name = "input", .run = input, .args = {"events"}},
    };
}

} // namespace reef
