/*
 * Gets JSON from a file or from a string and hands it to the caller's function, which fills its
 * own tables and can refuse the data with an error text.
 */
#include "JsonIndex.hpp"

#include "platform/SceneLoader.hpp"

#include <nlohmann/json.hpp>

namespace reef::draw {

bool JsonIndex::load(const std::string& path, const Take& take, std::string& error) {
    nlohmann::json j;
    try {
        j = SceneLoader::readJson(path);
    } catch (const SceneError& e) {
        error = e.what();
        return false;
    }
    if (!take(j, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool JsonIndex::parse(const std::string& text, const char* notWhat, const Take& take, std::string& error) {
    // With exceptions switched off, bad text comes back as a discarded value, tested next.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = notWhat;
        return false;
    }
    return take(j, error);
}

} // namespace reef::draw
