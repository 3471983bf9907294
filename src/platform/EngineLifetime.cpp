#include "platform/Engine.hpp"

#include "platform/Canvas.hpp"
#include "platform/Check.hpp"
#include "platform/CircleCollider2D.hpp"
#include "platform/Reflector.hpp"
#include "platform/Rigidbody2D.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <variant>

namespace reef {

namespace {
// Re-points references to objects of the original tree at their copies.
class RemapRefs : public Reflector {
public:
    explicit RemapRefs(const std::vector<std::pair<const SceneObject*, SceneObject*>>& m) : map(m) {}
    void field(std::string_view, FieldPtr ptr) override {
        std::visit(
            [&](auto* p) {
                using T = std::remove_pointer_t<decltype(p)>;
                if constexpr (std::is_same_v<T, ObjectRef>) {
                    remap(*p);
                } else if constexpr (std::is_same_v<T, std::vector<ObjectRef>>) {
                    for (auto& r : *p)
                        remap(r);
                } else if constexpr (std::is_same_v<T, std::vector<Binding>>) {
                    for (auto& b : *p) {
                        remap(b.target);
                        if (auto* r = std::get_if<ObjectRef>(&b.arg))
                            remap(*r);
                    }
                } else if constexpr (std::is_same_v<T, RecordListBase>) {
                    for (std::size_t i = 0; i < p->recordCount(); ++i)
                        p->reflectRecord(i, *this);
                }
            },
            ptr);
    }
    void remap(ObjectRef& r) const {
        SceneObject* o = r.get();
        if (!o)
            return;
        for (const auto& [from, to] : map)
            if (from == o) {
                r = ObjectRef(to);
                return;
            }
    }

private:
    const std::vector<std::pair<const SceneObject*, SceneObject*>>& map;
};

// Finds where a type keeps references to objects: plain ObjectRef fields of its own are re-pointed by
// their offsets; references in containers, in records or outside the component itself need the walk.
class RefLayoutFinder : public Reflector {
public:
    RefLayoutFinder(const Component& c, std::size_t size)
        : base(reinterpret_cast<std::uintptr_t>(&c)),
          whole(reinterpret_cast<std::uintptr_t>(dynamic_cast<const void*>(&c))), size(size) {}
    TypeInfo::RefLayout layout{TypeInfo::RefLayout::none};
    void field(std::string_view, FieldPtr ptr) override {
        if (layout.kind == TypeInfo::RefLayout::walk)
            return;
        if (ObjectRef* const* r = std::get_if<ObjectRef*>(&ptr)) {
            const auto at = reinterpret_cast<std::uintptr_t>(*r);
            if (at >= whole && at + sizeof(ObjectRef) <= whole + size &&
                layout.count < TypeInfo::RefLayout::most) {
                layout.at[layout.count++] = static_cast<std::int32_t>(static_cast<std::intptr_t>(at) -
                                                                      static_cast<std::intptr_t>(base));
                layout.kind = TypeInfo::RefLayout::plain;
            } else {
                layout.kind = TypeInfo::RefLayout::walk;
            }
        } else if (std::holds_alternative<std::vector<ObjectRef>*>(ptr) ||
                   std::holds_alternative<std::vector<Binding>*>(ptr) ||
                   std::holds_alternative<RecordListBase*>(ptr)) {
            layout.kind = TypeInfo::RefLayout::walk;
        }
    }

private:
    std::uintptr_t base, whole;
    std::size_t size;
};

// Re-points a copied component's references. Most of a copy's components (sprites, press areas) have none,
// and most behaviours keep theirs in plain fields: the reflective walk is for the rest.
void repoint(Component& c, const TypeInfo& t, RemapRefs& remap) {
    TypeInfo::RefLayout& refs = t.refs;
    // A copy comes from its type's own clone(), so it is of exactly the type whose record said "none".
    if (refs.kind == TypeInfo::RefLayout::none)
        return;
    const bool exact = t.isExactly(c);
    if (refs.kind == TypeInfo::RefLayout::unknown) {
        RefLayoutFinder finder(c, t.size);
        c.reflect(finder);
        // Only a component of exactly the type may speak for it; a derived one is walked, this time too.
        if (!exact) {
            if (finder.layout.kind != TypeInfo::RefLayout::none)
                c.reflect(remap);
            return;
        }
        refs = finder.layout;
    }
    if (refs.kind == TypeInfo::RefLayout::plain && exact) {
        char* at = reinterpret_cast<char*>(&c);
        for (int i = 0; i < refs.count; ++i)
            remap.remap(*reinterpret_cast<ObjectRef*>(at + refs.at[i]));
    } else if (refs.kind != TypeInfo::RefLayout::none) {
        c.reflect(remap);
    }
}

// Lends a kept buffer to a walk that may run callbacks; a callback that needs one too gets a fresh one, and
// the larger goes back.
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
// Visits `root` and every object under it that this batch has not destroyed yet, on the kept stack (`visit`
// runs no callbacks); a lone object, a board's usual copy, needs no stack.
template <class Visit>
void walkUndestroyed(std::vector<SceneObject*>& stack, SceneObject* root, Visit visit) {
    if (root->childCount() == 0) {
        visit(root);
        return;
    }
    stack.clear();
    stack.push_back(root);
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        visit(o);
        for (SceneObject* ch : o->children())
            if (!ch->isGone())
                stack.push_back(ch);
    }
}
} // namespace

