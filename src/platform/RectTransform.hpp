#pragma once
#include "platform/Component.hpp"
#include "platform/LayoutVersion.hpp"
#include "platform/Math.hpp"
#include "platform/Reflector.hpp"

#include <string_view>

namespace reef {

/// The rectangle of a UI element inside its parent's: anchors, offsets and pivot, in canvas units.
class RectTransform final : public Reflected<RectTransform> {
public:
    static constexpr std::string_view typeName = "RectTransform";

    void reflect(Reflector& r) override {
        r("anchorMin", minAnchor);
        r("anchorMax", maxAnchor);
        r("anchoredPosition", position);
        r("sizeDelta", size);
        r("pivot", pivotPoint);
    }
    /// Lower-left anchor, a share of the parent's rectangle.
    Vec2 anchorMin() const { return minAnchor; }
    /// Upper-right anchor, a share of the parent's rectangle.
    Vec2 anchorMax() const { return maxAnchor; }
    /// The pivot's offset from the point the anchors give it.
    Vec2 anchoredPosition() const { return position; }
    /// The size beyond the anchors' span.
    Vec2 sizeDelta() const { return size; }
    /// The point the rectangle is placed and scaled about, a share of its own size.
    Vec2 pivot() const { return pivotPoint; }
    /// Sets the lower-left anchor.
    void setAnchorMin(Vec2 v) { write(minAnchor, v); }
    /// Sets the upper-right anchor.
    void setAnchorMax(Vec2 v) { write(maxAnchor, v); }
    /// Moves the pivot from the point the anchors give it, canvas units.
    void setAnchoredPosition(Vec2 v) { write(position, v); }
    /// Sets the size beyond the anchors' span, canvas units.
    void setSizeDelta(Vec2 v) { write(size, v); }
    /// Sets the point the rectangle is placed and scaled about.
    void setPivot(Vec2 v) { write(pivotPoint, v); }
    /// Sets the offsets of the lower-left and upper-right corners from their anchors.
    void setOffsets(Vec2 offsetMin, Vec2 offsetMax);
    Vec2 offsetMin() const { return position - Vec2{size.x * pivotPoint.x, size.y * pivotPoint.y}; }
    Vec2 offsetMax() const {
        return position + Vec2{size.x * (1 - pivotPoint.x), size.y * (1 - pivotPoint.y)};
    }

private:
    // Every write from code goes through here, so that presses know their hit shapes may have moved.
    static void write(Vec2& field, Vec2 v) {
        if (field == v)
            return;
        field = v;
        LayoutVersion::bump();
    }
    Vec2 minAnchor{0.5f, 0.5f};
    Vec2 maxAnchor{0.5f, 0.5f};
    Vec2 position;
    Vec2 size{100, 100};
    Vec2 pivotPoint{0.5f, 0.5f};
};

} // namespace reef
