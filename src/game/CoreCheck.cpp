// reefhunt-core-check: the portable core built for the web (scripts/web-core-check runs it under node).
// It boots the shipped data, plays a few seconds headless, and checks that a seed draws the same numbers
// as on the desktop and that a failed boot is reported, not aborted. Given a recorded session as well, it
// replays it and checks every digest the desktop recorded: the same session reaches the same state here.
#include "game/Game.hpp"
#include "game/Replayer.hpp"
#include "platform/NativeHost.hpp"
#include "platform/PrefsStore.hpp"
#include "platform/Random.hpp"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    std::string data = argc > 1 ? argv[1] : "data";
    // The same numbers as the desktop's random tests record for seed 1.
    reef::Random r(1);
    std::uint32_t first = r.next();
    int second = r.range(0, 100);
    float third = r.range(0.0f, 10.0f);
    if (first != 3019024837u || second != 52 || third < 8.614105f || third > 8.614106f) {
        std::fprintf(stderr, "web core: seed 1 draws %u %d %.7f, not the desktop's numbers\n", first, second,
                     third);
        return 1;
    }
    reef::Game game;
    reef::MemoryPrefsStore prefs;
    reef::RecordingHost host;
    reef::BootOptions options;
    std::string error;
    options.dataDir = data + "/no-such-folder";
    if (game.boot(options, &prefs, &host, nullptr, error) || error.empty()) {
        std::fprintf(stderr, "web core: a boot on a missing folder did not fail with a message\n");
        return 1;
    }
    options.dataDir = data;
    if (!game.boot(options, &prefs, &host, nullptr, error)) {
        std::fprintf(stderr, "web core: %s\n", error.c_str());
        return 1;
    }
    for (int i = 0; i < 300; ++i)
        game.engine().step(1.0f / 60.0f);
    std::printf("web core: booted %s, scene %s after %.1f s\n", data.c_str(),
                game.engine().activeSceneName().c_str(), game.engine().time().time);
    if (argc > 2) {
        std::ifstream in(argv[2]);
        reef::Driver driver;
        reef::Replayer replayer(in, argv[2]);
        if (!in || replayer.runToEnd(driver, std::cout) != reef::Replayer::Status::Ended) {
            std::fprintf(stderr, "web core: %s\n",
                         in ? replayer.problem().c_str() : "cannot read the session");
            return 1;
        }
        std::printf("web core: replayed %s with the recorded digests\n", argv[2]);
    }
    return 0;
}
