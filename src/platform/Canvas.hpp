#pragma once
#include "platform/Component.hpp"
#include "platform/Math.hpp"
#include "platform/Reflector.hpp"

#include <string_view>

namespace reef {

class SceneObject;
class Engine;

/// A rectangle in screen pixels (origin bottom-left).
struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

/// The root of a screen UI drawn over the world; scales its reference resolution to the screen.
class Canvas final : public Reflected<Canvas> {
public:
    static constexpr std::string_view typeName = "Canvas";
    Vec2 referenceResolution{720, 1280};
    float matchWidthOrHeight = 0.5f; ///< 0 fits the width, 1 the height, between them a blend.
    int sortingOrder = 0;

    void reflect(Reflector& r) override {
        r("referenceResolution", referenceResolution);
        r("matchWidthOrHeight", matchWidthOrHeight);
        r("sortingOrder", sortingOrder);
    }
    void awake() override;
    void onDestroy() override;
    /// Pixels per canvas unit for the engine's screen size.
    float scaleFactor() const;

    /// The rectangle in screen pixels that a UI element (an object under a canvas) covers, with the
    /// local scales of it and its ancestors applied about their pivots; nullptr canvas: not UI.
    static bool screenRect(const SceneObject& element, ScreenRect& out);
    /// The canvas that `element` is drawn on, or nullptr for a world object.
    static Canvas* canvasOf(const SceneObject& element);
};

} // namespace reef
