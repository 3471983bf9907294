#pragma once

namespace reef {

/// The engine's clocks, in seconds of game time.
struct GameTime {
    float deltaTime = 0;          ///< Length of the current frame (clamped to 1/3 s).
    float fixedDeltaTime = 0.02f; ///< Length of one fixed step; inside a fixed step deltaTime equals it.
    double time = 0;              ///< Game time at the start of the current frame.
    unsigned long long frameCount = 0;
    /// Game time as float.
    float now() const { return static_cast<float>(time); }
};

} // namespace reef
