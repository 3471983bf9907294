// A scene file read, built, loaded into a booted game and stepped. Bad data must stop with its one line.
#include "game/Game.hpp"
#include "platform/Log.hpp"
#include "platform/PrefsStore.hpp"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Booted {
    reef::MemoryPrefsStore prefs;
    reef::RecordingHost host;
    reef::Game game;
    std::string file = "/tmp/reefhunt-fuzz-scene-" + std::to_string(getpid()) + ".json";
    Booted() {
        std::string error;
        if (!game.boot({}, &prefs, &host, nullptr, error)) {
            std::fprintf(stderr, "the shipped game does not boot: %s\n", error.c_str());
            std::abort();
        }
        game.engine().registerScene({"FuzzScene", 99, file});
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Never destroyed: the engine's objects must not outlive the engine layer's own statics at exit.
    static Booted* booted = new Booted;
    static struct Cleanup {
        std::string file;
        ~Cleanup() { std::remove(file.c_str()); }
    } cleanup{booted->file};
    if (std::FILE* f = std::fopen(booted->file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }
    reef::Engine& engine = booted->game.engine();
    if (engine.loadSceneNow("FuzzScene"))
        for (int i = 0; i < 10; ++i)
            engine.step(0.05f);
    reef::Log::take();
    engine.takeHostCalls();
    return 0;
}
