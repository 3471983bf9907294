// The pool behind scene objects and components: blocks never overlap while held, whatever mix of sizes is
// taken and given back, and giving everything back leaves the pool as it was.
#include "platform/ObjectPool.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace reef;

namespace {

struct Held {
    unsigned char* p;
    std::size_t bytes;
    unsigned char mark;
};

bool intact(const Held& h) {
    for (std::size_t i = 0; i < h.bytes; ++i)
        if (h.p[i] != h.mark)
            return false;
    return true;
}

} // namespace

TEST(ObjectPoolTest, HeldBlocksNeverOverlapAcrossSizesChunksAndReuse) {
    const ObjectPool::Usage start = ObjectPool::usage();
    // Sizes on and beside the class edges, the largest pooled one and one past it; enough rounds to fill
    // several chunks of each class, from the small first ones to the largest.
    const std::size_t sizes[] = {
        1, 15, 16, 17, 48, 100, 250, 513, ObjectPool::largest, ObjectPool::largest + 1};
    std::vector<Held> held;
    unsigned char mark = 1;
    auto take = [&](std::size_t bytes) {
        auto* p = static_cast<unsigned char*>(ObjectPool::allocate(bytes));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u) << bytes << " bytes";
        std::memset(p, mark, bytes);
        held.push_back({p, bytes, mark});
        mark = static_cast<unsigned char>(mark % 250 + 1);
    };
    for (int round = 0; round < 300; ++round)
        for (std::size_t s : sizes)
            take(s);
    // Every other block back, then the same again into the holes.
    std::vector<Held> kept;
    for (std::size_t i = 0; i < held.size(); ++i) {
        if (i % 2)
            ObjectPool::release(held[i].p, held[i].bytes);
        else
            kept.push_back(held[i]);
    }
    held = kept;
    for (int round = 0; round < 150; ++round)
        for (std::size_t s : sizes)
            take(s);
    for (const Held& h : held)
        ASSERT_TRUE(intact(h)) << "a block of " << h.bytes << " bytes was written through another";
    for (const Held& h : held)
        ObjectPool::release(h.p, h.bytes);
    EXPECT_EQ(ObjectPool::usage().inUse, start.inUse) << "blocks were counted back at another size";
}

// The address sanitizer sees a freed or overrun block only where the general heap handed it out, so a build
// with it takes nothing into the pool, whichever compiler made it.
TEST(ObjectPoolTest, UnderTheSanitizersEveryBlockComesFromTheGeneralHeap) {
    void* p = ObjectPool::allocate(48);
    const std::size_t reserved = ObjectPool::usage().reserved;
    ObjectPool::release(p, 48);
#if defined(REEF_TEST_UNDER_SANITIZERS)
    EXPECT_EQ(reserved, 0u);
#else
    EXPECT_GT(reserved, 0u);
#endif
}
