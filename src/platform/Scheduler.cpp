#include "platform/Scheduler.hpp"

#include "platform/Component.hpp"
#include "platform/Log.hpp"
#include "platform/TypeInfo.hpp"

#include <algorithm>

namespace reef {

namespace {
// Deadlines that land on a frame boundary count as reached despite float steps.
constexpr double timeEpsilon = 1e-5;
} // namespace

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::Seconds;
    p.wakeTime = p.scheduler->now + seconds;
    p.waitFrame = p.scheduler->frame;
}

void WaitForFixedStep::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::FixedStep;
    p.waitFixed = p.scheduler->fixedSteps;
}

void WaitForFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::Frame;
    p.waitFrame = p.scheduler->frame;
}

bool WaitForRoutine::await_ready() const noexcept {
    return id == 0;
}

void WaitForRoutine::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::Routine;
    p.childId = id;
}

Scheduler::~Scheduler() {
    clear();
}

std::uint64_t Scheduler::start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h)
        return 0;
    h.promise().scheduler = this;
    std::uint64_t id = nextId++;
    entries.push_back(Entry{h, &owner, id});
    ++owner.routineCount;
    owner.lastRoutineId = id;
    ++walking;
    // Eager first step: run up to the first wait inside the caller's step.
    Entry copy = entries.back();
    // A routine that ends in its first step is marked done in the list by finish().
    resume(copy);
    --walking;
    compact();
    return copy.done ? 0 : id;
}

void Scheduler::resume(Entry& e) {
    if (e.done)
        return;
    e.handle.resume();
    auto& p = e.handle.promise();
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& ex) {
            Log::write(std::string("Routine ended by an error: ") + ex.what());
        } catch (...) {
            Log::write("Routine ended by an error");
        }
        p.error = nullptr;
        finish(e);
        return;
    }
    if (e.handle.done())
        finish(e);
}

void Scheduler::finish(Entry& e) {
    if (e.done)
        return;
    e.done = true;
    needsCompact = true;
    if (e.owner && e.owner->routineCount > 0)
        --e.owner->routineCount;
    e.owner = nullptr;
    // The entry in the list may be a different copy; mark that one too. Ids grow in list order.
    auto it = std::lower_bound(entries.begin(), entries.end(), e.id,
                               [](const Entry& x, std::uint64_t id) { return x.id < id; });
    if (it != entries.end() && it->id == e.id) {
        it->done = true;
        it->owner = nullptr;
    }
}

bool Scheduler::isRunning(std::uint64_t id) const {
    auto it = std::lower_bound(entries.begin(), entries.end(), id,
                               [](const Entry& x, std::uint64_t want) { return x.id < want; });
    return it != entries.end() && it->id == id && !it->done;
}

void Scheduler::stopOwnedBy(const Component& owner, bool freeNow) {
    if (owner.routineCount == 0)
        return;
    endOwnedBy(owner);
    if (freeNow)
        compact();
}

void Scheduler::endOwnedBy(const Component& owner) {
    // Most owners run one routine, their latest: found by its id, so that ending a board of copies in
    // their entrance does not walk every routine once per copy.
    if (owner.routineCount == 1) {
        auto it = std::lower_bound(entries.begin(), entries.end(), owner.lastRoutineId,
                                   [](const Entry& x, std::uint64_t want) { return x.id < want; });
        if (it != entries.end() && it->id == owner.lastRoutineId && !it->done && it->owner == &owner) {
            finish(*it);
            return;
        }
    }
    for (auto& e : entries)
        if (!e.done && e.owner == &owner)
            finish(e);
}

void Scheduler::stop(std::uint64_t id) {
    auto it = std::lower_bound(entries.begin(), entries.end(), id,
                               [](const Entry& x, std::uint64_t want) { return x.id < want; });
    if (it != entries.end() && it->id == id && !it->done)
        finish(*it);
    compact();
}

void Scheduler::clear() {
    for (auto& e : entries) {
        if (!e.done && e.owner && e.owner->routineCount > 0)
            --e.owner->routineCount;
        e.done = true;
    }
    invocations.clear();
    needsCompact = true;
    compact();
}

void Scheduler::collect() {
    compact();
}

