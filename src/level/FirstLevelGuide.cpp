#include "level/FirstLevelGuide.hpp"

#include "level/HOGGameController.hpp"
#include "objects/HOGhiddenObject.hpp"
#include "platform/Camera.hpp"
#include "platform/Canvas.hpp"
#include "platform/Engine.hpp"
#include "progress/GeneralSettings.hpp"

#include <limits>

namespace reef {

void FirstLevelGuide::reflect(Reflector& r) {
    r("controller", controller);
    r("arrow", arrow);
    r("target", target);
    r("pulse", pulse);
    r("pulseAfter", pulseAfter);
    r("guiding", guiding);
    r("played", played);
    r("pulsedCopy", pulsedCopy);
}

void FirstLevelGuide::start() {
    guiding = GeneralSettings::worldNumber == 1 && GeneralSettings::levelNumber == 1 &&
              engine().prefs().getInt(doneKey, 0) == 0;
    played = 0;
    if (arrow)
        arrow->setActive(false);
    if (pulse)
        pulse->setActive(false);
}

void FirstLevelGuide::hide() {
    if (arrow)
        arrow->setActive(false);
    if (pulse)
        pulse->setActive(false);
}

void FirstLevelGuide::update() {
    if (!guiding)
        return;
    const HOGGameController* level = controller ? controller->get<HOGGameController>() : nullptr;
    if (!level)
        return;
    if (level->attemptOver) {
        // A win ends the guide for good; a loss only for this attempt.
        if (!level->timeUpOn && level->foundObjects >= level->numberOfHiddenObjects) {
            engine().prefs().setInt(doneKey, 1);
            engine().prefs().save();
        }
        guiding = false;
        hide();
        return;
    }
    // The first find ends the showing; the win still has to be waited for.
    if (level->foundObjects > 0) {
        hide();
        return;
    }
    // The task window and the pause panel hold the clock; the guide waits with it.
    if (level->isPaused)
        return;
    if (arrow && !arrow->activeSelf())
        arrow->setActive(true);
    played += engine().time().deltaTime;
    if (played < pulseAfter || !pulse)
        return;
    SceneObject* copy = pulsedCopy.get();
    if (!copy || !copy->activeInHierarchy())
        copy = nearestHiddenCopy(*level);
    pulsedCopy = ObjectRef(copy);
    if (!copy) {
        pulse->setActive(false);
        return;
    }
    const Vec3 at = copy->transform.position();
    // In front of every copy, whatever depth the copy was placed at.
    pulse->transform.setPosition(Vec3{at.x, at.y, pulse->transform.position().z});
    pulse->transform.setLocalScale(copy->transform.lossyScale());
    if (!pulse->activeSelf())
        pulse->setActive(true);
}

SceneObject* FirstLevelGuide::nearestHiddenCopy(const HOGGameController& level) const {
    if (!level.edgeTop)
        return nullptr;
    // Nearest to the target picture, so that the eye goes from the picture to the copy.
    Vec3 from = level.edgeTop->transform.position();
    ScreenRect r;
    if (const Camera* camera = engine().mainCamera(); camera && target && Canvas::screenRect(*target, r))
        from = camera->unzoomed(camera->screenToWorld(Vec2{r.x + r.w / 2, r.y + r.h / 2}));
    SceneObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (SceneObject* copy : level.edgeTop->children()) {
        const auto* hidden = copy->get<HOGhiddenObject>();
        if (!hidden || !hidden->isHidden || !hidden->clickable || !copy->activeInHierarchy())
            continue;
        const Vec3 at = copy->transform.position();
        const float dx = at.x - from.x, dy = at.y - from.y;
        const float d = dx * dx + dy * dy;
        if (d < bestDistance) {
            bestDistance = d;
            best = copy;
        }
    }
    return best;
}

} // namespace reef
