#include "menus/Menu.hpp"

#include "platform/Animation.hpp"
#include "platform/Engine.hpp"
#include "platform/RectTransform.hpp"

namespace reef {

void Menu::reflect(Reflector& r) {
    r("_animtor", _animtor);
}

std::vector<MessageEntry> Menu::messages() {
    return {
        message<&Menu::setIsOpen>("IsOpen"),
        message<&Menu::ResetObject>("ResetObject"),
        message<&Menu::LoadScene>("LoadScene"),
        message<&Menu::LoadSceneAsync>("LoadSceneAsync"),
        message<&Menu::DisableObject>("DisableObject"),
    };
}

void Menu::awake() {
    _animtor = ObjectRef(&object());
    // Whatever the panel was laid out as, it covers its parent exactly.
    if (auto* rect = object().get<RectTransform>())
        rect->setOffsets(Vec2{0, 0}, Vec2{0, 0});
}

Animator* Menu::animator() const {
    // A panel that was never shown has not taken its animator yet; its own is the one meant.
    SceneObject* holder = _animtor ? _animtor.get() : &object();
    return holder ? holder->get<Animator>() : nullptr;
}

bool Menu::IsOpen() const {
    Animator* a = animator();
    return a && a->getBool(isOpenParameter);
}

void Menu::setIsOpen(bool open) {
    if (Animator* a = animator())
        a->setBool(isOpenParameter, open);
}

void Menu::ResetObject() {
    object().setActive(false);
}

void Menu::LoadScene(std::string levelName) {
    engine().loadScene(levelName);
}

void Menu::LoadSceneAsync(std::string levelName) {
    // Scenes are small enough that a background load is the ordinary next-frame load.
    engine().loadScene(levelName);
}

void Menu::DisableObject(std::string name) {
    if (SceneObject* target = engine().find(name); target && target->activeSelf())
        target->setActive(false);
}

} // namespace reef
