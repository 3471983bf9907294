#include "platform/Engine.hpp"

#include "platform/Borrowed.hpp"
#include "platform/Canvas.hpp"
#include "platform/Check.hpp"
#include "platform/CircleCollider2D.hpp"
#include "platform/Rigidbody2D.hpp"

#include <algorithm>
#include <limits>

namespace reef {

namespace {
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
    attach(o, parent);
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

void Engine::reparent(SceneObject& child, SceneObject* parent) {
    // A destroyed object, or one moved under it, would outlive the sweep in a list.
    if (child.gone || (parent && parent->gone))
        return;
    presses.layoutChanged();
    child.treeChanged();
    if (child.parentObject)
        child.parentObject->treeChanged();
    if (parent)
        parent->treeChanged();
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
        parent->childList.emplace_back(&child);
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
    if (!component || component->destroyQueued)
        return;
    component->destroyQueued = true;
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
    // Routines end here and their frames go in sweep(), once for the whole batch (which also takes the
    // tree's components out of the destroy queue).
    for (Component* c : all)
        endComponent(*c, false);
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
    // A component queued on its own (even by an onDestroy of this batch) goes with its object: its entry
    // would outlive it. One pass for the batch, not a search per component.
    if (!componentDestroyQueue.empty())
        componentDestroyQueue.erase(std::remove_if(componentDestroyQueue.begin(), componentDestroyQueue.end(),
                                                   [](const Component* c) { return c->owner->gone; }),
                                    componentDestroyQueue.end());
    // Only what is freed on its own leaves its list: the rest of a destroyed tree goes with its root.
    auto freedAlone = [](const SceneObject* o) { return o->sweptAlone; };
    for (SceneObject* p : sweepParents) {
        p->treeChanged();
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
        if (!c.ledgerIndex)
            return;
        if (c.ledger().routineCount != 0)
            routines.stopOwnedBy(c, freeFramesNow);
        if (c.ledger().invokeCount != 0)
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
    ++destroyWalkDepth;
    if (!componentDestroyQueue.empty()) {
        dyingComponents.clear();
        dyingComponents.swap(componentDestroyQueue);
        for (Component* c : dyingComponents) {
            SceneObject* o = c->owner;
            auto& list = o->componentList;
            auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
            if (it == list.end()) {
                c->destroyQueued = false;
                continue;
            }
            presses.layoutChanged();
            o->treeChanged();
            switchOff(*c);
            // Its routines' frames are freed after the loop, in one pass for all, and it after them.
            endComponent(*c, false);
            auto at = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
            endedComponents.push_back(std::move(*at));
            o->componentList.erase(at);
        }
        dyingComponents.clear();
        routines.collect();
        endedComponents.clear();
    }
    if (!destroyQueue.empty()) {
        dyingObjects.clear();
        dyingObjects.swap(destroyQueue);
        for (ObjectRef& r : dyingObjects)
            if (SceneObject* o = r.get())
                destroyNow(o);
        dyingObjects.clear();
    }
    --destroyWalkDepth;
    sweep();
}

void Engine::clear() {
    REEF_CHECK(!busyWalking(),
               "The engine is busy running updates or destroying objects, clear() failed. Use loadScene(), "
               "which takes effect at the start of the next frame.");
    pendingScene.reset();
    std::vector<SceneObject*> all = roots();
    ++destroyWalkDepth;
    for (SceneObject* r : all)
        destroyNow(r);
    --destroyWalkDepth;
    sweep();
    sceneRoots.clear();
    survivorRoots.clear();
    routines.clear();
    lists.clear();
    destroyQueue.clear();
    delayedDestroys.clear();
    nextDelayedDue = std::numeric_limits<double>::infinity();
    delayedAtLastWalk = 0;
    // Only what outlives every scene is left (a template's part): it may be queued again.
    for (Component* c : componentDestroyQueue)
        c->destroyQueued = false;
    componentDestroyQueue.clear();
    hostInbox.clear();
    presses.clear();
    sceneName.clear();
}

} // namespace reef
