#include "platform/FrameLists.hpp"

#include "platform/CircleCollider2D.hpp"
#include "platform/Component.hpp"
#include "platform/Rigidbody2D.hpp"

#include <algorithm>

namespace reef {

namespace {
void compactList(std::vector<Component*>& list, std::int32_t Component::*index) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (Component* c = list[i]) {
            c->*index = static_cast<std::int32_t>(out);
            list[out++] = c;
        }
    }
    list.resize(out);
}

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

void FrameLists::addLive(Component* c) {
    const TypeInfo& t = c->type();
    if (t.hasUpdate && c->updateIndex < 0) {
        c->updateIndex = static_cast<std::int32_t>(updateList.size());
        updateList.push_back(c);
    }
    if (t.hasFixedUpdate && c->fixedIndex < 0) {
        c->fixedIndex = static_cast<std::int32_t>(fixedList.size());
        fixedList.push_back(c);
    }
    if (t.hasDrag && c->dragIndex < 0) {
        c->dragIndex = static_cast<std::int32_t>(dragList.size());
        dragList.push_back(c);
    }
    if (!c->started)
        startList.push_back(c);
}

void FrameLists::removeLive(Component* c) {
    dirty = true;
    if (c->updateIndex >= 0) {
        updateList[c->updateIndex] = nullptr;
        c->updateIndex = -1;
    }
    if (c->fixedIndex >= 0) {
        fixedList[c->fixedIndex] = nullptr;
        c->fixedIndex = -1;
    }
    if (c->dragIndex >= 0) {
        dragList[c->dragIndex] = nullptr;
        c->dragIndex = -1;
    }
    if (!c->started)
        std::replace(startList.begin(), startList.end(), c, static_cast<Component*>(nullptr));
}

void FrameLists::addBody(Rigidbody2D* body) {
    enlist(bodies, body, body->bodyIndex);
}
void FrameLists::removeBody(Rigidbody2D* body) {
    if (unlist(bodies, body, body->bodyIndex))
        dirty = true;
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

void FrameLists::compact() {
    if (!dirty)
        return;
    dirty = false;
    compactList(updateList, &Component::updateIndex);
    compactList(fixedList, &Component::fixedIndex);
    compactList(dragList, &Component::dragIndex);
    std::size_t out = 0;
    for (std::size_t i = 0; i < bodies.size(); ++i)
        if (Rigidbody2D* b = bodies[i]) {
            b->bodyIndex = static_cast<std::int32_t>(out);
            bodies[out++] = b;
        }
    bodies.resize(out);
    out = 0;
    for (std::size_t i = 0; i < areas.size(); ++i)
        if (CircleCollider2D* a = areas[i]) {
            a->areaIndex = static_cast<std::int32_t>(out);
            areas[out++] = a;
        }
    areas.resize(out);
}

void FrameLists::clear() {
    updateList.clear();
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