// --- objects ---

SceneObject* Engine::createObject(std::string name, SceneObject* parent) {
    auto* o = new SceneObject(this, std::move(name));
    if (parent) {
        o->parentObject = parent;
        parent->childList.push_back(o);
    } else {
        sceneRoots.push_back(o);
    }
    o->inWorld = true;
    refreshActivation(*o, parent ? parent->hierarchyActive : true);
    return o;
}

SceneObject* Engine::adopt(std::unique_ptr<SceneObject> root) {
    SceneObject* r = root.release();
    sceneRoots.push_back(r);
    enterWorld(r);
    return r;
}

void Engine::enterWorld(SceneObject* root) {
    // No callback runs in this walk, so the kept stack serves it.
    std::vector<SceneObject*>& stack = treeStack;
    stack.clear();
    stack.push_back(root);
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->inWorld = true;
        o->hierarchyActive = false;
        for (SceneObject* c : o->childList)
            stack.push_back(c);
    }
    refreshActivation(*root, root->parentObject ? root->parentObject->hierarchyActive : true);
}

SceneObject* Engine::cloneTree(const SceneObject& from,
                               std::vector<std::pair<const SceneObject*, SceneObject*>>& map,
                               std::string_view suffix) {
    auto* copy = new SceneObject(this, from, suffix);
    map.emplace_back(&from, copy);
    // Not in the world yet: its components join the lists when the whole copy enters it.
    copy->componentList.reserve(from.componentList.size());
    for (const auto& c : from.componentList) {
        std::unique_ptr<Component> cc = c->clone();
        cc->owner = copy;
        copy->componentList.push_back(std::move(cc));
    }
    copy->childList.reserve(from.childList.size());
    for (SceneObject* child : from.childList) {
        SceneObject* cc = cloneTree(*child, map, {});
        cc->parentObject = copy;
        copy->childList.push_back(cc);
    }
    return copy;
}

SceneObject* Engine::copyTree(const SceneObject& original, SceneObject* parent) {
    // Copying runs no callbacks, so one kept map serves every copy.
    std::vector<std::pair<const SceneObject*, SceneObject*>>& map = copyMap;
    map.clear();
    SceneObject* copy = cloneTree(original, map, "(Clone)");
    RemapRefs remap(map);
    // Each component's type record is read once here, for the re-pointing and for entering the world.
    std::vector<CopiedComponent>& parts = copiedParts;
    parts.clear();
    for (auto& [from, to] : map)
        for (const auto& c : to->components()) {
            const TypeInfo& t = c->type();
            repoint(*c, t, remap);
            parts.push_back({c.get(), &t});
        }
    if (parent) {
        copy->parentObject = parent;
        parent->childList.push_back(copy);
    } else {
        sceneRoots.push_back(copy);
    }
    return copy;
}

