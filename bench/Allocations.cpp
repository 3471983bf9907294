#include "Allocations.hpp"

#include <atomic>
#include <malloc.h>

// glibc lets a program replace malloc and its family as a whole; these forward to glibc's own, so
// memory from either side may be freed by the other.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
}

namespace {

std::atomic<long long> made{0};
std::atomic<long long> held{0};
std::atomic<bool> counting{false};

// Only while counting, so that the timed cases pay nothing for it.
void note(void* p) {
    if (!p || !counting.load(std::memory_order_relaxed))
        return;
    made.fetch_add(1, std::memory_order_relaxed);
    held.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
}

void drop(void* p) {
    if (p && counting.load(std::memory_order_relaxed))
        held.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
}

} // namespace

extern "C" {
void* malloc(std::size_t n) {
    void* p = __libc_malloc(n);
    note(p);
    return p;
}
void* calloc(std::size_t count, std::size_t size) {
    void* p = __libc_calloc(count, size);
    note(p);
    return p;
}
void* realloc(void* old, std::size_t n) {
    const bool on = counting.load(std::memory_order_relaxed);
    const long long before = on && old ? static_cast<long long>(malloc_usable_size(old)) : 0;
    void* p = __libc_realloc(old, n);
    // A failed realloc keeps the old block; a zero size frees it.
    if (p || n == 0)
        held.fetch_sub(before, std::memory_order_relaxed);
    note(p);
    return p;
}
void free(void* p) {
    drop(p);
    __libc_free(p);
}
}

namespace reef::bench {

long long Allocations::count() {
    return made.load(std::memory_order_relaxed);
}
void Allocations::setCounting(bool on) {
    counting.store(on, std::memory_order_relaxed);
}
void Allocations::reset() {
    made.store(0, std::memory_order_relaxed);
}
long long Allocations::liveBytes() {
    return held.load(std::memory_order_relaxed);
}

} // namespace reef::bench
