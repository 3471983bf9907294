/*
 * Turns a picker button's place in the scene tree into a level and into what a press on it does.
 * awake finds the child objects, reads level and world from names, copies that world's states and
 * picks the entry of this level: -1 is locked, 0 to 3 is the number of stars. That one value then
 * chooses both what is shown and which listener the button gets, StartLevel or AnimateLock. Both
 * are settled in awake, so a later change in the shared lists does not alter them.
 */
#include "menus/LevelImageHandler.hpp"

#include "bridges/TavorindCMS.hpp"
#include "menus/MainMenuPopupManagerScript.hpp"
#include "platform/Button.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/Text.hpp"
#include "progress/GeneralSettings.hpp"

namespace reef {

void LevelImageHandler::reflect(Reflector& r) {
    r("levelString", levelString);
    r("level", level);
    r("world", world);
    r("levelStates", levelStates);
    r("currentState", currentState);
    r("text", text);
    r("lockLevel", lockLevel);
    r("emptyStars", emptyStars);
    r("star1", star1);
    r("star2", star2);
    r("star3", star3);
    r("button", button);
}

std::vector<MessageEntry> LevelImageHandler::messages() {
    return {message<&LevelImageHandler::StartLevel>("StartLevel"),
            message<&LevelImageHandler::AnimateLock>("AnimateLock")};
}

// Both of the last two characters must be digits: "Level07" gives 7, but "Level7" gives 0 because
// of the letter before the digit.
int LevelImageHandler::levelFromName(std::string_view name) {
    if (name.size() < 2)
        return 0;
    int value = 0;
    for (char c : name.substr(name.size() - 2)) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Reads a single digit, so "World2" gives 2 and "World12" gives 2 as well.
int LevelImageHandler::worldFromName(std::string_view name) {
    if (name.empty() || name.back() < '0' || name.back() > '9')
        return 0;
    return name.back() - '0';
}

void LevelImageHandler::awake() {
    SceneObject& self = object();
    text = ObjectRef(self.findChild("Button/TextLevel"));
    lockLevel = ObjectRef(self.findChild("Button/LockLevel"));
    emptyStars = ObjectRef(self.findChild("Button/EmptyStars"));
    // The stars are searched for under the star group, so without the group all three references
    // stay empty.
    star1 = emptyStars ? ObjectRef(emptyStars->findChild("Star1")) : ObjectRef();
    star2 = emptyStars ? ObjectRef(emptyStars->findChild("Star2")) : ObjectRef();
    star3 = emptyStars ? ObjectRef(emptyStars->findChild("Star3")) : ObjectRef();
    button = ObjectRef(self.findChild("Button"));
    // A missing child is only logged. Each later use tests its reference, so the rest of the
    // button is still set up.
    if (!text || !lockLevel || !emptyStars || !star1 || !star2 || !star3 || !button)
        Log::write("LevelImageHandler: " + self.path() +
                   " needs Button/TextLevel, Button/LockLevel and Button/EmptyStars with Star1 to Star3");

    levelString = self.name.size() >= 2 ? self.name.substr(self.name.size() - 2) : self.name.str();
    level = levelFromName(self.name);
    Text* label = text ? text->get<Text>() : nullptr;
    if (label)
        label->text = std::to_string(level);

    // Climbs three parents and tests each step, so a button nearer the root than that ends with
    // world 0.
    SceneObject* third = self.parent() ? self.parent()->parent() : nullptr;
    third = third ? third->parent() : nullptr;
    world = third ? worldFromName(third->name) : 0;

    // World 1 and 2 by their digit, anything else reads the third world's states.
    const std::vector<int>& states = world == 1   ? GeneralSettings::World1Stars
                                     : world == 2 ? GeneralSettings::World2Stars
                                                  : GeneralSettings::World3Stars;
    levelStates = states;
    // A name that does not lead to a level of the list reads as locked.
    bool inRange = level >= 1 && static_cast<std::size_t>(level) <= levelStates.size();
    if (!inRange)
        Log::write("LevelImageHandler: " + self.path() + " names no level of world " + std::to_string(world));
    // Levels count from 1 and the list from 0, so level 7 reads entry 6.
    currentState = inRange ? levelStates[static_cast<std::size_t>(level - 1)] : -1;

    auto show = [](const ObjectRef& o, bool on) {
        if (o)
            o->setActive(on);
    };
    // State 2 shows the first two stars and hides the third. A state outside -1 to 3 matches
    // neither branch: the objects stay as they were, and the button gets no listener below.
    if (currentState >= 0 && currentState <= 3) {
        if (label)
            label->setEnabled(true);
        show(emptyStars, true);
        show(lockLevel, false);
        show(star1, currentState >= 1);
        show(star2, currentState >= 2);
        show(star3, currentState >= 3);
    } else if (currentState == -1) {
        if (label)
            label->setEnabled(false);
        show(emptyStars, false);
        show(lockLevel, true);
    }

    Button* b = button ? button->get<Button>() : nullptr;
    if (!b)
        return;
    // The listener goes through a handle: the button may outlive this behaviour's object in a copy.
    ObjectRef me(&self);
    if (currentState == -1)
        b->addListener([me] {
            if (me)
                if (auto* h = me->get<LevelImageHandler>())
                    h->AnimateLock();
        });
    else if (currentState >= 0 && currentState <= 3)
        b->addListener([me] {
            if (me)
                if (auto* h = me->get<LevelImageHandler>())
                    h->StartLevel();
        });
}

void LevelImageHandler::StartLevel() {
    if (auto* bridge = engine().find<TavorindCMS>(TavorindCMS::objectName))
        bridge->HideBanner();
    // World and level are handed on through the shared settings, so they are written before the
    // scene load is asked for. With loadLevelPicker at 0, the menu's next start sets the main
    // page's flag instead of the level page's, unless something sets it again in between.
    GeneralSettings::worldNumber = world;
    GeneralSettings::levelNumber = level;
    GeneralSettings::loadLevelPicker = 0;
    engine().loadScene(SceneNames::level);
}

void LevelImageHandler::AnimateLock() {
    // The two ways of asking count worlds differently: for world 2, FirstLevelUnlocked is given 1,
    // while levelState is given 2.
    auto* settings = engine().find<GeneralSettings>(GeneralSettings::objectName);
    // Without the holder (a menu opened on its own) the same rule is read from the shared lists.
    bool worldOpen =
        settings ? settings->FirstLevelUnlocked(world - 1) : GeneralSettings::levelState(world, 1) >= 0;
    // A locked level in an open world gives no notice, since the notice is about the whole world.
    if (worldOpen)
        return;
    if (auto* manager = engine().find<MainMenuPopupManagerScript>(MainMenuPopupManagerScript::objectName))
        manager->showNoStars();
}

} // namespace reef
