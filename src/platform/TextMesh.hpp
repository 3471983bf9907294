#pragma once
#include "platform/Assets.hpp"
#include "platform/Component.hpp"
#include "platform/Reflector.hpp"

#include <string>
#include <string_view>

namespace reef {

/// A text drawn in the world.
class TextMesh final : public Reflected<TextMesh> {
public:
    static constexpr std::string_view typeName = "TextMesh";
    std::string text;
    Color color{1, 1, 1, 1};
    float characterSize = 0.5f; ///< Height of a line in world units.
    std::string anchor = "center";
    bool bold = true;

    void reflect(Reflector& r) override {
        r("text", text);
        r("color", color);
        r("characterSize", characterSize);
        r("anchor", anchor);
        r("bold", bold);
    }
};

} // namespace reef
