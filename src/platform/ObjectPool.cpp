#include "platform/ObjectPool.hpp"

#include <algorithm>
#include <cstddef>

namespace reef {

namespace {
constexpr std::size_t grain = alignof(std::max_align_t);
constexpr std::size_t classes = ObjectPool::largest / grain;
constexpr std::size_t chunkBytes = 64u << 10;

struct FreeBlock {
    FreeBlock* next;
};

// One free list per size class, refilled from chunks that are carved front to back. Chunks are never given
// back: a board that was built once is built again, and objects freed at exit must still find their pool.
struct Pools {
    FreeBlock* free[classes] = {};
    char* carve = nullptr;
    char* carveEnd = nullptr;
};

Pools& pools() {
    static Pools* p = new Pools;
    return *p;
}

std::size_t classOf(std::size_t bytes) {
    return (bytes + grain - 1) / grain - 1;
}
} // namespace

#if defined(__SANITIZE_ADDRESS__)
void* ObjectPool::allocate(std::size_t bytes) {
    return ::operator new(bytes);
}
void ObjectPool::release(void* p, std::size_t bytes) noexcept {
    ::operator delete(p, bytes);
}
#else
void* ObjectPool::allocate(std::size_t bytes) {
    if (bytes == 0 || bytes > largest)
        return ::operator new(bytes);
    Pools& pool = pools();
    const std::size_t k = classOf(bytes);
    if (FreeBlock* b = pool.free[k]) {
        pool.free[k] = b->next;
        return b;
    }
    const std::size_t size = (k + 1) * grain;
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
    }
    void* out = pool.carve;
    pool.carve += size;
    return out;
}

void ObjectPool::release(void* p, std::size_t bytes) noexcept {
    if (!p)
        return;
    if (bytes == 0 || bytes > largest) {
        ::operator delete(p, bytes);
        return;
    }
    Pools& pool = pools();
    const std::size_t k = classOf(bytes);
    auto* b = static_cast<FreeBlock*>(p);
    b->next = pool.free[k];
    pool.free[k] = b;
}
#endif

} // namespace reef
