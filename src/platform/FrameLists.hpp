#pragma once
#include "platform/Component.hpp"
#include "platform/PhysicsBodies.hpp"
#include "platform/TypeInfo.hpp"

#include <cstdint>
#include <vector>

namespace reef {

class Camera;
class Canvas;
class CircleCollider2D;
class EventSystem;
class Rigidbody2D;

/// The engine's lists of what each part of the frame visits: live components by callback (update, fixed
/// update, drag, start) and the bodies (with the motion the physics step walks), press areas, event systems,
/// cameras and canvases in the world. Components, bodies and areas keep their index in their list, so leaving
/// costs nothing; the emptied slots are squeezed out once a frame.
class FrameLists {
public:
    std::vector<Component*> updateList, fixedList, dragList, startList;
    PhysicsBodies bodies;
    std::vector<CircleCollider2D*> areas;
    std::vector<EventSystem*> systems;
    std::vector<Camera*> cameras;  ///< Live cameras, in the order they came on.
    std::vector<Canvas*> canvases; ///< Created canvases, active or not, until destroyed.

    /// Calls update() on the started components of the update list as it stands now, in its order.
    void runUpdates();
    /// Enters a component that came on into the lists of the callbacks its type has.
    void addLive(Component* c);
    /// The same, for a component whose type record `t` the caller has read already.
    void addLive(Component* c, const TypeInfo& t) {
        // A type with no start and no frame callbacks has nothing for the start pass to do or to unlock: a
        // board's sprites and press areas stay out of every list.
        if (!t.joinsFrameLists) {
            c->started = true;
            return;
        }
        enlistLive(c, t);
    }
    /// Takes a component out of every callback list.
    void removeLive(Component* c);
    void addBody(Rigidbody2D* body);
    void removeBody(Rigidbody2D* body);
    void addArea(CircleCollider2D* area);
    /// addArea for the press area of a copy being made, which no list can hold yet (inline, for a board's
    /// copies; a template only so that this header needs no area's definition).
    template <class Area> void addCopiedArea(Area* area) {
        area->areaIndex = static_cast<std::int32_t>(areas.size());
        areas.push_back(area);
    }
    void removeArea(CircleCollider2D* area);
    void addCamera(Camera* camera);
    void removeCamera(Camera* camera);
    void addCanvas(Canvas* canvas);
    void removeCanvas(Canvas* canvas);
    /// Squeezes the started and emptied slots out of the start list (after the start pass).
    void dropStarted();
    /// Squeezes out the emptied slots, when anything left since the last time.
    void compact();
    /// Empties every list (the world was cleared).
    void clear();

private:
    using UpdateFn = void (*)(std::vector<Component*>& list, std::size_t begin, std::size_t end);
    /// Consecutive slots of the update list whose components share one way of being called.
    struct UpdateRun {
        UpdateFn call;
        std::size_t begin, end;
    };
    std::vector<UpdateRun> updateRuns; ///< Cover the update list from its first slot to its last.
    /// addLive for a type that joins some of the lists.
    void enlistLive(Component* c, const TypeInfo& t);
    void compactUpdates();
    /// Squeezes the emptied slots out of the fixed-step or drag list, whose slots the ledger keeps.
    static void compactList(std::vector<Component*>& list, std::int32_t ComponentLedger::Entry::*index);
    /// True while `c` holds its slot in the start list.
    bool waitsForStart(const Component* c) const;
    bool dirty = false;
};

} // namespace reef
