#pragma once
#include "platform/Behaviour.hpp"
#include "platform/Messages.hpp"
#include "platform/ObjectRef.hpp"
#include "platform/Reflector.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace reef {

class Animator;

/// A full-screen menu panel, opened and closed through its animator's "IsOpen" parameter.
class Menu : public BehaviourOf<Menu> {
public:
    static constexpr std::string_view typeName = "Menu";
    /// The animator parameter that opens the panel.
    static constexpr std::string_view isOpenParameter = "IsOpen";

    /// The object whose animator drives the panel (the panel itself, taken at creation).
    ObjectRef _animtor;

    void reflect(Reflector& r) override;
    static std::vector<MessageEntry> messages();

    /// Creation: takes the animator and makes the panel fill its parent.
    void awake() override;

    /// Whether the panel is open (the animator's "IsOpen"; false without an animator).
    bool IsOpen() const;
    /// Opens or closes the panel through "IsOpen".
    void setIsOpen(bool open);
    /// Deactivates the panel's own object.
    void ResetObject();
    /// Loads the scene of that name, unchecked.
    void LoadScene(std::string levelName);
    /// Starts loading the scene of that name, unchecked.
    void LoadSceneAsync(std::string levelName);
    /// Deactivates the active object of that name, if there is one.
    void DisableObject(std::string name);

private:
    Animator* animator() const;
};

} // namespace reef
