/*
 * Expands one 32-bit seed into the four state words and maps the raw outputs of next() to floats,
 * ints and indices. Each mapping takes at most one output, and the int range and index() take none
 * when their range is empty, so the game's sequence depends on the number and order of calls.
 */
#include "platform/Random.hpp"

namespace reef {

namespace {
std::uint32_t rotl(std::uint32_t x, int k) {
    // k must be 1 to 31, because shifting a 32-bit value by 32 is undefined.
    return (x << k) | (x >> (32 - k));
}
std::uint32_t splitmix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}
} // namespace

void Random::reseed(std::uint32_t seed) {
    std::uint64_t state = seed;
    for (auto& word : s)
        word = splitmix(state);
}

std::uint32_t Random::next() {
    std::uint32_t result = rotl(s[1] * 5, 7) * 9;
    std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 11);
    return result;
}

float Random::value() {
    // 24 bits over 2^24 - 1 steps, so both 0 and 1 can come out.
    std::uint32_t bits = next() >> 8;
    return static_cast<float>(bits) / 16777215.0f;
}

float Random::range(float min, float max) {
    float v = min + (max - min) * value();
    // Rounding must not step outside the range.
    if (min <= max) {
        if (v < min)
            v = min;
        if (v > max)
            v = max;
    }
    return v;
}

int Random::range(int min, int max) {
    if (max <= min)
        return min;
    // The span is taken in 64 bits, as max - min can exceed an int. For range(-2, 3) it is 5; an
    // output of 0x80000000 gives pick 2 and the result 0.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    std::uint64_t pick = (static_cast<std::uint64_t>(next()) * span) >> 32;
    return static_cast<int>(min + static_cast<std::int64_t>(pick));
}

std::size_t Random::index(std::size_t count) {
    if (count == 0)
        return 0;
    return static_cast<std::size_t>((static_cast<std::uint64_t>(next()) * count) >> 32);
}

} // namespace reef