void Engine::enterWorldCopied() {
    // The copy's objects are listed parent before child, none in the world yet: one pass gives each its
    // active state, and what comes on is what refreshing the tree from its root would gather, in its order.
    for (const auto& [from, o] : copyMap) {
        o->inWorld = true;
        o->hierarchyActive = o->selfActive && (o->parentObject ? o->parentObject->hierarchyActive : true);
    }
    Borrowed<CopiedComponent> enabled(copiedParts, true);
    enabled.list.erase(std::remove_if(enabled.list.begin(), enabled.list.end(),
                                      [](const CopiedComponent& p) {
                                          return !p.component->owner->hierarchyActive ||
                                                 !p.component->enabledFlag;
                                      }),
                       enabled.list.end());
    // As applyActivation does for what comes on: every creation callback first, then the enable callbacks.
    // A copy is made by its type's own clone(), so its record tells which callbacks it has.
    presses.layoutChanged();
    for (const auto& [c, t] : enabled.list) {
        if (!c->awoken && c->owner->activeInHierarchy()) {
            c->awoken = true;
            if (t->hasAwake)
                c->awake();
        }
    }
    for (const auto& [c, t] : enabled.list) {
        if (c->live || !c->enabledFlag || !c->owner->activeInHierarchy() || c->owner->destroyPending)
            continue;
        c->live = true;
        lists.addLive(c, *t);
        if (t->hasOnEnable)
            c->onEnable();
    }
}

SceneObject* Engine::instantiate(const SceneObject& original, SceneObject* parent) {
    SceneObject* copy = copyTree(original, parent);
    enterWorldCopied();
    return copy;
}

SceneObject* Engine::instantiate(TemplateRef t, Vec3 position, Vec3 eulerAngles, SceneObject* parent) {
    if (!t.proto)
        return nullptr;
    SceneObject* copy = copyTree(*t.proto, parent);
    // Placed before it enters the world, so that its creation callbacks see where it stands.
    if (parent) {
        copy->transform.setPosition(position);
        copy->transform.setEulerAngles(eulerAngles);
    } else {
        // A root's world pose is its local one.
        copy->transform.setLocalPosition(position);
        copy->transform.setLocalEulerAngles(eulerAngles);
    }
    enterWorldCopied();
    return copy;
}

void Engine::reparent(SceneObject& child, SceneObject* parent) {
    // A destroyed object, or one moved under it, would outlive the sweep in a list.
    if (child.gone || (parent && parent->gone))
        return;
    presses.layoutChanged();
    auto removeFrom = [&](auto& list) {
        auto it = std::find(list.begin(), list.end(), &child);
        if (it != list.end())
            list.erase(it);
    };
    if (child.parentObject)
        removeFrom(child.parentObject->childList);
    else if (child.survivor)
        removeFrom(survivorRoots);
    else
        removeFrom(sceneRoots);
    child.parentObject = parent;
    lists.bodies.reparented(child);
    if (parent) {
        parent->childList.push_back(&child);
        child.survivor = false;
    } else if (child.inWorld) {
        sceneRoots.push_back(&child);
    }
    if (!child.inWorld)
        return;
    refreshActivation(child, parent ? parent->hierarchyActive : true);
}

void Engine::destroy(SceneObject* object, float delay) {
    if (!object || object->templateProto)
        return;
    if (delay <= 0) {
        object->destroyPending = true;
        destroyQueue.push_back(ObjectRef(object));
    } else {
        delayedDestroys.push_back({ObjectRef(object), clock.time + delay});
        nextDelayedDue = std::min(nextDelayedDue, clock.time + delay);
    }
}

void Engine::destroy(Component* component) {
    // Queued once: the end of the frame frees it, and a second entry would point at freed memory.
    if (component && std::find(componentDestroyQueue.begin(), componentDestroyQueue.end(), component) ==
                         componentDestroyQueue.end())
        componentDestroyQueue.push_back(component);
}

void Engine::dontDestroyOnLoad(SceneObject* object) {
    if (!object)
        return;
    SceneObject* root = object;
    while (root->parentObject)
        root = root->parentObject;
    if (root->survivor)
        return;
    presses.layoutChanged();
    auto it = std::find(sceneRoots.begin(), sceneRoots.end(), root);
    if (it != sceneRoots.end())
        sceneRoots.erase(it);
    root->survivor = true;
    survivorRoots.push_back(root);
}

// --- activation ---

