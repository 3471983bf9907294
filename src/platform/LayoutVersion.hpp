#pragma once
#include <cstdint>

namespace reef {

/// A count that rises whenever something that decides what a press hits is written: a transform, a UI
/// rectangle, a clip started or stopped, the tree, activation, the screen. The press routing keeps its hit
/// shapes while the count stands still. One count serves every engine: a rise in another only costs a
/// rebuild.
class LayoutVersion {
public:
    /// The count now.
    static std::uint64_t now() { return count; }
    /// Marks that what presses hit may have changed.
    static void bump() { ++count; }

private:
    static inline std::uint64_t count = 1;
};

} // namespace reef