void Scheduler::compact() {
    // Frames are destroyed only between steps, never while a routine runs.
    if (walking > 0 || !needsCompact)
        return;
    needsCompact = false;
    auto it = std::remove_if(entries.begin(), entries.end(), [](Entry& e) {
        if (e.done) {
            e.handle.destroy();
            return true;
        }
        return false;
    });
    entries.erase(it, entries.end());
    invocations.erase(std::remove_if(invocations.begin(), invocations.end(),
                                     [](const Invocation& i) { return i.cancelled; }),
                      invocations.end());
}

bool Scheduler::ready(const Entry& e, bool fixedPass) const {
    const auto& p = e.handle.promise();
    switch (p.wait) {
    case WaitKind::Seconds:
        return !fixedPass && frame > p.waitFrame && now + timeEpsilon >= p.wakeTime;
    case WaitKind::FixedStep:
        return fixedPass && fixedSteps > p.waitFixed;
    case WaitKind::Frame:
        return !fixedPass && frame > p.waitFrame;
    case WaitKind::Routine:
        return !fixedPass && !isRunning(p.childId);
    case WaitKind::None:
        return !fixedPass;
    }
    return false;
}

// Goes on with the routine at `index`; the entry is copied because starting another routine may move
// the list.
void Scheduler::wake(std::size_t index) {
    Entry e = entries[index];
    e.handle.promise().wait = WaitKind::None;
    resume(e);
}

// One pass over the routines there were when it began: routines started in it wait for the next pass.
void Scheduler::resumeReady(bool fixedPass) {
    std::size_t n = entries.size();
    for (std::size_t i = 0; i < n; ++i)
        if (!entries[i].done && ready(entries[i], fixedPass))
            wake(i);
}

void Scheduler::afterFixedStep() {
    if (!entries.empty()) {
        ++walking;
        resumeReady(true);
        --walking;
    }
    compact();
}

void Scheduler::afterFrame() {
    // Most frames of a board have nothing waiting and nothing due.
    if (entries.empty() && invocations.empty())
        return;
    ++walking;
    resumeReady(false);
    // A routine that waits for another goes on in the frame in which that one ends, even when it ended
    // later in this pass.
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].done || entries[i].handle.promise().wait != WaitKind::Routine ||
                !ready(entries[i], false))
                continue;
            wake(i);
            again = true;
        }
    }
    --walking;

    // A one-off call hands its name over; a repeating one keeps it and is looked up by id, so that a
    // frame of due calls copies no strings.
    dueCalls.clear();
    for (auto& inv : invocations) {
        if (!inv.cancelled && now + timeEpsilon >= inv.due) {
            Invocation call{inv.target, {}, inv.due, inv.repeat, false, inv.id};
            if (inv.repeat > 0) {
                inv.due += inv.repeat;
            } else {
                call.name = std::move(inv.name);
                inv.cancelled = true;
                needsCompact = true;
            }
            dueCalls.push_back(std::move(call));
        }
    }
    compact();
    for (const auto& call : dueCalls) {
        // A call cancelled by an earlier one in this pass does not run.
        if (!call.target)
            continue;
        const std::string* name = &call.name;
        if (call.repeat > 0) {
            auto it = std::find_if(invocations.begin(), invocations.end(),
                                   [&](const Invocation& i) { return i.id == call.id && !i.cancelled; });
            if (it == invocations.end())
                continue;
            name = &it->name;
        }
        // The operation may add delayed calls (moving `invocations`), so the name is not used after it.
        if (const MessageEntry* m = call.target->type().message(*name))
            m->invoke(*call.target, {});
        else
            Log::write("Trying to Invoke method: " + std::string(call.target->type().name) + "." + *name +
                       " couldn't be called.");
    }
    dueCalls.clear();
}

void Scheduler::invoke(Component& target, std::string name, float delay, float repeat) {
    target.invoked = true;
    invocations.push_back(
        Invocation{&target, std::move(name), now + delay, repeat, false, nextInvocationId++});
}

void Scheduler::cancelInvoke(const Component& target, const std::string& name) {
    for (auto& i : invocations)
        if (i.target == &target && (name.empty() || i.name == name)) {
            i.cancelled = true;
            needsCompact = true;
        }
    for (auto& d : dueCalls)
        if (d.target == &target && (name.empty() || d.name == name))
            d.target = nullptr;
}

bool Scheduler::isInvoking(const Component& target, const std::string& name) const {
    return std::any_of(invocations.begin(), invocations.end(), [&](const Invocation& i) {
        return !i.cancelled && i.target == &target && (name.empty() || i.name == name);
    });
}

void Scheduler::forget(const Component& target) {
    cancelInvoke(target);
}

} // namespace reef