void Engine::applyActivation(std::vector<Component*>& enabled, std::vector<Component*>& disabled) {
    presses.layoutChanged();
    for (Component* c : disabled) {
        if (!c->live)
            continue;
        c->live = false;
        lists.removeLive(c);
        if (!c->owner->activeInHierarchy())
            routines.stopOwnedBy(*c);
        c->onDisable();
    }
    // Creation callbacks of the whole batch first, in hierarchy order, then the enable callbacks.
    for (Component* c : enabled) {
        if (!c->awoken && c->owner->activeInHierarchy()) {
            c->awoken = true;
            c->awake();
        }
    }
    for (Component* c : enabled) {
        if (c->live || !c->enabledFlag || !c->owner->activeInHierarchy() || c->owner->destroyPending)
            continue;
        c->live = true;
        lists.addLive(c);
        c->onEnable();
    }
}

void Engine::refreshActivation(SceneObject& o, bool parentActive) {
    Borrowed<Component*> enabled(spareComponents), disabled(spareDisabled);
    o.refreshActive(parentActive, enabled.list, disabled.list);
    applyActivation(enabled.list, disabled.list);
}

void Engine::switchComponent(Component& c, bool on) {
    Borrowed<Component*> enabled(spareComponents), disabled(spareDisabled);
    if (on)
        enabled.list.push_back(&c);
    else if (c.live)
        disabled.list.push_back(&c);
    applyActivation(enabled.list, disabled.list);
}

void Engine::componentAdded(Component& c) {
    presses.layoutChanged();
    if (!c.owner->activeInHierarchy())
        return;
    std::vector<Component*> enabled{&c}, disabled;
    applyActivation(enabled, disabled);
}

void Engine::registerBody(Rigidbody2D* body) {
    lists.addBody(body);
}
void Engine::unregisterBody(Rigidbody2D* body) {
    lists.removeBody(body);
}
void Engine::registerCamera(Camera* camera) {
    // The main camera decides which press areas its zoom moves.
    presses.layoutChanged();
    lists.addCamera(camera);
}
void Engine::unregisterCamera(Camera* camera) {
    presses.layoutChanged();
    lists.removeCamera(camera);
}
void Engine::registerCanvas(Canvas* canvas) {
    presses.layoutChanged();
    lists.addCanvas(canvas);
}
void Engine::unregisterCanvas(Canvas* canvas) {
    presses.layoutChanged();
    lists.removeCanvas(canvas);
}
void Engine::registerArea(CircleCollider2D* area) {
    presses.layoutChanged();
    lists.addArea(area);
}
void Engine::unregisterArea(CircleCollider2D* area) {
    presses.layoutChanged();
    lists.removeArea(area);
}

// --- destruction ---

void Engine::destroyNow(SceneObject* object) {
    presses.layoutChanged();
    Borrowed<Component*> borrowed(spareComponents);
    std::vector<Component*>& all = borrowed.list;
    // A child destroyed earlier in this batch has had its callbacks.
    walkUndestroyed(treeStack, object, [&](SceneObject* o) {
        for (auto& c : o->componentList)
            all.push_back(c.get());
    });
    // Every component of the tree is switched off before any is destroyed.
    for (Component* c : all)
        switchOff(*c);
    // Routines end here and their frames go in sweep(), once for the whole batch.
    for (Component* c : all) {
        endComponent(*c, false);
        // Freed in sweep(): an entry left in the queue (even one that onDestroy just made) would outlive it.
        if (!componentDestroyQueue.empty())
            componentDestroyQueue.erase(
                std::remove(componentDestroyQueue.begin(), componentDestroyQueue.end(), c),
                componentDestroyQueue.end());
    }
    retire(object);
}

void Engine::retire(SceneObject* object) {
    // Hidden at once (handles read as gone, walks and lookups pass it by) and removed in sweep(): erasing
    // each of a board's copies from its parent's list would move the rest of the list every time.
    auto hide = [](SceneObject* o) {
        o->gone = true;
        o->hierarchyActive = false;
        if (o->slot) {
            ObjectRef::releaseSlot(o->slot);
            o->slot = 0;
        }
    };
    walkUndestroyed(treeStack, object, hide);
    object->sweptAlone = true;
    doomed.push_back(object);
    if (SceneObject* p = object->parentObject) {
        if (!p->sweepChildren) {
            p->sweepChildren = true;
            sweepParents.push_back(p);
        }
    } else {
        sweepRoots = true;
    }
}

