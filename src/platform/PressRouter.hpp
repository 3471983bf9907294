#pragma once
#include "platform/HitShapes.hpp"
#include "platform/InputState.hpp"
#include "platform/LayoutVersion.hpp"
#include "platform/Math.hpp"
#include "platform/ObjectRef.hpp"

#include <vector>

namespace reef {

class Component;
class Engine;
class SceneObject;

/// Turns the frame's pointer events into presses, drags, releases and UI clicks: what a point hits on the
/// UI (front-most canvas, last in the hierarchy) or among the press areas (nearest), and who holds a press.
/// The engine owns one and runs it once a frame, after the fixed steps.
class PressRouter {
public:
    explicit PressRouter(Engine& engine) : engine(engine) {}
    PressRouter(const PressRouter&) = delete;
    PressRouter& operator=(const PressRouter&) = delete;

    /// Share of the screen's shorter side that a press held on the UI must move before the press area of
    /// that page under it (a swipe area) takes it over as a drag; a control pressed gives no click then.
    static constexpr float dragSlopShare = 0.02f;

    /// Queues the platform's press on `object` for the next input step (as if its press area was hit).
    void pressObject(SceneObject* object);
    /// Delivers a UI click to `object` through the current event system, at once. False when no enabled
    /// event system is current, or the object has no active, interactable button.
    bool clickUi(SceneObject* object);
    /// The UI object or press-area object a screen point would hit; nullptr if none.
    SceneObject* hitTest(Vec2 screen, bool& isUi) const;
    /// Marks that what presses hit may have changed (Engine::layoutChanged).
    void layoutChanged() { LayoutVersion::bump(); }
    /// The frame's input step: pointer events, queued presses, then the held press's drag.
    void run();
    /// Forgets queued presses (the world was cleared).
    void clear() { pressQueue.clear(); }

private:
    SceneObject* uiHit(Vec2 p) const;
    /// The front-most press area at `p`; with `dragsFor`, the front-most one that takes drags on the page
    /// holding that UI element.
    SceneObject* areaHit(Vec2 p, const SceneObject* dragsFor = nullptr) const;
    void pointerDown(Vec2 p);
    void pointerUp(Vec2 p);
    /// A finger down: a lone finger presses; one among several makes the touch a gesture.
    void touchDown(const InputState::Event& e, std::size_t at);
    /// A finger up: the pressing finger releases its press.
    void touchUp(const InputState::Event& e);
    /// Passes a press held on the UI to the drag area under it once the pointer has moved far enough.
    void handOverDrag(Vec2 p);
    void pressOn(SceneObject* object);

    Engine& engine;
    std::vector<ObjectRef> pressQueue;
    ObjectRef pressedArea;     ///< Press-area object a held press began on.
    ObjectRef pressedControl;  ///< UI object a held press began on.
    ObjectRef pressedUi;       ///< UI element a held press began on, until it has moved past the drag slop.
    int pressFinger = -1;      ///< The finger whose touch is the held press, -1 for none.
    bool touchGesture = false; ///< True from a second finger down until every finger is up.
    Vec2 pressOrigin;          ///< Screen point where the held press began.

    // Kept buffers, so that a frame in which nothing happens allocates nothing.
    std::vector<InputState::Event> frameEvents;
    std::vector<ObjectRef> framePresses;
    std::vector<Component*> dragScratch;

    /// What a press can hit, kept until something that moves it changes.
    mutable HitShapes shapes{engine};
};

} // namespace reef
