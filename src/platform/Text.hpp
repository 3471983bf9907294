#pragma once
#include "platform/Component.hpp"
#include "platform/Math.hpp"
#include "platform/Reflector.hpp"

#include <string>
#include <string_view>

namespace reef {

/// A UI text.
class Text final : public Reflected<Text> {
public:
    static constexpr std::string_view typeName = "Text";
    std::string text;
    int fontSize = 40; ///< Canvas units.
    Color color{1, 1, 1, 1};
    std::string alignment = "center"; ///< "left", "center" or "right".
    bool bold = false;
    bool raycastTarget = false;
    /// A line too wide for the box is drawn smaller until it fits, instead of running past the box.
    bool shrinkToFit = false;

    void reflect(Reflector& r) override {
        r("text", text);
        r("fontSize", fontSize);
        r("color", color);
        r("alignment", alignment);
        r("bold", bold);
        r("raycastTarget", raycastTarget);
        r("shrinkToFit", shrinkToFit);
    }
};

} // namespace reef
