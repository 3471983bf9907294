/*
 * Keeps one world number, the class-wide shownWorld, and makes the arrows, texts and pages follow
 * it. awake sets it from GeneralSettings and hides the other pages; MoveRight and MoveLeft then
 * change it by one, update arrows and texts at once, and start a slide that swaps the pages over
 * time. Each direction has its own flag, closed when its move begins and reopened by slide at the
 * end, so a move the other way can start while a slide still runs.
 */
#include "menus/WorldChange.hpp"

#include "platform/Animation.hpp"
#include "platform/Button.hpp"
#include "platform/Engine.hpp"
#include "platform/Text.hpp"
#include "progress/GeneralSettings.hpp"

#include <cstdio>

namespace reef {

// After the header's initialisers, so these are the values every reset goes back to.
const ClassWideDefaults WorldChange::defaults{&WorldChange::reflectStatics};

namespace {

/// Half the length of clip `name` on `page`'s animation (0 when either is missing).
float halfClip(SceneObject* page, std::string_view name) {
    Animation* animation = page ? page->get<Animation>() : nullptr;
    ClipRef clip = animation ? animation->getClip(name) : nullptr;
    // Half the length is the waiting time between the steps of a slide; a missing page or clip
    // gives 0, so the slide carries on without that wait.
    return clip ? clip->length * 0.5f : 0.0f;
}

void playClip(SceneObject* page, std::string_view name) {
    if (Animation* animation = page ? page->get<Animation>() : nullptr)
        animation->play(name);
}

} // namespace

void WorldChange::reflect(Reflector& r) {
    r("leftButton", leftButton);
    r("rightButton", rightButton);
    r("leftClickable", leftClickable);
    r("rightClickable", rightClickable);
    r("W1", W1);
    r("W2", W2);
    r("W3", W3);
    r("WorldNames", WorldNames);
    r("WorldStars", WorldStars);
}

void WorldChange::reflectStatics(Reflector& r) {
    r("shownWorld", shownWorld);
}

std::vector<MessageEntry> WorldChange::messages() {
    return {
        message<&WorldChange::MoveRight>("MoveRight"),
        message<&WorldChange::MoveLeft>("MoveLeft"),
        message<&WorldChange::resetStarCount>("resetStarCount"),
    };
}

std::string WorldChange::starCountText(int world) {
    // Worlds count from 1 and the list from 0. With earned stars {5, 12}, world 2 reads entry 1
    // and gives "12/81", while world 3 lies past the end and gives "00/81".
    const std::vector<int>& earned = GeneralSettings::EarnedStarsPerWorld;
    const int stars = world >= 1 && world <= static_cast<int>(earned.size())
                          ? earned[static_cast<std::size_t>(world - 1)]
                          : 0;
    char digits[16];
    // "00" pads the digits, not the sign.
    std::snprintf(digits, sizeof digits, stars < 0 ? "%03d" : "%02d", stars);
    return std::string(digits) + std::string(starsOfWorldSuffix);
}

std::string WorldChange::worldName(int world) {
    switch (world) {
    case 1:
        return GeneralSettings::W1Name;
    case 2:
        return GeneralSettings::W2Name;
    case 3:
        return GeneralSettings::W3Name;
    default:
        return {};
    }
}

SceneObject* WorldChange::page(int world) const {
    switch (world) {
    case 1:
        return W1.get();
    case 2:
        return W2.get();
    case 3:
        return W3.get();
    default:
        return nullptr;
    }
}

void WorldChange::setInteractable(const ObjectRef& button, bool on) {
    if (SceneObject* holder = button.get())
        if (auto* b = holder->get<Button>())
            b->interactable = on;
}

void WorldChange::showTexts(int world) {
    if (SceneObject* names = WorldNames.get())
        if (auto* t = names->get<Text>())
            t->text = worldName(world);
    if (SceneObject* stars = WorldStars.get())
        if (auto* t = stars->get<Text>())
            t->text = starCountText(world);
}

void WorldChange::awake() {
    leftButton = ObjectRef(engine().find(leftButtonName));
    rightButton = ObjectRef(engine().find(rightButtonName));
    // A request of 0 stands for no particular world and opens world 1.
    shownWorld = GeneralSettings::loadLevelPicker == 0 ? 1 : GeneralSettings::loadLevelPicker;
    // Any other number outside 1 to 3 leaves arrows, texts and pages as the scene has them, and
    // both moves then ignore calls because they test for the worlds they can leave.
    if (shownWorld < 1 || shownWorld > 3)
        return;
    setInteractable(leftButton, shownWorld != 1);
    setInteractable(rightButton, shownWorld != 3);
    showTexts(shownWorld);
    // Hides the other pages without switching on the shown one, which has to be active in the
    // scene already.
    for (int world = 1; world <= 3; ++world)
        if (world != shownWorld)
            if (SceneObject* p = page(world))
                p->setActive(false);
}

void WorldChange::MoveRight() {
    if (!rightClickable || (shownWorld != 1 && shownWorld != 2))
        return;
    // Leaving world 1 makes a way back available; the other case is 2 to 3, where the forward
    // arrow has reached its end.
    if (shownWorld == 1)
        setInteractable(leftButton, true);
    else
        setInteractable(rightButton, false);
    rightClickable = false;
    const int from = shownWorld;
    // Set before the slide starts, because slide compares its outgoing page with shownWorld when
    // it ends. Going from 1 to 2 and back during the slide makes it 1 again, so the first slide
    // leaves page 1 on and the second hides page 2.
    shownWorld = from + 1;
    showTexts(shownWorld);
    startRoutine(MoveToLeft(page(from), page(from + 1)));
}

void WorldChange::MoveLeft() {
    if (!leftClickable || (shownWorld != 2 && shownWorld != 3))
        return;
    // Mirrors MoveRight: arriving at world 1 closes the back arrow, while leaving world 3 reopens
    // the forward one.
    if (shownWorld == 2)
        setInteractable(leftButton, false);
    else
        setInteractable(rightButton, true);
    leftClickable = false;
    const int from = shownWorld;
    shownWorld = from - 1;
    showTexts(shownWorld);
    startRoutine(MoveToRight(page(from), page(from - 1)));
}

void WorldChange::resetStarCount() {
    if (SceneObject* stars = WorldStars.get())
        if (auto* t = stars->get<Text>())
            t->text = starCountText(1);
}

Routine WorldChange::MoveToLeft(SceneObject* obj1, SceneObject* obj2) {
    // The routine gets the address of this object's flag and writes to it at the end, so it must
    // not outlive this behaviour.
    return slide(ObjectRef(obj1), ObjectRef(obj2), "CentarLeft", "RightCentar", &rightClickable);
}

Routine WorldChange::MoveToRight(SceneObject* obj1, SceneObject* obj2) {
    return slide(ObjectRef(obj1), ObjectRef(obj2), "CentarRight", "LeftCentar", &leftClickable);
}

Routine WorldChange::slide(ObjectRef out, ObjectRef in, std::string_view outClip, std::string_view inClip,
                           bool* guard) {
    // Handles, not pointers: a page may be destroyed while the routine waits.
    playClip(out.get(), outClip);
    // The incoming page starts halfway through the outgoing clip, so the two overlap. With clips
    // of 1 second each, it appears at 0.5 and the old page is switched off at 1.0.
    co_await WaitForSeconds{halfClip(out.get(), outClip)};
    if (SceneObject* incoming = in.get()) {
        incoming->setActive(true);
        playClip(incoming, inClip);
    }
    co_await WaitForSeconds{halfClip(in.get(), inClip)};
    // A move the other way may have brought this page back while it slid out; the shown page stays on.
    if (SceneObject* outgoing = out.get(); outgoing && outgoing != page(shownWorld))
        outgoing->setActive(false);
    *guard = true;
}

} // namespace reef
