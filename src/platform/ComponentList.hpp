#pragma once
#include "platform/Check.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace reef {

class Component;

/// An object's components, in the order they were added, each owned by the list. A board's copies have a
/// few, kept inside the object, so that making a copy allocates no list; a longer list goes to the pool.
/// A copy being made counts its parts into the list at once and writes them one by one.
class ComponentList {
public:
    using value_type = std::unique_ptr<Component>;
    using iterator = value_type*;
    using const_iterator = const value_type*;
    /// How many components fit inside the list.
    static constexpr std::uint32_t inside = 3;

    ComponentList() noexcept = default;
    ~ComponentList();
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;

    iterator begin() noexcept { return first; }
    iterator end() noexcept { return first + count; }
    const_iterator begin() const noexcept { return first; }
    const_iterator end() const noexcept { return first + count; }
    std::size_t size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }
    value_type& operator[](std::size_t i) noexcept { return first[i]; }
    const value_type& operator[](std::size_t i) const noexcept { return first[i]; }

    /// Room for `n` components in all, so that adding up to that many moves none.
    void reserve(std::size_t n);
    void push_back(value_type c) {
        if (count == room)
            reserve(room * 2);
        ::new (static_cast<void*>(first + count)) value_type(std::move(c));
        ++count;
    }
    /// Takes out the entry at `at`, destroying what it still holds, and keeps the others in order; the
    /// entry that follows, or end().
    iterator erase(iterator at);

    /// For a copy being made: `n` more entries, in room the list has already, left unwritten for set():
    /// one write each, where adding them one by one reads and writes the count for each. Every one is set
    /// before anything else reads, changes or destroys the list.
    void extendUnset(std::uint32_t n) noexcept {
#ifndef NDEBUG
        REEF_CHECK(count + n <= room, "A list was extended past its room.");
#endif
        count += n;
    }
    /// Writes an entry that extendUnset left.
    static void set(value_type& entry, Component* c) noexcept {
        ::new (static_cast<void*>(&entry)) value_type(c);
    }

private:
    bool outside() const noexcept {
        return first != reinterpret_cast<const value_type*>(insideRoom);
    }
    value_type* first = reinterpret_cast<value_type*>(insideRoom);
    std::uint32_t count = 0;
    std::uint32_t room = inside;
    alignas(value_type) std::byte insideRoom[inside * sizeof(value_type)];
};

} // namespace reef
