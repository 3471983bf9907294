#include "platform/Scheduler.hpp"

#include "platform/Check.hpp"
#include "platform/Component.hpp"
#include "platform/Log.hpp"
#include "platform/TypeInfo.hpp"

#include <algorithm>
#include <utility>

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
    ComponentLedger::Entry& tally = owner.ledgerToWrite();
    const std::uint64_t prev = tally.routineCount != 0 ? tally.lastRoutineId : 0;
    if (prev != 0)
        listed(prev)->ownerNext = id;
    entries.push_back(Entry{h, &owner, id, prev});
    ++tally.routineCount;
    tally.lastRoutineId = id;
    ++walking;
    // Eager first step: run up to the first wait inside the caller's step.
    Entry copy = entries.back();
    // A routine that ends in its first step is marked done in the list by finish().
    resume(copy);
    --walking;
    compact();
    return copy.done ? 0 : id;
}

template <class List> auto Scheduler::listed(List& list, std::uint64_t id) -> decltype(&list.front()) {
    // Ids grow in list order.
    auto it = std::lower_bound(list.begin(), list.end(), id,
                               [](const Entry& x, std::uint64_t want) { return x.id < want; });
    return it != list.end() && it->id == id ? &*it : nullptr;
}

Scheduler::Entry* Scheduler::listed(std::uint64_t id) {
    return listed(entries, id);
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
    // `e` may be a copy taken before the routine ran, which may since have ended itself or started another
    // of its owner's: the listed entry holds the owner's links and whether it has already ended.
    const bool inList = !entries.empty() && &e >= &entries.front() && &e <= &entries.back();
    Entry* x = inList ? &e : listed(e.id);
    if (x && !x->done) {
        x->done = true;
        needsCompact = true;
        if (Component* owner = std::exchange(x->owner, nullptr)) {
            ComponentLedger::Entry& tally = owner->ledgerToWrite();
            if (x->ownerPrev != 0)
                listed(x->ownerPrev)->ownerNext = x->ownerNext;
            if (x->ownerNext != 0)
                listed(x->ownerNext)->ownerPrev = x->ownerPrev;
            else
                tally.lastRoutineId = x->ownerPrev;
            --tally.routineCount;
        }
    }
    e.done = true;
    e.owner = nullptr;
}

bool Scheduler::isRunning(std::uint64_t id) const {
    const Entry* x = listed(entries, id);
    return x && !x->done;
}

void Scheduler::stopOwnedBy(const Component& owner, bool freeNow) {
    if (owner.ledger().routineCount == 0)
        return;
    endOwnedBy(owner);
    if (freeNow)
        compact();
}

void Scheduler::endOwnedBy(const Component& owner) {
    // From its latest routine back along its own links, so that ending a board of copies that run a few
    // routines each does not walk every routine once per copy. Ending runs no code of the routine (its
    // frame goes in compact(), in list order), so the order in which they are marked makes no difference.
    while (owner.ledger().routineCount != 0) {
        Entry* x = listed(owner.ledger().lastRoutineId);
        if (!x || x->done || x->owner != &owner)
            break;
        finish(*x);
    }
    REEF_CHECK(owner.ledger().routineCount == 0, "A component's routines were not all found by their links.");
}

void Scheduler::stop(std::uint64_t id) {
    if (Entry* x = listed(id); x && !x->done)
        finish(*x);
    compact();
}

void Scheduler::clear() {
    for (auto& e : entries) {
        if (!e.done && e.owner && e.owner->ledger().routineCount > 0)
            --e.owner->ledgerToWrite().routineCount;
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

    // Due calls are noted by id: a one-off stays listed, taken, until its turn, so that a call cancelled
    // by an earlier one in this pass does not run and a frame of due calls copies no strings.
    dueCalls.clear();
    for (auto& inv : invocations) {
        if (!inv.cancelled && !inv.taken && now + timeEpsilon >= inv.due) {
            if (inv.repeat > 0)
                inv.due += inv.repeat;
            else
                inv.taken = true;
            dueCalls.push_back(inv.id);
        }
    }
    compact();
    for (std::size_t i = 0; i < dueCalls.size(); ++i) {
        Invocation* call = pendingCall(dueCalls[i]);
        if (!call)
            continue;
        Component* target = call->target;
        if (call->taken) {
            call->cancelled = true;
            needsCompact = true;
            --target->ledgerToWrite().invokeCount;
        }
        // The operation may add delayed calls (moving `invocations`), so neither the call nor its name is
        // used after it.
        if (const MessageEntry* m = target->type().message(call->name))
            m->invoke(*target, {});
        else
            Log::write("Trying to Invoke method: " + std::string(target->type().name) + "." + call->name +
                       " couldn't be called.");
    }
    dueCalls.clear();
}

void Scheduler::invoke(Component& target, std::string name, float delay, float repeat) {
    const std::uint64_t id = nextInvocationId++;
    ComponentLedger::Entry& tally = target.ledgerToWrite();
    if (tally.invokeCount++ == 0)
        tally.firstInvokeId = id;
    invocations.push_back(Invocation{&target, std::move(name), now + delay, repeat, false, false, id});
}

template <class List, class Visit>
void Scheduler::eachPendingOf(List& list, const Component& target, Visit visit) {
    // Ids grow in list order and none of the target's pending calls is older than its first: the walk
    // starts there and ends with the last of them.
    const ComponentLedger::Entry& tally = target.ledger();
    std::uint32_t left = tally.invokeCount;
    if (left == 0)
        return;
    auto it = std::lower_bound(list.begin(), list.end(), tally.firstInvokeId,
                               [](const Invocation& x, std::uint64_t id) { return x.id < id; });
    for (; it != list.end() && left > 0; ++it)
        if (it->target == &target && !it->cancelled) {
            --left;
            if (!visit(*it))
                return;
        }
}

Scheduler::Invocation* Scheduler::pendingCall(std::uint64_t id) {
    auto it = std::lower_bound(invocations.begin(), invocations.end(), id,
                               [](const Invocation& x, std::uint64_t want) { return x.id < want; });
    return it != invocations.end() && it->id == id && !it->cancelled ? &*it : nullptr;
}

void Scheduler::cancelInvoke(Component& target, const std::string& name) {
    std::uint32_t cancelled = 0;
    eachPendingOf(invocations, target, [&](Invocation& i) {
        if (name.empty() || i.name == name) {
            i.cancelled = true;
            ++cancelled;
        }
        return true;
    });
    if (cancelled == 0)
        return;
    needsCompact = true;
    target.ledgerToWrite().invokeCount -= cancelled;
}

bool Scheduler::isInvoking(const Component& target, const std::string& name) const {
    bool found = false;
    eachPendingOf(invocations, target, [&](const Invocation& i) {
        found = !i.taken && (name.empty() || i.name == name);
        return !found;
    });
    return found;
}

void Scheduler::forget(Component& target) {
    cancelInvoke(target);
}

} // namespace reef
