/*
 * Gives command handlers their common ways to reach the game: the engine, an object by path, a run
 * of frames and a converted screen point. Each goes through engine(), which throws when nothing is
 * booted.
 */
#include "game/DriverSession.hpp"

#include "game/CommandArgs.hpp"

#include "platform/FieldAccess.hpp"

namespace reef {

using nlohmann::json;

DriverSession::DriverSession(PrefsOpener openPrefs, HostMaker makeHost)
    : opener(std::move(openPrefs)), hostMaker(std::move(makeHost)) {}

Engine& DriverSession::engine() {
    if (!game.booted())
        CommandArgs::fail("not booted: send {\"cmd\":\"boot\"} first");
    return game.engine();
}

SceneObject& DriverSession::objectAt(const json& c, const char* key) {
    const std::string path = CommandArgs::text(c, key);
    return FieldAccess::object(engine(), path);
}

void DriverSession::stepFrames(int frames, float dt) {
    // The engine is fetched anew for each frame, and a count of zero or less steps nothing.
    for (int i = 0; i < frames; ++i)
        engine().step(dt);
}

Vec2 DriverSession::screenPoint(const json& xy) {
    if (!xy.is_array() || xy.size() != 2 || !xy[0].is_number() || !xy[1].is_number())
        CommandArgs::fail("a screen point is [x, y] in pixels");
    // Window pixels from the top-left, as on a screenshot; the engine counts from the bottom-left.
    return {xy[0].get<float>(), static_cast<float>(engine().screenFit().windowHeight) - xy[1].get<float>()};
}

} // namespace reef
