#pragma once
#include "platform/Assets.hpp"
#include "platform/Component.hpp"
#include "platform/Reflector.hpp"

#include <string>
#include <string_view>

namespace reef {

/// A UI image: a sprite (or a plain rectangle), a colour and a fill amount.
class Image final : public Reflected<Image> {
public:
    static constexpr std::string_view typeName = "Image";
    SpriteRef sprite = nullptr;
    Color color{1, 1, 1, 1};
    float fillAmount = 1;            ///< 0 to 1; the share drawn when fillMethod is not "none".
    std::string fillMethod = "none"; ///< "none", "horizontal", "vertical" or "radial".
    bool raycastTarget = true;
    bool preserveAspect = true;

    void reflect(Reflector& r) override {
        r("sprite", sprite);
        r("color", color);
        r("fillAmount", fillAmount);
        r("fillMethod", fillMethod);
        r("raycastTarget", raycastTarget);
        r("preserveAspect", preserveAspect);
    }
};

} // namespace reef
