#pragma once
#include "platform/ObjectRef.hpp"
#include "platform/Routine.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace reef {

class Component;
class Log;

/// Runs timed routines and delayed calls by name; owned by the engine.
class Scheduler {
public:
    ~Scheduler();

    /// Runs `routine` at once up to its first wait; returns its id (0 when it ended in that step).
    std::uint64_t start(Component& owner, Routine routine);
    /// True while the routine with this id is suspended.
    bool isRunning(std::uint64_t id) const;
    /// Ends every routine that `owner` started. With `freeNow` false their frames wait for collect() (or
    /// the next pass), so that ending the routines of many owners costs one walk of the list, not one each.
    void stopOwnedBy(const Component& owner, bool freeNow = true);
    /// Ends one routine.
    void stop(std::uint64_t id);
    /// Ends every routine and drops every delayed call.
    void clear();

    /// Schedules the operation `name` on `target` after `delay` seconds (and every `repeat` seconds if > 0).
    void invoke(Component& target, std::string name, float delay, float repeat = 0);
    /// Cancels delayed calls of `target` (all of them when `name` is empty).
    void cancelInvoke(Component& target, const std::string& name = {});
    /// True when `target` has a pending delayed call (named `name`, or any when empty).
    bool isInvoking(const Component& target, const std::string& name = {}) const;
    /// Drops delayed calls of a component that is being destroyed.
    void forget(Component& target);

    /// Resumes routines that wait for a fixed step; called after each fixed step.
    void afterFixedStep();
    /// Resumes routines whose wait is over and runs due delayed calls; called once a frame.
    void afterFrame();

    double now = 0;          ///< Game time, seconds.
    std::uint64_t frame = 0; ///< Frames run so far.
    std::uint64_t fixedSteps = 0;

    /// Frees the frames of routines that ended since the last pass.
    void collect();

private:
    struct Entry {
        Routine::Handle handle;
        Component* owner;
        std::uint64_t id;
        /// The owner's routines not yet ended, linked by id in the order they started (0 at either end), so
        /// that ending an owner's routines visits only its own.
        std::uint64_t ownerPrev = 0;
        std::uint64_t ownerNext = 0;
        bool done = false;
    };
    struct Invocation {
        Component* target;
        std::string name;
        double due;
        float repeat;
        bool cancelled = false;
        bool taken = false; ///< A one-off call that is due and runs in this frame's pass, unless cancelled.
        std::uint64_t id = 0;
    };
    /// Visits the calls in `list` of `target` that are neither cancelled nor run, in id order; `visit`
    /// returns false to stop.
    template <class List, class Visit>
    static void eachPendingOf(List& list, const Component& target, Visit visit);
    /// The not yet cancelled call with this id, or nullptr.
    Invocation* pendingCall(std::uint64_t id);
    /// The entry with this id still in `list` (ended or not), or nullptr.
    template <class List> static auto listed(List& list, std::uint64_t id) -> decltype(&list.front());
    Entry* listed(std::uint64_t id);
    void resume(Entry& e);
    void finish(Entry& e);
    void endOwnedBy(const Component& owner);
    void compact();
    bool ready(const Entry& e, bool fixedPass) const;
    void resumeReady(bool fixedPass);
    void wake(std::size_t index);

    std::vector<Entry> entries;
    std::vector<Invocation> invocations;
    std::vector<std::uint64_t> dueCalls; ///< Ids of the calls due in this frame's pass, in id order.
    std::uint64_t nextId = 1;
    std::uint64_t nextInvocationId = 1;
    int walking = 0;
    bool needsCompact = false; ///< Something ended or was cancelled since the last compaction.
};

} // namespace reef
