#pragma once
#include <cstddef>
#include <cstdint>

namespace reef {

/// The engine's one seedable generator (xoshiro128**). Its mappings to ranges are our own, so a seed
/// gives the same game on every platform.
class Random {
public:
    explicit Random(std::uint32_t seed = 1) { reseed(seed); }
    /// Restarts the sequence from `seed`.
    void reseed(std::uint32_t seed);
    /// A float from `min` to `max`, both ends included.
    float range(float min, float max);
    /// An int from `min` up to `max`, the upper end excluded (`min` when max <= min).
    int range(int min, int max);
    /// A uniform index from 0 to count - 1 (0 when count is 0).
    std::size_t index(std::size_t count);
    /// A float from 0 to 1, both ends included.
    float value();
    /// The next raw 32 bits.
    std::uint32_t next();
    /// Word `i` (0 to 3) of the generator's state, for digests of the game's state.
    std::uint32_t stateWord(std::size_t i) const { return s[i & 3]; }

private:
    std::uint32_t s[4];
};

} // namespace reef
