#include "platform/FrameLists.hpp"

#include "platform/CircleCollider2D.hpp"
#include "platform/Component.hpp"
#include "platform/Rigidbody2D.hpp"

#include <algorithm>

namespace reef {

namespace {
// Lists of bodies and press areas keep each member's index in the member, so leaving costs nothing. A
// copy carries its original's index; only an index that really points back at the member counts.
template <class T> bool listed(const std::vector<T*>& list, const T* member, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size() && list[index] == member;
}
template <class T> void enlist(std::vector<T*>& list, T* member, std::int32_t& index) {
    if (listed(list, member, index))
        return;
    index = static_cast<std::int32_t>(list.size());
    list.push_back(member);
}
template <class T> bool unlist(std::vector<T*>& list, T* member, std::int32_t& index) {
    if (!listed(list, member, index))
        return false;
    list[index] = nullptr;
    index = -1;
    return true;
}
template <class T> void addOnce(std::vector<T*>& list, T* member) {
    if (std::find(list.begin(), list.end(), member) == list.end())
        list.push_back(member);
}
template <class T> void removeAll(std::vector<T*>& list, T* member) {
    list.erase(std::remove(list.begin(), list.end(), member), list.end());
}
} // namespace

void FrameLists::runUpdates() {
    // Only the slots filled before the walk: what an update adds waits for the next frame.
    const std::size_t n = updateList.size();
    for (std::size_t r = 0; r < updateRuns.size(); ++r) {
        const UpdateRun run = updateRuns[r];
        if (run.begin >= n)
            break;
        run.call(updateList, run.begin, std::min(run.end, n));
    }
}

void FrameLists::addLive(Component* c) {
    addLive(c, c->type());
}

void FrameLists::enlistLive(Component* c, const TypeInfo& t) {
    if (t.hasUpdate && c->updateIndex < 0) {
        c->updateIndex = static_cast<std::int32_t>(updateList.size());
        updateList.push_back(c);
        // A type derived from one with a record but without its own is called the virtual way.
        const UpdateFn call = t.isExactly(*c) ? t.updateRun : &Component::updateRunVirtual;
        if (!updateRuns.empty() && updateRuns.back().call == call)
            updateRuns.back().end = updateList.size();
        else
            updateRuns.push_back({call, updateList.size() - 1, updateList.size()});
    }
    if (t.hasFixedUpdate && c->ledger().fixedIndex < 0) {
        c->ledgerToWrite().fixedIndex = static_cast<std::int32_t>(fixedList.size());
        fixedList.push_back(c);
    }
    if (t.hasDrag && c->ledger().dragIndex < 0) {
        c->ledgerToWrite().dragIndex = static_cast<std::int32_t>(dragList.size());
        dragList.push_back(c);
    }
    // A type with only a drag callback has nothing for the start pass either.
    if (!c->started) {
        if (!(t.hasStart || t.hasUpdate || t.hasFixedUpdate)) {
            c->started = true;
        } else if (!waitsForStart(c)) {
            c->startIndex = static_cast<std::int32_t>(startList.size());
            startList.push_back(c);
        }
    }
}

void FrameLists::removeLive(Component* c) {
    dirty = true;
    if (c->updateIndex >= 0) {
        updateList[c->updateIndex] = nullptr;
        c->updateIndex = -1;
    }
    // Only a component with a fixed-step or drag callback has an entry for their slots.
    if (c->ledgerIndex) {
        ComponentLedger::Entry& e = c->ledgerToWrite();
        if (e.fixedIndex >= 0) {
            fixedList[e.fixedIndex] = nullptr;
            e.fixedIndex = -1;
        }
        if (e.dragIndex >= 0) {
            dragList[e.dragIndex] = nullptr;
            e.dragIndex = -1;
        }
    }
    // By its slot: a search of the list for each of a board's copies that goes before its first frame
    // would make emptying the board quadratic.
    if (waitsForStart(c)) {
        startList[static_cast<std::size_t>(c->startIndex)] = nullptr;
        c->startIndex = -1;
    }
}

bool FrameLists::waitsForStart(const Component* c) const {
    return c->startIndex >= 0 && static_cast<std::size_t>(c->startIndex) < startList.size() &&
           startList[static_cast<std::size_t>(c->startIndex)] == c;
}

void FrameLists::dropStarted() {
    std::size_t kept = 0;
    for (Component* c : startList) {
        if (!c)
            continue;
        if (c->started) {
            c->startIndex = -1;
            continue;
        }
        c->startIndex = static_cast<std::int32_t>(kept);
        startList[kept++] = c;
    }
    startList.resize(kept);
}

void FrameLists::addBody(Rigidbody2D* body) {
    bodies.add(*body);
}
void FrameLists::removeBody(Rigidbody2D* body) {
    bodies.remove(*body);
}
void FrameLists::addArea(CircleCollider2D* area) {
    enlist(areas, area, area->areaIndex);
}
void FrameLists::removeArea(CircleCollider2D* area) {
    if (unlist(areas, area, area->areaIndex))
        dirty = true;
}
void FrameLists::addCamera(Camera* camera) {
    addOnce(cameras, camera);
}
void FrameLists::removeCamera(Camera* camera) {
    removeAll(cameras, camera);
}
void FrameLists::addCanvas(Canvas* canvas) {
    addOnce(canvases, canvas);
}
void FrameLists::removeCanvas(Canvas* canvas) {
    removeAll(canvases, canvas);
}

void FrameLists::compactList(std::vector<Component*>& list, std::int32_t ComponentLedger::Entry::*index) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (Component* c = list[i]) {
            c->ledgerToWrite().*index = static_cast<std::int32_t>(out);
            list[out++] = c;
        }
    }
    list.resize(out);
}

void FrameLists::compact() {
    bodies.compact();
    if (!dirty)
        return;
    dirty = false;
    compactUpdates();
    compactList(fixedList, &ComponentLedger::Entry::fixedIndex);
    compactList(dragList, &ComponentLedger::Entry::dragIndex);
    std::size_t out = 0;
    for (std::size_t i = 0; i < areas.size(); ++i)
        if (CircleCollider2D* a = areas[i]) {
            a->areaIndex = static_cast<std::int32_t>(out);
            areas[out++] = a;
        }
    areas.resize(out);
}

void FrameLists::compactUpdates() {
    // Run by run, so that each run keeps its way of being called; runs left next to each other join.
    std::size_t out = 0, kept = 0;
    for (const UpdateRun run : updateRuns) {
        const std::size_t first = out;
        for (std::size_t i = run.begin; i < run.end; ++i)
            if (Component* c = updateList[i]) {
                c->updateIndex = static_cast<std::int32_t>(out);
                updateList[out++] = c;
            }
        if (out == first)
            continue;
        if (kept > 0 && updateRuns[kept - 1].call == run.call)
            updateRuns[kept - 1].end = out;
        else
            updateRuns[kept++] = {run.call, first, out};
    }
    updateRuns.resize(kept);
    updateList.resize(out);
}

void FrameLists::clear() {
    updateList.clear();
    updateRuns.clear();
    fixedList.clear();
    dragList.clear();
    startList.clear();
    bodies.clear();
    areas.clear();
    cameras.clear();
    canvases.clear();
    dirty = false;
}

} // namespace reef
