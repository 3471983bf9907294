#pragma once
// The text font's advance widths, made at build time from the font the front ends draw with
// (tools/make_art.py), so every front end breaks lines and lays out text runs at the same places.
#include <nlohmann/json_fwd.hpp>

#include <map>
#include <string>

namespace reef::draw {

class TextMetrics {
public:
    /// Reads `text-metrics.json`; false with `error` set when it is missing or bad.
    bool load(const std::string& path, std::string& error);
    /// Takes metrics already read.
    bool parse(const std::string& jsonText, std::string& error);

    /// True when the text font draws the code point (else it may be an emoji of the atlas).
    bool has(char32_t cp) const { return regular.count(cp) != 0; }
    /// Width in pixels of plain text (no emoji) at `px` pixels to the em.
    float width(const std::string& utf8, float px, bool bold) const;
    /// The font's line height (ascent plus descent) at `px`.
    float lineHeight(float px) const { return px * (ascent + descent); }

private:
    bool take(const nlohmann::json& metrics, std::string& error);

    std::map<char32_t, float> regular, boldFace; ///< advances in ems
    float ascent = 0.93f, descent = 0.24f, fallback = 0.6f;
};

} // namespace reef::draw
