// reefhunt-drawlist: the desktop build's draw list of a scripted state, for the browser test that compares
// it with the page's. Reads driver commands (JSON lines) on standard input, answers each as the driver
// does, and then prints the frame's draw list as one JSON line.
#include "Atlas.hpp"
#include "FrameBuilder.hpp"
#include "FrameJson.hpp"
#include "StandInHost.hpp"
#include "TextMetrics.hpp"

#include "game/Driver.hpp"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: reefhunt-drawlist ART_DIR < commands.jsonl\n";
        return 2;
    }
    std::string art = argv[1], error;
    reef::draw::Atlas atlas;
    reef::draw::TextMetrics metrics;
    if (!atlas.load(art + "/atlas.json", error) || !metrics.load(art + "/text-metrics.json", error)) {
        std::cerr << "reefhunt-drawlist: " << error << '\n';
        return 1;
    }
    reef::Driver driver({}, reef::StandInHost::make);
    std::string line;
    while (std::getline(std::cin, line))
        if (!line.empty())
            std::cout << driver.handleLine(line) << '\n';
    if (!driver.game().booted()) {
        std::cerr << "reefhunt-drawlist: the commands did not boot the game\n";
        return 1;
    }
    reef::draw::FrameBuilder builder(atlas, metrics);
    std::cout << reef::draw::frameToJson(builder.build(driver.game().engine()), atlas).dump() << '\n';
    return 0;
}
