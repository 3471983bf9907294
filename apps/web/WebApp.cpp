#include "WebApp.hpp"

#include <emscripten.h>

// The bodies are JavaScript: the formatter would split its operators.
// clang-format off
namespace {

// noopener: the opened page gets no handle back to the game's tab.
EM_JS(int, reef_open_tab, (const char* url), {
    try {
        window.open(UTF8ToString(url), "_blank", "noopener");
        return 1;
    } catch (e) {
        return 0;
    }
});

} // namespace
// clang-format on

namespace reef::web {

bool WebApp::launch(const std::string& url) {
    return reef_open_tab(url.c_str()) != 0;
}

} // namespace reef::web
