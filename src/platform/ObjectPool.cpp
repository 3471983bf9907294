#include "platform/ObjectPool.hpp"

#include <algorithm>
#include <cstddef>

namespace reef {

namespace {
constexpr std::size_t grain = alignof(std::max_align_t);
constexpr std::size_t classes = ObjectPool::largest / grain;
constexpr std::size_t chunkBytes = 64u << 10;
// The address sanitizer sees a misused object only in memory the general heap handed out.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool pooling = false;
#else
constexpr bool pooling = true;
#endif

struct FreeBlock {
    FreeBlock* next;
};

// One free list per size class, refilled from chunks that are carved front to back. Chunks are never given
// back: a board that was built once is built again. Set up before any other static (it needs no
// constructor) and never torn down, so that objects made or freed by other statics still find it.
struct Pools {
    FreeBlock* free[classes] = {};
    char* carve = nullptr;
    char* carveEnd = nullptr;
    ObjectPool::Usage usage;
};
constinit Pools pool;

std::size_t classOf(std::size_t bytes) {
    return (bytes + grain - 1) / grain - 1;
}
} // namespace

ObjectPool::Usage ObjectPool::usage() {
    return pool.usage;
}

void* ObjectPool::allocate(std::size_t bytes) {
    if (!pooling || bytes == 0 || bytes > largest)
        return ::operator new(bytes);
    const std::size_t k = classOf(bytes);
    const std::size_t size = (k + 1) * grain;
    pool.usage.inUse += size;
    if (FreeBlock* b = pool.free[k]) {
        pool.free[k] = b->next;
        return b;
    }
    if (static_cast<std::size_t>(pool.carveEnd - pool.carve) < size) {
        // The tail of the old chunk serves the smaller classes later.
        while (static_cast<std::size_t>(pool.carveEnd - pool.carve) >= grain) {
            const std::size_t rest =
                std::min<std::size_t>(static_cast<std::size_t>(pool.carveEnd - pool.carve) / grain, classes);
            auto* b = reinterpret_cast<FreeBlock*>(pool.carve);
            b->next = pool.free[rest - 1];
            pool.free[rest - 1] = b;
            pool.carve += rest * grain;
        }
        pool.carve = static_cast<char*>(::operator new(chunkBytes));
        pool.carveEnd = pool.carve + chunkBytes;
        pool.usage.reserved += chunkBytes;
    }
    void* out = pool.carve;
    pool.carve += size;
    return out;
}

void ObjectPool::release(void* p, std::size_t bytes) noexcept {
    if (!p)
        return;
    if (!pooling || bytes == 0 || bytes > largest) {
        ::operator delete(p, bytes);
        return;
    }
    const std::size_t k = classOf(bytes);
    pool.usage.inUse -= (k + 1) * grain;
    auto* b = static_cast<FreeBlock*>(p);
    b->next = pool.free[k];
    pool.free[k] = b;
}

} // namespace reef
