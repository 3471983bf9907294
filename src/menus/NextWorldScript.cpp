/*
 * Sets up the next-world notice in one call: ShowWindow picks the message, binds the confirming
 * button to the matching way out and plays the opening clip. The button later calls
 * ShowLevelPicker or ShowMainMenu, so the mode is captured with the listener rather than kept in a
 * field.
 */
#include "menus/NextWorldScript.hpp"

#include "platform/Animation.hpp"
#include "platform/Button.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/Text.hpp"
#include "progress/GeneralSettings.hpp"

namespace reef {

void NextWorldScript::reflect(Reflector& r) {
    r("text", text);
    r("buttonOk", buttonOk);
}

std::vector<MessageEntry> NextWorldScript::messages() {
    return {
        message<&NextWorldScript::ShowWindow>(showWindowMessage),
        message<&NextWorldScript::ShowLevelPicker>("ShowLevelPicker"),
        message<&NextWorldScript::ShowMainMenu>("ShowMainMenu"),
    };
}

void NextWorldScript::ShowWindow(int mode) {
    Text* label = text ? text->get<Text>() : nullptr;
    Button* ok = buttonOk ? buttonOk->get<Button>() : nullptr;
    // The listener finds the window again by handle: the button may outlive it within the scene.
    const ObjectRef self(&object());
    auto window = [self]() -> NextWorldScript* { return self ? self->get<NextWorldScript>() : nullptr; };
    // Mode 1 shows goToKingdom2 and binds OK to ShowLevelPicker(1), which asks for world 2; mode 2
    // leads to world 3 in the same way. Any other mode except 3 leaves text and button untouched,
    // yet the clip still plays.
    if (mode == 1 || mode == 2) {
        if (label)
            label->text = mode == 1 ? GeneralSettings::goToKingdom2 : GeneralSettings::goToKingdom3;
        if (ok)
            ok->addListener([window, mode] {
                if (NextWorldScript* w = window())
                    w->ShowLevelPicker(mode);
            });
    } else if (mode == 3) {
        if (label)
            label->text = GeneralSettings::toBeContinued;
        if (ok)
            ok->addListener([window] {
                if (NextWorldScript* w = window())
                    w->ShowMainMenu();
            });
    }
    if (auto* animation = object().get<Animation>())
        animation->play(openClip);
}

void NextWorldScript::ShowLevelPicker(int world) {
    auto* settings = engine().find<GeneralSettings>(GeneralSettings::objectName);
    if (!settings) {
        Log::write("NextWorldScript: no GeneralSettings to open the level picker");
        return;
    }
    // The argument is the world just finished, hence the added 1.
    settings->ShowLevelPickerForWorld(world + 1);
}

void NextWorldScript::ShowMainMenu() {
    engine().loadScene(SceneNames::mainMenu);
}

} // namespace reef
