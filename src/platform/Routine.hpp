#pragma once
#include "platform/Coro.hpp"
#include "platform/ObjectPool.hpp"

#include <cstdint>
#include <exception>
#include <utility>

namespace reef {

class Scheduler;

/// What a suspended routine waits for.
enum class WaitKind { None, Seconds, FixedStep, Frame, Routine };

/// A timed routine (C++20 coroutine). Start it with Behaviour::startRoutine: it runs at once up to
/// its first wait, inside the caller's step.
class Routine {
public:
    /// Its frame comes from ObjectPool: a board of copies starts an entrance routine each.
    struct promise_type : PoolAllocated {
        WaitKind wait = WaitKind::None;
        double wakeTime = 0;         ///< Game time at which a Seconds wait is over.
        std::uint64_t waitFrame = 0; ///< Frame in which the wait began.
        std::uint64_t waitFixed = 0; ///< Fixed-step count when the wait began.
        std::uint64_t childId = 0;   ///< Routine waited for, when waiting for a routine.
        Scheduler* scheduler = nullptr;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine{coro::coroutine_handle<promise_type>::from_promise(*this)};
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, nullptr)) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle = std::exchange(o.handle, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle release() { return std::exchange(handle, nullptr); }
    explicit operator bool() const { return static_cast<bool>(handle); }

private:
    void reset() {
        if (handle)
            handle.destroy();
        handle = nullptr;
    }
    Handle handle;
};

/// Waits the given seconds of game time.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Waits for the next fixed step (physics tick).
struct WaitForFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Waits for the next frame.
struct WaitForFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Waits until a routine started with Behaviour::startRoutine has ended.
struct WaitForRoutine {
    std::uint64_t id;
    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

} // namespace reef
