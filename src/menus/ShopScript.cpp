/*
 * Registers one message, "WatchVideo", whose handler has an empty body.
 */
#include "menus/ShopScript.hpp"

namespace reef {

std::vector<MessageEntry> ShopScript::messages() {
    return {message<&ShopScript::WatchVideo>("WatchVideo")};
}

void ShopScript::WatchVideo() {}

} // namespace reef
