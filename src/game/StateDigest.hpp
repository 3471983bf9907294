#pragma once
// A fingerprint of everything a game is: the scene tree with every object's transform, every component's
// reflected fields, the class-wide state, the store, the clock and the generator. Two runs fed the same
// session have equal digests frame for frame; the first frame where they differ is where a replay broke.
#include "game/Game.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace reef {

/// Digests of a running game's state.
class StateDigest {
public:
    /// The digest of `game` now, as 16 hexadecimal digits; `game` must be booted.
    static std::string of(Game& game);

private:
    void add(std::string_view text);
    void addNumber(std::uint64_t bits);
    void addObject(const SceneObject& o);
    std::uint64_t hash = 14695981039346656037ull;
};

} // namespace reef
