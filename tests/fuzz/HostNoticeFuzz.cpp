// Host notices delivered to a booted game: lines of object, method and argument, then a few frames.
#include "game/Game.hpp"
#include "platform/Log.hpp"
#include "platform/PrefsStore.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

struct Booted {
    reef::MemoryPrefsStore prefs;
    reef::RecordingHost host;
    reef::Game game;
    Booted() {
        std::string error;
        if (!game.boot({}, &prefs, &host, nullptr, error)) {
            std::fprintf(stderr, "the shipped game does not boot: %s\n", error.c_str());
            std::abort();
        }
        // Past the start-up scene, into the main menu.
        for (int i = 0; i < 150; ++i)
            game.engine().step(0.02f);
    }
};

std::string_view nextLine(std::string_view& rest) {
    auto end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Never destroyed: the engine's objects must not outlive the engine layer's own statics at exit.
    static Booted* booted = new Booted;
    reef::Engine& engine = booted->game.engine();
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        std::string object(nextLine(rest));
        std::string method(nextLine(rest));
        std::string arg(nextLine(rest));
        engine.postHostMessage({object, method, arg});
    }
    for (int i = 0; i < 3; ++i)
        engine.step(0.02f);
    reef::Log::take();
    engine.takeHostCalls();
    return 0;
}
