/*
 * Runs a sea object's delayed entrance, its hint marker and its find. The entrance and the press
 * are routines because they wait, while the other operations arrive as messages and act at once. A
 * press on a hidden copy reports to the level controller first, then plays the find clip, removes
 * the hint marker and destroys the copy. The marker is looked up by name, so one copy can remove a
 * marker that another one made.
 */
#include "objects/HOGhiddenObject.hpp"

#include "level/HOGGameController.hpp"
#include "level/TapFeedback.hpp"
#include "platform/Animation.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "progress/GeneralSettings.hpp"

namespace reef {

std::vector<SentMessage> HOGhiddenObject::messagesSent() {
    return {sentTo<HOGGameController>(HOGGameController::foundMessage),
            sentTo<HOGGameController>(HOGGameController::enableHintMessage),
            sentTo<HOGGameController>(HOGGameController::disableHintMessage),
            sentTo<TapFeedback>(TapFeedback::copyFoundMessage)};
}

void HOGhiddenObject::start() {
    // Copies that never wait (the icon, templates placed by hand) cost no routine at all.
    if (animationDelay > 0)
        startRoutine(Intro());
}

void HOGhiddenObject::onPress() {
    startRoutine(Press());
}

Routine HOGhiddenObject::Intro() {
    if (animationDelay <= 0)
        co_return;
    // The copy is shrunk to nothing for the wait, so its own scale is kept here and put back
    // before the entrance clip starts.
    const Vec3 scale = transform().localScale();
    transform().setLocalScale(scale * 0);
    co_await WaitForSeconds{animationDelay};
    transform().setLocalScale(scale);
    ObjectIntro();
    if (HOGGameController::objectWiggle)
        ObjectWiggle();
}

Routine HOGhiddenObject::Press() {
    if (!isHidden || !clickable)
        co_return;
    // Cleared before the wait below, so a second press during the find clip ends at the check
    // above and the copy is counted once.
    clickable = false;
    transform().setParent(nullptr, true);
    // The find counts before any clip, so this press may already win the level.
    if (SceneObject* controller = engine().findWithTag(HOGGameController::controllerTag)) {
        controller->sendMessage(HOGGameController::foundMessage);
        controller->sendMessage(TapFeedback::copyFoundMessage, MessageArg{ObjectRef(&object())});
    }
    auto* animation = object().get<Animation>();
    // Without an Animation component or a find clip there is no wait, and the cleanup follows at
    // once.
    if (animation && animationFind) {
        animation->play(animationFind->name);
        co_await WaitForSeconds{animationFind->length};
    }
    // A find clears the marker whichever copy it was shown over, and hints are enabled again only
    // if a marker was up.
    if (SceneObject* marker = engine().find(hintMarkerName)) {
        engine().destroy(marker);
        if (SceneObject* controller = engine().find(HOGGameController::controllerName))
            controller->sendMessage(HOGGameController::enableHintMessage);
    }
    engine().destroy(&object());
}

void HOGhiddenObject::playClip(ClipRef clip) {
    auto* animation = object().get<Animation>();
    if (animation && clip)
        animation->play(clip->name);
}

void HOGhiddenObject::ObjectWiggle() {
    playClip(animationWiggle);
}
void HOGhiddenObject::ObjectIntro() {
    playClip(animationIntro);
}
void HOGhiddenObject::ObjectFind() {
    playClip(animationFind);
}
void HOGhiddenObject::ObjectIcon() {
    playClip(animationIcon);
}

void HOGhiddenObject::SetIconRotation() {
    Vec3 e = transform().localEulerAngles();
    e.z = iconRotation;
    transform().setLocalEulerAngles(e);
}

void HOGhiddenObject::ObjectHint() {
    if (engine().find(hintMarkerName))
        return;
    Log::write("OBJ HINT");
    const Vec3 at = transform().position();
    // The marker takes this copy's x and y but a fixed z of -2. It gets no parent, so the copy's
    // scale is set on it below.
    SceneObject* marker = engine().instantiate(hintObject, Vec3{at.x, at.y, -2}, Vec3{}, nullptr);
    if (!marker) {
        Log::write("HOGhiddenObject: " + object().name + " has no hint marker template");
        return;
    }
    marker->transform.setLocalScale(transform().localScale());
    if (auto* gs = engine().find<GeneralSettings>(GeneralSettings::objectName))
        gs->HintForFlurry();
    // One look per world: the other two particle effects are switched off.
    const char* off[2];
    // World 1 keeps Particle System1, world 2 keeps Particle System2 and every other number keeps
    // Particle System3.
    switch (GeneralSettings::worldNumber) {
    case 1:
        off[0] = "Particle System2";
        off[1] = "Particle System3";
        break;
    case 2:
        off[0] = "Particle System1";
        off[1] = "Particle System3";
        break;
    default:
        off[0] = "Particle System2";
        off[1] = "Particle System1";
        break;
    }
    for (const char* name : off)
        if (SceneObject* effect = marker->findChild(name))
            effect->setActive(false);
    if (SceneObject* controller = engine().find(HOGGameController::controllerName))
        controller->sendMessage(HOGGameController::disableHintMessage);
}

} // namespace reef
