/*
 * Reads per-character advances from JSON into a regular and a bold map and sums them to measure
 * text. Both loaders hand their parsed JSON to take(), which fills the maps; width() then only
 * reads them. Until a load succeeds, measuring rests on the fallback advance.
 */
#include "TextMetrics.hpp"

#include "JsonIndex.hpp"
#include "Utf8.hpp"

#include <nlohmann/json.hpp>

namespace reef::draw {

bool TextMetrics::load(const std::string& path, std::string& error) {
    return JsonIndex::load(
        path, [this](const nlohmann::json& j, std::string& e) { return take(j, e); }, error);
}

bool TextMetrics::parse(const std::string& jsonText, std::string& error) {
    return JsonIndex::parse(
        jsonText, "not text metrics", [this](const nlohmann::json& j, std::string& e) { return take(j, e); },
        error);
}

bool TextMetrics::take(const nlohmann::json& j, std::string& error) {
    if (!j.is_object() || !j.contains("regular") || !j["regular"].is_object() || !j.contains("bold") ||
        !j["bold"].is_object()) {
        error = "not text metrics";
        return false;
    }
    auto face = [&](const nlohmann::json& table, std::map<char32_t, float>& into) {
        into.clear();
        for (const auto& [key, advance] : table.items()) {
            if (!advance.is_number())
                return false;
            // Keys are decimal code points: "65" holds the advance of 'A'. A key with no leading
            // number makes stoul throw, which the catch below reports.
            into[static_cast<char32_t>(std::stoul(key))] = advance.get<float>();
        }
        return true;
    };
    try {
        if (!face(j["regular"], regular) || !face(j["bold"], boldFace)) {
            error = "an advance that is not a number";
            return false;
        }
    } catch (const std::exception&) {
        error = "a code point that is not a number";
        return false;
    }
    // Optional: an absent value keeps what the field already held.
    ascent = j.value("ascent", ascent);
    descent = j.value("descent", descent);
    fallback = j.value("fallback", fallback);
    return true;
}

float TextMetrics::width(const std::string& utf8, float px, bool bold) const {
    const auto& face = bold ? boldFace : regular;
    float ems = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        auto it = face.find(decodeUtf8(utf8, i));
        // Two characters of 0.6 em at 20 px give 24 px.
        ems += it == face.end() ? fallback : it->second;
    }
    return ems * px;
}

} // namespace reef::draw
