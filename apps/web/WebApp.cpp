#include "WebApp.hpp"

#include <emscripten.h>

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

namespace reef::web {

bool WebApp::launch(const std::string& url) {
    return reef_open_tab(url.c_str()) != 0;
}

} // namespace reef::web
