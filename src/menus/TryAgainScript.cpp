/*
 * Fills the notice, plays its opening clip and hooks up the button, skipping a step when its
 * object or component is absent. The world number given to showWindow travels in the button's
 * listener to ShowLevelPicker, which hands it to GeneralSettings. Without a GeneralSettings
 * object, that last step just writes a log line.
 */
#include "menus/TryAgainScript.hpp"

#include "platform/Animation.hpp"
#include "platform/Button.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/Text.hpp"
#include "progress/GeneralSettings.hpp"

namespace reef {

void TryAgainScript::reflect(Reflector& r) {
    r("text", text);
    r("buttonOk", buttonOk);
}

std::vector<MessageEntry> TryAgainScript::messages() {
    return {
        message<&TryAgainScript::showWindow>(showWindowMessage),
        message<&TryAgainScript::ShowLevelPicker>("ShowLevelPicker"),
    };
}

void TryAgainScript::showWindow(int world) {
    if (Text* label = text ? text->get<Text>() : nullptr)
        label->text = GeneralSettings::tryAgainText;
    if (auto* animation = object().get<Animation>())
        animation->play(openClip);
    if (Button* ok = buttonOk ? buttonOk->get<Button>() : nullptr) {
        // The listener holds a handle and a copy of the number because the press comes after this
        // call has returned; if the window is gone by then, the press does nothing.
        const ObjectRef self(&object());
        ok->addListener([self, world] {
            if (SceneObject* holder = self.get())
                if (auto* window = holder->get<TryAgainScript>())
                    window->ShowLevelPicker(world);
        });
    }
}

void TryAgainScript::ShowLevelPicker(int world) {
    auto* settings = engine().find<GeneralSettings>(GeneralSettings::objectName);
    if (!settings) {
        Log::write("TryAgainScript: no GeneralSettings to open the level picker");
        return;
    }
    settings->ShowLevelPickerForWorld(world);
}

} // namespace reef
