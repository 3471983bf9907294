#pragma once
#include <string_view>

namespace reef {

/// The scenes the game opens by name; each is a file of data/scenes.
struct SceneNames {
    /// One attempt at a level.
    static constexpr std::string_view level = "JSGame";
    /// The main page, the shop, the level picker and their popups.
    static constexpr std::string_view mainMenu = "JSMainMenu";
};

} // namespace reef
