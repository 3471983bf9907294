#pragma once
#include "platform/Canvas.hpp"
#include "platform/Math.hpp"
#include "platform/Poses.hpp"

#include <cstdint>
#include <vector>

namespace reef {

class Camera;
class CircleCollider2D;
class Engine;
class SceneObject;

/// What a press can hit, kept from frame to frame in flat arrays: the UI's rectangles in press order and the
/// world's press circles. Everything is worked out again only when the layout changed (LayoutVersion); while
/// it stands still, only the shapes that a playing clip still moves are posed again when the game time
/// moved. A press then is one pass over each array, with no walk of the scene.
class HitShapes {
public:
    explicit HitShapes(Engine& engine) : engine(engine) {}
    HitShapes(const HitShapes&) = delete;
    HitShapes& operator=(const HitShapes&) = delete;

    /// Brings the shapes up to the layout and the game time of now.
    void update();
    /// Drops the shapes, so that the next update works them out again.
    void forget() { builtVersion = 0; }
    /// The UI element at screen point `p` (origin bottom-left): the front-most canvas's last one in the
    /// hierarchy; nullptr if none. Call update() first.
    SceneObject* ui(Vec2 p) const;
    /// The front-most press area under screen point `p` as `camera` shows it; with `dragsFor`, the front-most
    /// one that takes drags on the page holding that UI element. Call update() first.
    SceneObject* area(Vec2 p, const Camera& camera, const SceneObject* dragsFor) const;

private:
    struct UiTarget {
        SceneObject* object;
        ScreenRect rect;
        int order;
        bool shown; ///< False while a clip hides it.
    };
    struct AreaShape {
        float cx, cy, radius, z; ///< In the world as it is drawn before the camera's zoom.
        CircleCollider2D* area;
        bool shown;    ///< False while a clip hides it.
        bool zoomable; ///< Moved by the camera's zoom (not under one of its fixed roots).
    };
    // A UI element that a playing clip still moves, itself or through an ancestor, and that has a target at
    // or below it: posed once per time for all the targets below it. Parents come before their children.
    struct MovingStep {
        const SceneObject* object;
        ScreenRect laid;
        std::int32_t parent; ///< Its parent's step; -1: the first moving one, under `above`.
        Poses::Ui above;
        float factor;
        Poses::Ui frame;
        bool shown;
    };
    struct MovingUi {
        std::uint32_t target, step;
    };
    // A press area that a playing clip still moves: the posed frame above the highest moving object of its
    // chain, and the chain from there down (a slice of areaLinks).
    struct MovingArea {
        std::uint32_t shape, first, count;
        Poses::World above;
        bool laid; ///< An area over a screen page: only its hiding moves.
    };
    // One step of the UI walk: the element, its laid-out rectangle, the frame above it, whether it moves,
    // and its moving step once a target below it needed one.
    struct UiStep {
        const SceneObject* object;
        ScreenRect laid;
        Poses::Ui above;
        bool moves;
        std::int32_t step = -1;
    };
    struct UiRoot {
        std::vector<std::size_t> at; ///< Its place in the hierarchy, root first.
        SceneObject* object = nullptr;
        Canvas* canvas = nullptr;
        // What the shapes were built with, which plain fields may change without a bump.
        int sortingOrder = 0;
        Vec2 referenceResolution;
        float matchWidthOrHeight = 0;
    };

    bool canvasesChanged() const;
    void build(double now);
    void buildAreas(double now);
    void buildUi(double now);
    void addUiTargets(SceneObject& e, const Poses::Ui& above, int order, float factor, double now,
                      bool hidden);
    void repose(double now);
    void poseArea(AreaShape& s, const Poses::World& w) const;

    Engine& engine;
    std::uint64_t builtVersion = 0; ///< LayoutVersion the shapes were built at; 0 before any.
    double posedAt = 0;             ///< Game time the moving shapes were posed at.
    std::vector<UiTarget> uiTargets;
    std::vector<AreaShape> areaShapes;
    std::vector<MovingUi> movingUi;
    std::vector<MovingArea> movingAreas;
    std::vector<MovingStep> movingSteps;
    std::vector<const SceneObject*> areaLinks;
    std::vector<UiStep> uiPath;                ///< The walk's path from the root canvas down.
    std::vector<const SceneObject*> areaChain; ///< Scratch: an area's chain from its root down.
    std::vector<UiRoot> uiRoots; ///< The first rootCount are this build's; the rest keep capacity.
    std::size_t rootCount = 0;
    std::size_t uiWalked = 0;    ///< UI elements the last build walked.
    std::size_t areaChained = 0; ///< Objects in the last build's area chains.
};

} // namespace reef
