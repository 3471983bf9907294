/*
 * Turns the frame's touches, wheel steps and mouse buttons into a zoom and pan on the camera. Two
 * touches take the whole frame; otherwise the wheel is handled before the drag. A pinch or drag
 * remembers a world point when it begins, and place solves for the pan that keeps it under the
 * fingers or pointer, then holds that pan inside the level's edges. With the level paused, over or
 * absent, the gestures are dropped and the camera returns to 1x.
 */
#include "level/BoardZoom.hpp"

#include "level/HOGGameController.hpp"
#include "platform/Camera.hpp"
#include "platform/Engine.hpp"

#include <algorithm>
#include <cmath>

namespace reef {

void BoardZoom::reflect(Reflector& r) {
    r("camera", camera);
    r("controller", controller);
    r("maxZoom", maxZoom);
    r("wheelStep", wheelStep);
    r("pinching", pinching);
    r("pinchStartZoom", pinchStartZoom);
    r("pinchStartSpread", pinchStartSpread);
    r("pinchAnchor", pinchAnchor);
    r("panning", panning);
    r("panAnchor", panAnchor);
}

Vec2 BoardZoom::under(const Camera& cam, Vec2 screen) {
    const Vec3 w = cam.unzoomed(cam.screenToWorld(screen));
    return {w.x, w.y};
}

void BoardZoom::place(Camera& cam, float zoom, Vec2 anchor, Vec2 screen) {
    const auto* level = controller ? controller->get<HOGGameController>() : nullptr;
    // The inner max keeps the clamp's bounds in order when maxZoom is below 1.
    const float z = std::clamp(zoom, 1.0f, std::max(1.0f, maxZoom));
    const Vec3 c = cam.transform().position();
    const Vec3 at = cam.screenToWorld(screen);
    // The pan with which the zoom draws `anchor` at `at`: c + (anchor - c - pan) * z = at.
    Vec2 pan{anchor.x - c.x - (at.x - c.x) / z, anchor.y - c.y - (at.y - c.y) / z};
    if (level && level->edgeLeft && level->edgeRight && level->edgeTop && level->edgeBottom) {
        // Where the play area is drawn at 1x shows only play area at any zoom.
        const float left = level->edgeLeft->transform.position().x - c.x;
        const float right = level->edgeRight->transform.position().x - c.x;
        const float bottom = level->edgeBottom->transform.position().y - c.y;
        const float top = level->edgeTop->transform.position().y - c.y;
        // At zoom z the view spans 1/z of the area, and the pan may use only the rest. With edges
        // at -4 and 4, z = 2 allows -2 to 2, while z = 1 allows only 0.
        auto hold = [z](float value, float low, float high) {
            const float lo = low - low / z, hi = high - high / z;
            return lo <= hi ? std::clamp(value, lo, hi) : (lo + hi) / 2;
        };
        pan.x = hold(pan.x, std::min(left, right), std::max(left, right));
        pan.y = hold(pan.y, std::min(bottom, top), std::max(bottom, top));
        cam.zoomWindowMin = {c.x + std::min(left, right), c.y + std::min(bottom, top)};
        cam.zoomWindowMax = {c.x + std::max(left, right), c.y + std::max(bottom, top)};
    }
    cam.zoom = z;
    cam.zoomPan = pan;
}

void BoardZoom::update() {
    Camera* cam = camera ? camera->get<Camera>() : nullptr;
    const auto* level = controller ? controller->get<HOGGameController>() : nullptr;
    if (!cam)
        return;
    const InputState& input = engine().input();
    if (!level || level->isPaused || level->attemptOver) {
        pinching = panning = false;
        if (cam->zoom != 1 || cam->zoomPan.x != 0 || cam->zoomPan.y != 0) {
            cam->zoom = 1;
            cam->zoomPan = {};
        }
        return;
    }

    if (input.touches.size() >= 2) {
        const Vec2 a = input.touches[0].position, b = input.touches[1].position;
        const Vec2 middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
        const float spread = std::hypot(a.x - b.x, a.y - b.y);
        if (!pinching) {
            pinching = true;
            // Later frames scale from these start values, so rounding does not build up: zoom 1.5
            // with the spread growing from 200 to 300 pixels asks for 2.25.
            pinchStartZoom = cam->zoom;
            pinchStartSpread = spread;
            pinchAnchor = under(*cam, middle);
        }
        // A starting spread of a pixel or less would divide by almost nothing, so such a pinch
        // only moves the board.
        const float ratio = pinchStartSpread > 1 ? spread / pinchStartSpread : 1;
        place(*cam, pinchStartZoom * ratio, pinchAnchor, middle);
        return;
    }
    pinching = false;

    const Vec3 pointer3 = input.mousePosition();
    const Vec2 pointer{pointer3.x, pointer3.y};
    // Steps multiply: at 1.25, two steps give 1.5625 and one step back gives 0.8.
    if (const float steps = input.wheelSteps(); steps != 0)
        place(*cam, cam->zoom * std::pow(wheelStep, steps), under(*cam, pointer), pointer);

    if (input.mouseButton(1) || input.mouseButton(2)) {
        if (!panning) {
            panning = true;
            // Taken after any wheel step, so the drag grips the point as the new zoom shows it.
            panAnchor = under(*cam, pointer);
        }
        place(*cam, cam->zoom, panAnchor, pointer);
    } else {
        panning = false;
    }
}

} // namespace reef
