#include "platform/ObjectPool.hpp"

#include <algorithm>
#include <cstddef>

namespace reef {

namespace {
// A class's first chunk is small (most sizes serve a handful of objects) and each next one twice the last,
// up to the largest.
constexpr std::size_t firstChunkBytes = 4u << 10;
constexpr std::size_t chunkBytes = 64u << 10;
} // namespace

void* ObjectPool::allocateMore(std::size_t bytes) {
    if (!pooling || bytes == 0 || bytes > largest)
        return ::operator new(bytes);
    const std::size_t k = (bytes - 1) / grain;
    const std::size_t size = (k + 1) * grain;
    state.carved += size;
    // Chunks hold whole blocks of their class, so none leaves a tail.
    if (state.carve[k] == state.carveEnd[k]) {
        const std::size_t want = std::min(chunkBytes, firstChunkBytes << state.chunks[k]);
        const std::size_t chunk = std::max<std::size_t>(1, want / size) * size;
        if (want < chunkBytes)
            ++state.chunks[k];
        state.carve[k] = static_cast<char*>(::operator new(chunk));
        state.carveEnd[k] = state.carve[k] + chunk;
        state.reserved += chunk;
    }
    void* out = state.carve[k];
    state.carve[k] += size;
    return out;
}

ObjectPool::Usage ObjectPool::usage() {
    Usage u{state.carved, state.reserved};
    for (std::size_t k = 0; k < classes; ++k)
        for (const FreeBlock* b = state.free[k]; b; b = b->next)
            u.inUse -= (k + 1) * grain;
    return u;
}

void ObjectPool::releaseOther(void* p, std::size_t bytes) noexcept {
    if (p)
        ::operator delete(p, bytes);
}

} // namespace reef
