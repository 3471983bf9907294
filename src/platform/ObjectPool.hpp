#pragma once
#include "platform/Sanitizers.hpp"

#include <cstddef>
#include <new>
#include <type_traits>

namespace reef {

/// Memory for scene objects and components: blocks of a few sizes, handed out and taken back by moving one
/// pointer, so that a board of copies costs no trip to the general heap per object. Single-threaded, as the
/// engine is. Builds with the address sanitizer use the general heap, so that it still sees every misuse.
class ObjectPool {
public:
    /// At least `bytes` bytes, aligned for any ordinary type.
    static void* allocate(std::size_t bytes) {
        // Inline while a block of the size is free, as it mostly is: a board is built where one was freed.
        if (void* b = takeFree(bytes))
            return b;
        return allocateMore(bytes);
    }
    /// A free block of `bytes` bytes, or null when the pool has none at hand (allocate() makes one then).
    /// Calls nothing, so a caller whose other path is a tail call saves no registers for it.
    static void* takeFree(std::size_t bytes) {
        if (pooling && bytes - 1 < largest) {
            const std::size_t k = (bytes - 1) / grain;
            if (FreeBlock* b = state.free[k]) {
                state.free[k] = b->next;
                return b;
            }
        }
        return nullptr;
    }
    /// Gives back what allocate(bytes) returned, with the same `bytes`.
    static void release(void* p, std::size_t bytes) noexcept {
        if (pooling && p && bytes - 1 < largest) {
            const std::size_t k = (bytes - 1) / grain;
            auto* b = static_cast<FreeBlock*>(p);
            b->next = state.free[k];
            state.free[k] = b;
            return;
        }
        releaseOther(p, bytes);
    }
    /// The largest size served from the pool; bigger ones go to the general heap.
    static constexpr std::size_t largest = 1024;
    /// Bytes handed out and not given back (as the pool rounds them), and bytes taken from the heap for it.
    struct Usage {
        std::size_t inUse = 0;
        std::size_t reserved = 0;
    };
    /// What the pool holds now (all zero where the general heap serves every size). Counted when asked, by
    /// a walk of the free blocks: a count kept by every allocation would chain them one after another.
    static Usage usage();

private:
    static constexpr std::size_t grain = alignof(std::max_align_t);
    static constexpr std::size_t classes = largest / grain;
    // The address sanitizer sees a misused object only in memory the general heap handed out.
#if defined(REEF_ADDRESS_SANITIZER)
    static constexpr bool pooling = false;
#else
    static constexpr bool pooling = true;
#endif
    struct FreeBlock {
        FreeBlock* next;
    };
    // One free list per size class, refilled from chunks of that class alone, carved front to back: the
    // objects of a board lie side by side, not between their components, and the physics step that walks
    // their transforms reads half the memory. Chunks are never given back: a board that was built once is
    // built again. Set up before any other static (it needs no constructor) and never torn down, so that
    // objects made or freed by other statics still find it.
    struct State {
        FreeBlock* free[classes] = {};
        char* carve[classes] = {};
        char* carveEnd[classes] = {};
        unsigned char chunks[classes] = {}; ///< Chunks carved for the class so far (their size grows).
        std::size_t carved = 0;             ///< Bytes of blocks carved from chunks, free or not.
        std::size_t reserved = 0;           ///< Bytes of chunks taken from the heap.
    };
    static State state;
    /// A block carved from a chunk (or the general heap's, for sizes the pool does not serve).
    static void* allocateMore(std::size_t bytes);
    /// Gives back what the general heap served.
    static void releaseOther(void* p, std::size_t bytes) noexcept;
};

inline constinit ObjectPool::State ObjectPool::state{};

/// Class-wide allocation from ObjectPool: `class X : public PoolAllocated` (sized delete keeps it exact
/// through a virtual destructor).
struct PoolAllocated {
    static void* operator new(std::size_t bytes) { return ObjectPool::allocate(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept { ObjectPool::release(p, bytes); }
    // Over-aligned types keep the general heap's aligned forms.
    static void* operator new(std::size_t bytes, std::align_val_t a) { return ::operator new(bytes, a); }
    static void operator delete(void* p, std::size_t bytes, std::align_val_t a) noexcept {
        ::operator delete(p, bytes, a);
    }
};

/// A standard allocator over ObjectPool, for the short lists every scene object keeps.
template <class T> struct PoolAllocator {
    // A container may name the allocator of void, which allocates nothing.
    static_assert(alignof(std::conditional_t<std::is_void_v<T>, char, T>) <= alignof(std::max_align_t));
    using value_type = T;
    PoolAllocator() = default;
    template <class U> PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(ObjectPool::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { ObjectPool::release(p, n * sizeof(T)); }
    friend bool operator==(PoolAllocator, PoolAllocator) { return true; }
};

} // namespace reef
