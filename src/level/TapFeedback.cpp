/*
 * Turns events on the board into short effects. The messages TimeLost and CopyFound start theirs
 * from copies of inactive prototypes, which are destroyed after a set lifetime, while update polls
 * the controller for lost stars and for the last seconds of the clock. findsSeen, starsHeld and
 * lastTick remember what was seen last, so that one change gives one effect. The controller sits
 * on the same object and is only read.
 */
#include "level/TapFeedback.hpp"

#include "level/HOGGameController.hpp"
#include "platform/Animation.hpp"
#include "platform/Camera.hpp"
#include "platform/Engine.hpp"
#include "platform/ParticleSystem.hpp"
#include "platform/RectTransform.hpp"
#include "platform/TextMesh.hpp"
#include "progress/GeneralSettings.hpp"
#include "sound/SoundManagerScript.hpp"

#include <cmath>
#include <cstdio>

namespace reef {

void TapFeedback::reflect(Reflector& r) {
    r("timeLossText", timeLossText);
    r("sparkle", sparkle);
    r("counter", counter);
    r("clock", clock);
    r("tick", tick);
    r("starCue", starCue);
    r("starBurst", starBurst);
    r("tickBelow", tickBelow);
    r("findsSeen", findsSeen);
    r("star1Held", starsHeld[0]);
    r("star2Held", starsHeld[1]);
    r("star3Held", starsHeld[2]);
    r("lastTick", lastTick);
}

std::vector<MessageEntry> TapFeedback::messages() {
    return {message<&TapFeedback::TimeLost>(timeLostMessage),
            message<&TapFeedback::CopyFound>(copyFoundMessage)};
}

// Leaves out the decimal when the value is within 0.05 of a whole number: 1.96 gives "-2", while
// 1.5 gives "-1.5".
std::string TapFeedback::lossText(float seconds) {
    char buffer[32];
    const float rounded = std::round(seconds);
    if (std::fabs(seconds - rounded) < 0.05f)
        std::snprintf(buffer, sizeof buffer, "-%.0f", static_cast<double>(rounded));
    else
        std::snprintf(buffer, sizeof buffer, "-%.1f", static_cast<double>(seconds));
    return buffer;
}

HOGGameController* TapFeedback::level() const {
    return object().get<HOGGameController>();
}

// Gives null when there is no prototype or no copy could be made, so callers test the result. The
// copy is placed before it is switched on, and its removal is scheduled here, so callers have
// nothing to clean up.
SceneObject* TapFeedback::spawn(const ObjectRef& prototype, Vec3 at, float lifetime) {
    if (!prototype)
        return nullptr;
    SceneObject* copy = engine().instantiate(*prototype, nullptr);
    if (!copy)
        return nullptr;
    // The prototype's depth keeps the effect in front of the copies.
    copy->transform.setPosition(Vec3{at.x, at.y, prototype->transform.position().z});
    copy->setActive(true);
    engine().destroy(copy, lifetime);
    return copy;
}

void TapFeedback::TimeLost(float seconds) {
    InputState& input = engine().input();
    Vec3 at = object().transform.position();
    // A press made by a tool has no pointer; it floats from the board's middle.
    if (const Camera* camera = engine().mainCamera(); camera && input.mouseButtonDown(0)) {
        // The message carries only the seconds, so the place of the tap is read from the pointer
        // itself.
        const Vec3 p = input.mousePosition();
        at = camera->unzoomed(camera->screenToWorld(Vec2{p.x, p.y}));
    }
    // The copy lives as long as the prototype's default clip, or one second when there is no clip.
    const Animation* proto = timeLossText ? timeLossText->get<Animation>() : nullptr;
    const float lifetime = proto && proto->clip ? proto->clip->length : 1;
    SceneObject* text = spawn(timeLossText, at, lifetime);
    if (!text)
        return;
    if (auto* mesh = text->get<TextMesh>())
        mesh->text = lossText(seconds);
    if (auto* animation = text->get<Animation>())
        animation->play();
}

void TapFeedback::CopyFound(SceneObject* copy) {
    const HOGGameController* controller = level();
    // A press the controller ignored (the attempt already over) found nothing.
    if (!controller || !copy || controller->foundObjects <= findsSeen)
        return;
    // With 3 finds seen and the controller at 4, the find is shown and 4 is kept; another message
    // while the count is still 4 is turned away above.
    findsSeen = controller->foundObjects;
    const ParticleSystem* proto = sparkle ? sparkle->get<ParticleSystem>() : nullptr;
    if (SceneObject* burst = spawn(sparkle, copy->transform.position(), proto ? proto->duration : 1))
        if (auto* particles = burst->get<ParticleSystem>())
            particles->play();
    if (auto* animation = counter ? counter->get<Animation>() : nullptr)
        animation->play();
}

void TapFeedback::loseStar(const ObjectRef& star) {
    // Played before the checks below, so the cue is heard even when the burst or the star is not
    // set.
    SoundManagerScript::playGated(starCue, GeneralSettings::soundOn, true);
    if (!starBurst || !star)
        return;
    const auto* from = star->get<RectTransform>();
    // The anchors are copied along with the position because an anchored position is measured from
    // them.
    if (auto* to = starBurst->get<RectTransform>(); to && from) {
        to->setAnchorMin(from->anchorMin());
        to->setAnchorMax(from->anchorMax());
        to->setAnchoredPosition(from->anchoredPosition());
    }
    if (auto* particles = starBurst->get<ParticleSystem>())
        particles->play();
}

void TapFeedback::update() {
    const HOGGameController* controller = level();
    if (!controller)
        return;
    const bool held[] = {controller->star1On, controller->star2On, controller->star3On};
    const ObjectRef* stars[] = {&controller->Star1Object, &controller->Star2Object, &controller->Star3Object};
    for (int i = 0; i < 3; ++i) {
        // Only the change from held to not held gives the cue. A star that comes back is just
        // noted and can be lost again.
        if (starsHeld[i] && !held[i])
            loseStar(*stars[i]);
        starsHeld[i] = held[i];
    }
    const float left = controller->timeLeft;
    // Written as negated comparisons so that a time that is not a number also stops here and never
    // reaches the cast.
    if (controller->isPaused || controller->attemptOver || !(left > 0) || !(left < tickBelow))
        return;
    // Rounding up gives one number to each second: with tickBelow at 10, times of 9.4 and 9.1 both
    // give 10 and tick once, and 8.9 gives 9 and ticks again.
    const int second = static_cast<int>(std::ceil(left));
    if (second == lastTick)
        return;
    lastTick = second;
    SoundManagerScript::playGated(tick, GeneralSettings::soundOn, true);
    if (auto* animation = clock ? clock->get<Animation>() : nullptr)
        animation->play();
}

} // namespace reef
