#include "platform/ObjectPool.hpp"

#include <algorithm>
#include <cstddef>

namespace reef {

namespace {
constexpr std::size_t chunkBytes = 64u << 10;
} // namespace

void* ObjectPool::allocateMore(std::size_t bytes) {
    if (!pooling || bytes == 0 || bytes > largest)
        return ::operator new(bytes);
    const std::size_t k = (bytes - 1) / grain;
    const std::size_t size = (k + 1) * grain;
    state.usage.inUse += size;
    if (static_cast<std::size_t>(state.carveEnd - state.carve) < size) {
        // The tail of the old chunk serves the smaller classes later.
        while (static_cast<std::size_t>(state.carveEnd - state.carve) >= grain) {
            const std::size_t rest = std::min<std::size_t>(
                static_cast<std::size_t>(state.carveEnd - state.carve) / grain, classes);
            auto* b = reinterpret_cast<FreeBlock*>(state.carve);
            b->next = state.free[rest - 1];
            state.free[rest - 1] = b;
            state.carve += rest * grain;
        }
        state.carve = static_cast<char*>(::operator new(chunkBytes));
        state.carveEnd = state.carve + chunkBytes;
        state.usage.reserved += chunkBytes;
    }
    void* out = state.carve;
    state.carve += size;
    return out;
}

void ObjectPool::releaseOther(void* p, std::size_t bytes) noexcept {
    if (p)
        ::operator delete(p, bytes);
}

} // namespace reef