void Engine::sweep() {
    // Routine frames first: their locals may still point into the behaviours they belonged to.
    routines.collect();
    // Whatever was destroyed is listed here (retire() marks its parent's list or the roots with it).
    if (doomed.empty())
        return;
    // Only what is freed on its own leaves its list: the rest of a destroyed tree goes with its root.
    auto freedAlone = [](const SceneObject* o) { return o->sweptAlone; };
    for (SceneObject* p : sweepParents) {
        p->childList.erase(std::remove_if(p->childList.begin(), p->childList.end(), freedAlone),
                           p->childList.end());
        p->sweepChildren = false;
    }
    sweepParents.clear();
    if (sweepRoots) {
        sceneRoots.erase(std::remove_if(sceneRoots.begin(), sceneRoots.end(), freedAlone), sceneRoots.end());
        survivorRoots.erase(std::remove_if(survivorRoots.begin(), survivorRoots.end(), freedAlone),
                            survivorRoots.end());
        sweepRoots = false;
    }
    // Each one's own children went with it; none is listed anywhere any more.
    for (SceneObject* o : doomed)
        delete o;
    doomed.clear();
}

void Engine::switchOff(Component& c) {
    if (c.live) {
        c.live = false;
        lists.removeLive(&c);
        c.onDisable();
    }
}

void Engine::endComponent(Component& c, bool freeFramesNow) {
    // Most components never start a routine or ask for a delayed call: the scheduler hears only of those
    // that did.
    auto endScheduled = [&] {
        if (c.routineCount != 0)
            routines.stopOwnedBy(c, freeFramesNow);
        if (c.invoked)
            routines.forget(c);
    };
    endScheduled();
    if (c.awoken)
        c.onDestroy();
    // onDestroy may have started something; it ends with the component.
    endScheduled();
    // Only a live component is in the lists (onDestroy may have switched it on again).
    if (c.live) {
        c.live = false;
        lists.removeLive(&c);
    }
}

void Engine::runDestroys() {
    // One pass: due ones join the queue, and those whose object is gone leave the list.
    if (clock.time + 1e-5 >= nextDelayedDue || delayedDestroys.size() > 2 * delayedAtLastWalk + 64) {
        std::size_t kept = 0;
        nextDelayedDue = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < delayedDestroys.size(); ++i) {
            DelayedDestroy& d = delayedDestroys[i];
            if (!d.object)
                continue;
            if (clock.time + 1e-5 >= d.due) {
                destroyQueue.push_back(d.object);
                continue;
            }
            nextDelayedDue = std::min(nextDelayedDue, d.due);
            if (kept != i)
                delayedDestroys[kept] = d;
            ++kept;
        }
        delayedDestroys.resize(kept);
        delayedAtLastWalk = kept;
    }
    // The queues are swapped into kept buffers, so a quiet frame allocates nothing (and skips them).
    if (!componentDestroyQueue.empty()) {
        dyingComponents.clear();
        dyingComponents.swap(componentDestroyQueue);
        for (Component* c : dyingComponents) {
            SceneObject* o = c->owner;
            auto& list = o->componentList;
            auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
            if (it == list.end())
                continue;
            presses.layoutChanged();
            switchOff(*c);
            endComponent(*c);
            o->componentList.erase(
                std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }));
        }
        dyingComponents.clear();
    }
    if (!destroyQueue.empty()) {
        dyingObjects.clear();
        dyingObjects.swap(destroyQueue);
        for (ObjectRef& r : dyingObjects)
            if (SceneObject* o = r.get())
                destroyNow(o);
        dyingObjects.clear();
    }
    sweep();
}

void Engine::clear() {
    REEF_CHECK(
        updateWalkDepth == 0,
        "The engine is busy running updates, clear() failed. Use loadScene(), which takes effect at the "
        "start of the next frame.");
    pendingScene.reset();
    std::vector<SceneObject*> all = roots();
    for (SceneObject* r : all)
        destroyNow(r);
    sweep();
    sceneRoots.clear();
    survivorRoots.clear();
    routines.clear();
    lists.clear();
    destroyQueue.clear();
    delayedDestroys.clear();
    nextDelayedDue = std::numeric_limits<double>::infinity();
    delayedAtLastWalk = 0;
    componentDestroyQueue.clear();
    hostInbox.clear();
    presses.clear();
    sceneName.clear();
}

} // namespace reef
