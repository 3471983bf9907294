#pragma once
#include <utility>
#include <vector>

namespace reef {

/// Lends a kept buffer to a walk that may run callbacks; a callback that needs one too gets a fresh one, and
/// the larger goes back.
template <class T> class Borrowed {
public:
    explicit Borrowed(std::vector<T>& home) : home(home), list(std::move(home)) { list.clear(); }
    /// Takes what the buffer holds too (a list made for this walk by a step that ran no callbacks).
    Borrowed(std::vector<T>& home, bool keepContents) : home(home), list(std::move(home)) {
        if (!keepContents)
            list.clear();
    }
    ~Borrowed() {
        if (list.capacity() > home.capacity()) {
            list.clear();
            home = std::move(list);
        }
    }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;
    std::vector<T>& home;
    std::vector<T> list;
};

} // namespace reef
