#pragma once
#include "platform/Behaviour.hpp"
#include "platform/ClassWideDefaults.hpp"
#include "platform/Messages.hpp"
#include "platform/ObjectRef.hpp"
#include "platform/Reflector.hpp"
#include "platform/Routine.hpp"

#include <string_view>
#include <vector>

namespace reef {

class SceneObject;

/// The level picker's world carousel on "WorldsHolder": which world page is shown, the page slides and the
/// arrows' state.
class WorldChange : public BehaviourOf<WorldChange> {
public:
    static constexpr std::string_view typeName = "WorldChange";
    /// The level picker's object that carries the carousel.
    static constexpr std::string_view objectName = "WorldsHolder";
    /// The back and forward arrows, found by name at start-up.
    static constexpr std::string_view leftButtonName = "ButtonLeft";
    static constexpr std::string_view rightButtonName = "ButtonRight";
    /// Stars one world can hold (27 levels x 3).
    static constexpr std::string_view starsOfWorldSuffix = "/81";

    /// The world on screen, 1 to 3; shared by every carousel and outliving the menu scene.
    static inline int shownWorld = 1;

    /// The back arrow ("ButtonLeft"), found at start-up.
    ObjectRef leftButton;
    /// The forward arrow ("ButtonRight"), found at start-up.
    ObjectRef rightButton;
    /// False while a backward slide runs.
    bool leftClickable = true;
    /// False while a forward slide runs.
    bool rightClickable = true;
    /// The world pages; each has the clips "CentarLeft", "CentarRight", "LeftCentar" and "RightCentar".
    ObjectRef W1;
    ObjectRef W2;
    ObjectRef W3;
    /// Text of the shown world's name.
    ObjectRef WorldNames;
    /// Text of the shown world's star count.
    ObjectRef WorldStars;

    void reflect(Reflector& r) override;
    static void reflectStatics(Reflector& r);
    /// Restores every class-wide field to its initial value.
    static void resetStatics() { defaults.restore(); }
    static std::vector<MessageEntry> messages();

    /// Start-up: finds the arrows and shows the world of the requested level picker.
    void awake() override;

    /// Shows the next world (ignored at world 3 and while a forward slide runs).
    void MoveRight();
    /// Shows the previous world (ignored at world 1 and while a backward slide runs).
    void MoveLeft();
    /// Writes the first world's star count, whatever world is shown.
    void resetStarCount();
    /// Slides `obj1` out to the left and `obj2` in from the right; half-clip waits between steps.
    Routine MoveToLeft(SceneObject* obj1, SceneObject* obj2);
    /// Slides `obj1` out to the right and `obj2` in from the left.
    Routine MoveToRight(SceneObject* obj1, SceneObject* obj2);

    /// The star count text of a world: its stars as at least two digits and "/81" ("00/81" outside 1..3).
    static std::string starCountText(int world);
    /// The name of world 1 to 3 ("" for any other).
    static std::string worldName(int world);

private:
    SceneObject* page(int world) const;
    void setInteractable(const ObjectRef& button, bool on);
    void showTexts(int world);
    Routine slide(ObjectRef out, ObjectRef in, std::string_view outClip, std::string_view inClip,
                  bool* guard);

private:
    static const ClassWideDefaults defaults;
};

} // namespace reef
