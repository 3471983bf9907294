#pragma once
// Where playing clips put things at a moment. The drawing and the press routing both take poses from
// here, so what a player sees is what a press hits.
#include "platform/Assets.hpp"
#include "platform/Canvas.hpp"
#include "platform/Math.hpp"

namespace reef {

class SceneObject;

/// Clip poses of scene objects at a given game time, on their own and through their ancestors.
class Poses {
public:
    /// The pose that the object's own clips give it at `now` (game seconds); a finished clip keeps its last
    /// pose. `hidden` becomes true while a playing clip hides the object (and so its subtree).
    static ClipPose of(const SceneObject& o, double now, bool& hidden);
    /// True when a playing clip hides `o` or one of its ancestors at `now`.
    static bool hidden(const SceneObject& o, double now);

    /// What of an object's own clip pose can still change after `now`: a clip that has run out holds its
    /// last pose, so only playing clips count.
    struct Motion {
        bool place = false;  ///< Its offset or scale.
        bool turn = false;   ///< Its turn about the z axis.
        bool tilt = false;   ///< Its turn about the x or y axis.
        bool hiding = false; ///< Whether it is hidden.
    };
    /// The motion that the object's playing clips give it after `now` (game seconds).
    static Motion motion(const SceneObject& o, double now);

    /// A world object's posed frame: world position, turn-and-scale matrix and alpha.
    struct World {
        Vec3 position;
        Mat3 matrix;
        float alpha = 1;
    };
    /// The frame above the root `root`: the main camera's zoom where it moves the root, else none.
    static World root(const SceneObject& root);
    /// The posed frame of `o` under its parent's posed frame `parent`; false (and `out` untouched) when a
    /// clip hides `o`.
    static bool worldChild(const World& parent, const SceneObject& o, double now, World& out);
    /// The posed frame of a world object through its ancestors; false when it or an ancestor is hidden.
    static bool world(const SceneObject& o, double now, World& out);

    /// What the poses of a UI element and its ancestors do to its laid-out rectangle: a scale and an offset
    /// in screen pixels (origin bottom-left), and the alpha they multiply.
    struct Ui {
        float sx = 1, sy = 1, tx = 0, ty = 0;
        float alpha = 1;
        /// The rectangle `laid` (as Canvas::screenRect gives it) where the poses put it; a pose that
        /// mirrors gives a negative width or height.
        ScreenRect place(const ScreenRect& laid) const {
            return {laid.x * sx + tx, laid.y * sy + ty, laid.w * sx, laid.h * sy};
        }
    };
    /// The posed frame of UI element `e`, whose laid-out rectangle is `laid`, under its parent's frame;
    /// `factor` is the canvas's pixels per canvas unit. False (and `out` untouched) when a clip hides `e`.
    static bool uiChild(const Ui& parent, const SceneObject& e, const ScreenRect& laid, float factor,
                        double now, Ui& out);
    /// The screen rectangle (origin bottom-left) that UI element `e` is drawn in at `now`; false when `e`
    /// is not on a canvas or it or an ancestor is hidden by a clip.
    static bool uiRect(const SceneObject& e, double now, ScreenRect& out);
};

} // namespace reef
