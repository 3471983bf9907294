#include "BrowserStorage.hpp"

#include <emscripten.h>

#include <cstdlib>

// The bodies are JavaScript: the formatter would split its operators.
// clang-format off
namespace {

// A text of its own for the caller (freed with free), or 0 when the key has none.
EM_JS(char*, reef_storage_read, (const char* key), {
    var text = null;
    try {
        text = window.localStorage.getItem(UTF8ToString(key));
    } catch (e) {
        text = null;
    }
    if (text == null)
        return 0;
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// 1 when stored; setItem throws when the quota is full or storage is switched off.
EM_JS(int, reef_storage_write, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});

} // namespace
// clang-format on

namespace reef::web {

std::optional<std::string> BrowserStorage::read(const std::string& key) {
    char* text = reef_storage_read(key.c_str());
    if (!text)
        return std::nullopt;
    std::string out(text);
    std::free(text);
    return out;
}

bool BrowserStorage::write(const std::string& key, const std::string& text) {
    return reef_storage_write(key.c_str(), text.c_str()) != 0;
}

} // namespace reef::web
