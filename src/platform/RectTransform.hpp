#pragma once
#include "platform/Component.hpp"
#include "platform/Math.hpp"
#include "platform/Reflector.hpp"

#include <string_view>

namespace reef {

/// The rectangle of a UI element inside its parent's: anchors, offsets and pivot, in canvas units.
class RectTransform final : public Reflected<RectTransform> {
public:
    static constexpr std::string_view typeName = "RectTransform";
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};
    Vec2 pivot{0.5f, 0.5f};

    void reflect(Reflector& r) override {
        r("anchorMin", anchorMin);
        r("anchorMax", anchorMax);
        r("anchoredPosition", anchoredPosition);
        r("sizeDelta", sizeDelta);
        r("pivot", pivot);
    }
    /// Sets the offsets of the lower-left and upper-right corners from their anchors.
    void setOffsets(Vec2 offsetMin, Vec2 offsetMax);
    Vec2 offsetMin() const { return anchoredPosition - Vec2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y}; }
    Vec2 offsetMax() const {
        return anchoredPosition + Vec2{sizeDelta.x * (1 - pivot.x), sizeDelta.y * (1 - pivot.y)};
    }
};

} // namespace reef
