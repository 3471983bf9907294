#pragma once
#include <cstddef>

namespace reef::bench {

/// Every heap allocation the benchmark program makes, counted where they all meet: malloc, calloc and
/// realloc (operator new, the standard containers and C libraries all end there).
class Allocations {
public:
    /// Allocations made while counting was on.
    static long long count();
    /// Starts (or stops) counting; the count is kept.
    static void setCounting(bool on);
    /// Sets the count back to zero.
    static void reset();
    /// Heap bytes taken minus bytes given back while counting was on, as malloc rounds them.
    static long long liveBytes();
};

} // namespace reef::bench
