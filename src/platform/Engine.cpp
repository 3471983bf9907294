#include "platform/Engine.hpp"

#include "platform/Animation.hpp"
#include "platform/Button.hpp"
#include "platform/Camera.hpp"
#include "platform/Canvas.hpp"
#include "platform/CircleCollider2D.hpp"
#include "platform/EventSystem.hpp"
#include "platform/Image.hpp"
#include "platform/Log.hpp"
#include "platform/Poses.hpp"
#include "platform/Reflector.hpp"
#include "platform/Rigidbody2D.hpp"
#include "platform/Text.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace reef {

namespace {
Engine* runningEngine = nullptr;
constexpr float maxFrameTime = 1.0f / 3.0f;
constexpr int maxFixedStepsPerFrame = 20;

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

private:
    void remap(ObjectRef& r) {
        SceneObject* o = r.get();
        if (!o)
            return;
        for (const auto& [from, to] : map)
            if (from == o) {
                r = ObjectRef(to);
                return;
            }
    }
    const std::vector<std::pair<const SceneObject*, SceneObject*>>& map;
};
} // namespace

SceneObject* findAmong(const std::vector<SceneObject*>& list, std::string_view seg);
SceneObject* findAmong(const std::vector<SceneObject*>& list, std::string_view seg,
                       const std::vector<SceneObject*>* more);

Engine::Engine() {
    runningEngine = this;
}

Engine::~Engine() {
    clear();
    templates.clear();
    if (runningEngine == this)
        runningEngine = nullptr;
}

Engine* Engine::current() {
    return runningEngine;
}

void Engine::setPrefs(PrefsStore* store) {
    prefStore = store ? store : &defaultPrefs;
}
void Engine::setHost(NativeHost* h) {
    nativeHost = h ? h : &defaultHost;
    nativeHost->attach(*this, clock.time);
}
void Engine::setApp(App* a) {
    application = a ? a : &defaultApp;
}

void Engine::callHost(const std::string& method, std::vector<HostArg> args) {
    HostCallRecord record{method, args, false};
    try {
        nativeHost->call(method, args);
    } catch (...) {
        record.failed = true;
        hostCalls.push_back(std::move(record));
        throw;
    }
    hostCalls.push_back(std::move(record));
}

std::vector<HostCallRecord> Engine::takeHostCalls() {
    std::vector<HostCallRecord> out;
    out.swap(hostCalls);
    return out;
}

void Engine::postHostMessage(HostMessage m) {
    hostInbox.push_back(std::move(m));
}

void Engine::setScreenSize(int width, int height) {
    fit = ScreenFit::whole(width, height);
    screenW = fit.width;
    screenH = fit.height;
    dropHitCache();
}

void Engine::setWindowSize(int width, int height) {
    fit = ScreenFit::within(width, height);
    screenW = fit.width;
    screenH = fit.height;
    dropHitCache();
}

Camera* Engine::mainCamera() const {
    // The usual single camera needs no walk of the scene; with several, the hierarchy decides.
    if (cameras.empty())
        return nullptr;
    if (cameras.size() == 1)
        return cameras.front();
    Camera* first = nullptr;
    Camera* tagged = nullptr;
    walkActive([&](SceneObject& o) {
        if (Camera* c = o.get<Camera>(); c && c->enabled()) {
            if (!first)
                first = c;
            if (o.tag == "MainCamera") {
                tagged = c;
                return false;
            }
        }
        return true;
    });
    return tagged ? tagged : first;
}

// --- scenes ---

void Engine::registerScene(SceneEntry entry) {
    for (auto& e : sceneEntries)
        if (e.name == entry.name) {
            e = std::move(entry);
            return;
        }
    sceneEntries.push_back(std::move(entry));
}

bool Engine::loadScene(std::string_view name) {
    for (const auto& e : sceneEntries)
        if (e.name == name) {
            pendingScene = e.name;
            return true;
        }
    Log::write("Scene '" + std::string(name) +
               "' couldn't be loaded because it has not been added to the build list");
    return false;
}

bool Engine::loadScene(int buildIndex) {
    for (const auto& e : sceneEntries)
        if (e.buildIndex == buildIndex) {
            pendingScene = e.name;
            return true;
        }
    Log::write("Scene with build index " + std::to_string(buildIndex) +
               " couldn't be loaded because it has not been added to the build list");
    return false;
}

bool Engine::loadSceneNow(std::string_view name) {
    if (!loadScene(name))
        return false;
    runSceneLoad();
    return sceneName == name;
}

int Engine::activeSceneIndex() const {
    for (const auto& e : sceneEntries)
        if (e.name == sceneName)
            return e.buildIndex;
    return -1;
}

void Engine::runSceneLoad() {
    if (!pendingScene)
        return;
    std::string name = *pendingScene;
    pendingScene.reset();
    const SceneEntry* entry = nullptr;
    for (const auto& e : sceneEntries)
        if (e.name == name)
            entry = &e;
    if (!entry || !sceneSource) {
        Log::write("Scene '" + name + "' has no data");
        return;
    }
    LoadedScene loaded;
    try {
        loaded = sceneSource(*entry);
    } catch (const std::exception& e) {
        // Nothing half-loaded runs: the current scene stays.
        Log::write(e.what());
        return;
    }
    std::vector<SceneObject*> old = sceneRoots;
    for (SceneObject* r : old)
        destroyNow(r);
    sceneRoots.clear();
    sceneName = name;
    std::vector<Component*> enabled, disabled;
    for (auto& root : loaded.roots) {
        SceneObject* r = root.release();
        sceneRoots.push_back(r);
        std::vector<SceneObject*> stack{r};
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            o->inWorld = true;
            for (SceneObject* c : o->childList)
                stack.push_back(c);
        }
        r->hierarchyActive = false;
        r->refreshActive(true, enabled, disabled);
    }
    applyActivation(enabled, disabled);
}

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
    std::vector<Component*> enabled, disabled;
    o->refreshActive(parent ? parent->hierarchyActive : true, enabled, disabled);
    applyActivation(enabled, disabled);
    return o;
}

SceneObject* Engine::adopt(std::unique_ptr<SceneObject> root) {
    SceneObject* r = root.release();
    sceneRoots.push_back(r);
    enterWorld(r, false);
    return r;
}

void Engine::enterWorld(SceneObject* root, bool) {
    // Sized for a usual copy at once rather than grown step by step.
    std::vector<SceneObject*> stack;
    stack.reserve(16);
    stack.push_back(root);
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->inWorld = true;
        o->hierarchyActive = false;
        for (SceneObject* c : o->childList)
            stack.push_back(c);
    }
    std::vector<Component*> enabled, disabled;
    enabled.reserve(32);
    bool parentActive = root->parentObject ? root->parentObject->hierarchyActive : true;
    root->refreshActive(parentActive, enabled, disabled);
    applyActivation(enabled, disabled);
}

SceneObject* Engine::cloneTree(const SceneObject& from,
                               std::vector<std::pair<const SceneObject*, SceneObject*>>& map) {
    auto* copy = new SceneObject(this, from.name);
    copy->tag = from.tag;
    copy->transform.localPosition = from.transform.localPosition;
    copy->transform.localEulerAngles = from.transform.localEulerAngles;
    copy->transform.localScale = from.transform.localScale;
    copy->selfActive = from.selfActive;
    map.emplace_back(&from, copy);
    copy->componentList.reserve(from.componentList.size());
    for (const auto& c : from.componentList)
        copy->addComponent(c->clone());
    copy->childList.reserve(from.childList.size());
    for (SceneObject* child : from.childList) {
        SceneObject* cc = cloneTree(*child, map);
        cc->parentObject = copy;
        copy->childList.push_back(cc);
    }
    return copy;
}

SceneObject* Engine::instantiate(const SceneObject& original, SceneObject* parent) {
    std::vector<std::pair<const SceneObject*, SceneObject*>> map;
    map.reserve(16);
    SceneObject* copy = cloneTree(original, map);
    copy->name += "(Clone)";
    RemapRefs remap(map);
    for (auto& [from, to] : map)
        for (const auto& c : to->components())
            c->reflect(remap);
    if (parent) {
        copy->parentObject = parent;
        parent->childList.push_back(copy);
    } else {
        sceneRoots.push_back(copy);
    }
    enterWorld(copy, false);
    return copy;
}

SceneObject* Engine::instantiate(TemplateRef t, Vec3 position, Vec3 eulerAngles, SceneObject* parent) {
    if (!t.proto)
        return nullptr;
    std::vector<std::pair<const SceneObject*, SceneObject*>> map;
    map.reserve(16);
    SceneObject* copy = cloneTree(*t.proto, map);
    copy->name += "(Clone)";
    RemapRefs remap(map);
    for (auto& [from, to] : map)
        for (const auto& c : to->components())
            c->reflect(remap);
    if (parent) {
        copy->parentObject = parent;
        parent->childList.push_back(copy);
    } else {
        sceneRoots.push_back(copy);
    }
    copy->transform.setPosition(position);
    copy->transform.setEulerAngles(eulerAngles);
    enterWorld(copy, false);
    return copy;
}

void Engine::reparent(SceneObject& child, SceneObject* parent) {
    dropHitCache();
    auto removeFrom = [&](std::vector<SceneObject*>& list) {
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
    if (parent) {
        parent->childList.push_back(&child);
        child.survivor = false;
    } else if (child.inWorld) {
        sceneRoots.push_back(&child);
    }
    if (!child.inWorld)
        return;
    std::vector<Component*> enabled, disabled;
    child.refreshActive(parent ? parent->hierarchyActive : true, enabled, disabled);
    applyActivation(enabled, disabled);
}

void Engine::destroy(SceneObject* object, float delay) {
    if (!object || object->templateProto)
        return;
    if (delay <= 0) {
        object->destroyPending = true;
        destroyQueue.push_back(ObjectRef(object));
    } else {
        delayedDestroys.push_back({ObjectRef(object), clock.time + delay});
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
    dropHitCache();
    auto it = std::find(sceneRoots.begin(), sceneRoots.end(), root);
    if (it != sceneRoots.end())
        sceneRoots.erase(it);
    root->survivor = true;
    survivorRoots.push_back(root);
}

std::vector<SceneObject*> Engine::roots() const {
    std::vector<SceneObject*> all = sceneRoots;
    all.insert(all.end(), survivorRoots.begin(), survivorRoots.end());
    return all;
}

bool Engine::walkFrom(SceneObject& o, const std::function<bool(SceneObject&)>& fn) const {
    if (!o.activeInHierarchy())
        return true;
    if (!fn(o))
        return false;
    for (std::size_t i = 0; i < o.childList.size(); ++i)
        if (!walkFrom(*o.childList[i], fn))
            return false;
    return true;
}

void Engine::walkActive(const std::function<bool(SceneObject&)>& fn) const {
    for (SceneObject* r : sceneRoots)
        if (!walkFrom(*r, fn))
            return;
    for (SceneObject* r : survivorRoots)
        if (!walkFrom(*r, fn))
            return;
}

SceneObject* Engine::find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        SceneObject* o = findByPath(nameOrPath);
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    SceneObject* found = nullptr;
    walkActive([&](SceneObject& o) {
        if (o.name == nameOrPath)
            found = &o;
        return found == nullptr;
    });
    return found;
}

SceneObject* Engine::findWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    walkActive([&](SceneObject& o) {
        if (o.tag == tag)
            found = &o;
        return found == nullptr;
    });
    return found;
}

std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    walkActive([&](SceneObject& o) {
        if (o.tag == tag)
            out.push_back(&o);
        return true;
    });
    return out;
}

SceneObject* Engine::findByPath(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    SceneObject* root = findAmong(sceneRoots, first, &survivorRoots);
    if (!root || slash == std::string_view::npos)
        return root;
    return root->findChild(path.substr(slash + 1));
}

// --- templates ---

void Engine::addTemplate(std::unique_ptr<SceneObject> proto) {
    std::vector<SceneObject*> stack{proto.get()};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->templateProto = true;
        for (SceneObject* c : o->childList)
            stack.push_back(c);
    }
    std::string name = proto->name;
    templates[name] = std::move(proto);
}

TemplateRef Engine::templateNamed(std::string_view name) const {
    auto it = templates.find(name);
    return it == templates.end() ? TemplateRef{} : TemplateRef{it->second.get()};
}

std::vector<std::string> Engine::templateNames() const {
    std::vector<std::string> out;
    for (const auto& [n, t] : templates)
        out.push_back(n);
    return out;
}

// --- activation ---

void Engine::applyActivation(std::vector<Component*>& enabled, std::vector<Component*>& disabled) {
    dropHitCache();
    for (Component* c : disabled) {
        if (!c->live)
            continue;
        c->live = false;
        removeLive(c);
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
        addLive(c);
        c->onEnable();
    }
}

void Engine::componentAdded(Component& c) {
    dropHitCache();
    if (!c.owner->activeInHierarchy())
        return;
    std::vector<Component*> enabled{&c}, disabled;
    applyActivation(enabled, disabled);
}

void Engine::addLive(Component* c) {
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

void Engine::removeLive(Component* c) {
    listsDirty = true;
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

void Engine::compactList(std::vector<Component*>& list, std::int32_t Component::*index) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (Component* c = list[i]) {
            c->*index = static_cast<std::int32_t>(out);
            list[out++] = c;
        }
    }
    list.resize(out);
}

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

void Engine::registerBody(Rigidbody2D* body) {
    enlist(bodies, body, body->bodyIndex);
}
void Engine::unregisterBody(Rigidbody2D* body) {
    if (unlist(bodies, body, body->bodyIndex))
        listsDirty = true;
}
void Engine::registerCamera(Camera* camera) {
    addOnce(cameras, camera);
}
void Engine::unregisterCamera(Camera* camera) {
    removeAll(cameras, camera);
}
void Engine::registerCanvas(Canvas* canvas) {
    dropHitCache();
    addOnce(canvases, canvas);
}
void Engine::unregisterCanvas(Canvas* canvas) {
    dropHitCache();
    removeAll(canvases, canvas);
}
void Engine::registerArea(CircleCollider2D* area) {
    dropHitCache();
    enlist(areas, area, area->areaIndex);
}
void Engine::unregisterArea(CircleCollider2D* area) {
    dropHitCache();
    if (unlist(areas, area, area->areaIndex))
        listsDirty = true;
}

// --- destruction ---

void Engine::destroyNow(SceneObject* object) {
    dropHitCache();
    std::vector<Component*> all;
    std::vector<SceneObject*> stack{object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->componentList)
            all.push_back(c.get());
        for (SceneObject* ch : o->childList)
            stack.push_back(ch);
    }
    for (Component* c : all) {
        if (c->live) {
            c->live = false;
            removeLive(c);
            c->onDisable();
        }
    }
    for (Component* c : all) {
        routines.stopOwnedBy(*c);
        routines.forget(*c);
        if (c->awoken)
            c->onDestroy();
        // onDestroy may have started something; it ends with the object.
        routines.stopOwnedBy(*c);
        routines.forget(*c);
        c->live = false;
        removeLive(c);
        componentDestroyQueue.erase(
            std::remove(componentDestroyQueue.begin(), componentDestroyQueue.end(), c),
            componentDestroyQueue.end());
    }
    auto removeFrom = [&](std::vector<SceneObject*>& list) {
        auto it = std::find(list.begin(), list.end(), object);
        if (it != list.end())
            list.erase(it);
    };
    if (object->parentObject)
        removeFrom(object->parentObject->childList);
    else {
        removeFrom(sceneRoots);
        removeFrom(survivorRoots);
    }
    delete object;
}

void Engine::destroyTree(SceneObject* object) {
    destroyNow(object);
}

void Engine::runDestroys() {
    // One pass: due ones join the queue, and those whose object is gone leave the list.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < delayedDestroys.size(); ++i) {
        DelayedDestroy& d = delayedDestroys[i];
        if (!d.object)
            continue;
        if (clock.time + 1e-5 >= d.due) {
            destroyQueue.push_back(d.object);
            continue;
        }
        if (kept != i)
            delayedDestroys[kept] = d;
        ++kept;
    }
    delayedDestroys.resize(kept);
    // The queues are swapped into kept buffers, so a quiet frame allocates nothing.
    dyingComponents.clear();
    dyingComponents.swap(componentDestroyQueue);
    for (Component* c : dyingComponents) {
        SceneObject* o = c->owner;
        auto& list = o->componentList;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
        if (it == list.end())
            continue;
        dropHitCache();
        if (c->live) {
            c->live = false;
            removeLive(c);
            c->onDisable();
        }
        routines.stopOwnedBy(*c);
        routines.forget(*c);
        if (c->awoken)
            c->onDestroy();
        removeLive(c);
        o->componentList.erase(std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }));
    }
    dyingComponents.clear();
    dyingObjects.clear();
    dyingObjects.swap(destroyQueue);
    for (ObjectRef& r : dyingObjects)
        if (SceneObject* o = r.get())
            destroyNow(o);
    dyingObjects.clear();
}

void Engine::clear() {
    pendingScene.reset();
    std::vector<SceneObject*> all = roots();
    for (SceneObject* r : all)
        destroyNow(r);
    sceneRoots.clear();
    survivorRoots.clear();
    routines.clear();
    updateList.clear();
    fixedList.clear();
    dragList.clear();
    startList.clear();
    bodies.clear();
    areas.clear();
    cameras.clear();
    canvases.clear();
    destroyQueue.clear();
    delayedDestroys.clear();
    componentDestroyQueue.clear();
    hostInbox.clear();
    pressQueue.clear();
    sceneName.clear();
}

// --- input ---

void Engine::pressObject(SceneObject* object) {
    if (!object)
        return;
    if (frameObserver)
        frameObserver->pressQueued(*object);
    pressQueue.push_back(ObjectRef(object));
}

bool Engine::clickUi(SceneObject* object) {
    EventSystem* es = EventSystem::current(*this);
    if (!es || !es->isActiveAndEnabled() || !object || !object->activeInHierarchy())
        return false;
    Button* b = object->get<Button>();
    if (!b || !b->enabled() || !b->interactable)
        return false;
    if (frameObserver)
        frameObserver->uiClicked(*object);
    b->click();
    return true;
}

void Engine::buildHitCache() const {
    EventSystem* es = EventSystem::current(*const_cast<Engine*>(this));
    const double now = clock.time;
    hitCacheValid = true;
    hitCacheSystem = es;
    hitCacheTime = now;
    uiTargets.clear();
    areaShapes.clear();
    for (CircleCollider2D* a : areas) {
        if (!a || !a->isActiveAndEnabled())
            continue;
        const SceneObject& o = a->object();
        if (Canvas::canvasOf(o)) {
            // An area laid over a screen page: its clips move it in canvas units, so only their hiding
            // counts (a closed page takes no drags).
            if (Poses::hidden(o, now))
                continue;
            // The sums CircleCollider2D::contains makes, done once.
            Vec3 c = a->transform().position();
            Vec3 s = a->transform().lossyScale();
            float r = a->radius * std::max(std::fabs(s.x), std::fabs(s.y));
            areaShapes.push_back({a, c.x + a->offset.x * s.x, c.y + a->offset.y * s.y, r, c.z});
            continue;
        }
        // Where it is drawn: a copy's intro clip grows its press area with its picture.
        Poses::World w;
        if (!Poses::world(o, now, w))
            continue;
        Vec3 c = w.position + w.matrix * Vec3{a->offset.x, a->offset.y, 0};
        float sx = std::hypot(w.matrix.m[0][0], w.matrix.m[1][0]);
        float sy = std::hypot(w.matrix.m[0][1], w.matrix.m[1][1]);
        areaShapes.push_back({a, c.x, c.y, a->radius * std::max(sx, sy), c.z});
    }
    if (!es || !es->isActiveAndEnabled())
        return;
    // The active root canvases in hierarchy order (scene roots, then survivors, children in order), as a
    // walk of the scene would meet them.
    struct Root {
        std::vector<std::size_t> at;
        SceneObject* object;
        Canvas* canvas;
    };
    std::vector<Root> uiRoots;
    for (Canvas* c : canvases) {
        SceneObject& o = c->object();
        if (!o.activeInHierarchy() || o.get<Canvas>() != c || (o.parent() && Canvas::canvasOf(*o.parent())))
            continue;
        Root r{{}, &o, c};
        const SceneObject* top = &o;
        for (; top->parent(); top = top->parent()) {
            const auto& kids = top->parent()->children();
            r.at.push_back(static_cast<std::size_t>(std::find(kids.begin(), kids.end(), top) - kids.begin()));
        }
        auto inScene = std::find(sceneRoots.begin(), sceneRoots.end(), top);
        r.at.push_back(
            inScene != sceneRoots.end()
                ? static_cast<std::size_t>(inScene - sceneRoots.begin())
                : sceneRoots.size() +
                      static_cast<std::size_t>(std::find(survivorRoots.begin(), survivorRoots.end(), top) -
                                               survivorRoots.begin()));
        std::reverse(r.at.begin(), r.at.end());
        uiRoots.push_back(std::move(r));
    }
    std::sort(uiRoots.begin(), uiRoots.end(), [](const Root& a, const Root& b) { return a.at < b.at; });
    for (const Root& root : uiRoots) {
        SceneObject& o = *root.object;
        int order = root.canvas->sortingOrder;
        float factor = root.canvas->scaleFactor();
        // Each element's rectangle where its clips and its ancestors' clips put it now, as it is drawn.
        std::function<void(SceneObject&, const Poses::Ui&)> visit = [&](SceneObject& e,
                                                                        const Poses::Ui& above) {
            ScreenRect laid;
            Poses::Ui f;
            if (!e.activeInHierarchy() || !Canvas::screenRect(e, laid) ||
                !Poses::uiChild(above, e, laid, factor, now, f))
                return;
            bool target = false;
            if (auto* b = e.get<Button>(); b && b->enabled())
                target = true;
            if (auto* img = e.get<Image>(); img && img->enabled() && img->raycastTarget)
                target = true;
            if (auto* t = e.get<Text>(); t && t->enabled() && t->raycastTarget)
                target = true;
            if (target) {
                ScreenRect r = f.place(laid);
                uiTargets.push_back(
                    {&e,
                     {std::fmin(r.x, r.x + r.w), std::fmin(r.y, r.y + r.h), std::fabs(r.w), std::fabs(r.h)},
                     order});
            }
            for (SceneObject* c : e.children())
                visit(*c, f);
        };
        ScreenRect screen{0, 0, static_cast<float>(screenW), static_cast<float>(screenH)};
        Poses::Ui top;
        if (!Poses::uiChild(Poses::Ui{}, o, screen, factor, now, top))
            continue;
        for (SceneObject* c : o.children())
            visit(*c, top);
    }
}

SceneObject* Engine::uiHit(Vec2 p) const {
    EventSystem* es = EventSystem::current(*const_cast<Engine*>(this));
    if (!es || !es->isActiveAndEnabled())
        return nullptr;
    if (!hitCacheValid || hitCacheSystem != es || hitCacheTime != clock.time)
        buildHitCache();
    SceneObject* hit = nullptr;
    int hitOrder = std::numeric_limits<int>::min();
    // Later in the hierarchy draws on top, so the last hit wins.
    for (const UiTarget& t : uiTargets)
        if (t.rect.contains(p) && t.order >= hitOrder) {
            hit = t.object;
            hitOrder = t.order;
        }
    return hit;
}

namespace {
// An area of the page that holds `element` (its parent is an ancestor of the element) that takes drags: a
// popup over a page keeps its drags to itself.
bool dragsPageOf(const SceneObject& area, const SceneObject& element) {
    bool takesDrags = false;
    for (const auto& c : area.components())
        takesDrags = takesDrags || (c->type().hasDrag && c->isActiveAndEnabled());
    for (const SceneObject* up = element.parent(); up && area.parent() && takesDrags; up = up->parent())
        if (up == area.parent())
            return true;
    return false;
}
} // namespace

SceneObject* Engine::areaHit(Vec2 p, const SceneObject* dragsFor) const {
    Camera* cam = mainCamera();
    if (!cam)
        return nullptr;
    freshHitCache();
    Vec3 w = cam->screenToWorld(p);
    SceneObject* best = nullptr;
    float bestZ = std::numeric_limits<float>::infinity();
    for (const AreaShape& a : areaShapes) {
        float dx = w.x - a.cx, dy = w.y - a.cy;
        if (!(dx * dx + dy * dy <= a.radius * a.radius) || !(a.z < bestZ))
            continue;
        if (dragsFor && !dragsPageOf(a.area->object(), *dragsFor))
            continue;
        bestZ = a.z;
        best = &a.area->object();
    }
    return best;
}

SceneObject* Engine::hitTest(Vec2 screen, bool& isUi) const {
    if (SceneObject* ui = uiHit(screen)) {
        isUi = true;
        return ui;
    }
    isUi = false;
    return areaHit(screen);
}

void Engine::pressOn(SceneObject* object) {
    std::vector<Component*> comps;
    for (auto& c : object->componentList)
        comps.push_back(c.get());
    ObjectRef self(object);
    for (Component* c : comps) {
        if (!self)
            break;
        if (c->isActiveAndEnabled())
            c->onPress();
    }
}

void Engine::dispatchPointerDown(Vec2 p) {
    pressedControl = ObjectRef();
    pressedArea = ObjectRef();
    pressOrigin = p;
    pressedUi = ObjectRef();
    if (SceneObject* ui = uiHit(p)) {
        pressedUi = ObjectRef(ui);
        // The nearest button at or above the hit element takes the press.
        for (SceneObject* o = ui; o; o = o->parent())
            if (auto* b = o->get<Button>(); b && b->enabled()) {
                if (b->interactable) {
                    b->pressed = true;
                    pressedControl = ObjectRef(o);
                }
                break;
            }
        return;
    }
    if (SceneObject* area = areaHit(p)) {
        pressedArea = ObjectRef(area);
        pressOn(area);
    }
}

void Engine::handOverDrag(Vec2 p) {
    SceneObject* element = pressedUi.get();
    float slop = dragSlopShare * static_cast<float>(std::min(screenW, screenH));
    Vec2 d = p - pressOrigin;
    if (!element || d.x * d.x + d.y * d.y <= slop * slop)
        return;
    // Decided once per press: past the slop it is either a drag or stays the UI's.
    pressedUi = ObjectRef();
    SceneObject* area = areaHit(pressOrigin, element);
    if (!area)
        return;
    // A finger sliding over a page of buttons moves the page, as on every phone: the button lets go
    // without a click, and the area is pressed where the finger came down, so it measures the whole slide.
    if (SceneObject* control = pressedControl.get())
        if (auto* b = control->get<Button>())
            b->pressed = false;
    pressedControl = ObjectRef();
    pressedArea = ObjectRef(area);
    rawInput.apply({InputState::Kind::PointerMove, 0, pressOrigin});
    pressOn(area);
}

void Engine::dispatchPointerUp(Vec2 p) {
    if (SceneObject* control = pressedControl.get()) {
        auto* b = control->get<Button>();
        if (b)
            b->pressed = false;
        ScreenRect r;
        if (b && Poses::uiRect(*control, clock.time, r) && r.contains(p))
            clickUi(control);
    }
    pressedControl = ObjectRef();
    pressedUi = ObjectRef();
    if (SceneObject* area = pressedArea.get()) {
        pressedArea = ObjectRef();
        std::vector<Component*> comps;
        for (auto& c : area->componentList)
            comps.push_back(c.get());
        for (Component* c : comps)
            if (c->isActiveAndEnabled())
                c->onRelease();
    }
    pressedArea = ObjectRef();
}

void Engine::runInput() {
    rawInput.beginFrame(frameEvents);
    if (frameObserver && !frameEvents.empty())
        frameObserver->inputEvents(frameEvents);
    // The fixed steps and routines before this may have moved anything, and so may each press.
    dropHitCache();
    for (auto& e : frameEvents) {
        // Front ends feed window pixels; the game counts from its own screen's corner.
        e.pos = fit.toScreen(e.pos);
        if (e.kind == InputState::Kind::PointerMove && pressedUi)
            handOverDrag(e.pos);
        rawInput.apply(e);
        if (e.kind == InputState::Kind::PointerDown && e.code == 0)
            dispatchPointerDown(e.pos);
        else if (e.kind == InputState::Kind::PointerUp && e.code == 0)
            dispatchPointerUp(e.pos);
        dropHitCache();
    }
    frameEvents.clear();
    framePresses.clear();
    framePresses.swap(pressQueue);
    for (ObjectRef& r : framePresses)
        if (SceneObject* o = r.get(); o && o->activeInHierarchy())
            pressOn(o);
    framePresses.clear();
    if (SceneObject* held = pressedArea.get()) {
        // A drag callback may add or remove components; walk a snapshot.
        dragScratch.clear();
        for (auto& c : held->componentList)
            dragScratch.push_back(c.get());
        ObjectRef self(held);
        for (Component* c : dragScratch)
            if (self && c->isActiveAndEnabled())
                c->onDrag();
        dragScratch.clear();
    }
}

// --- audio ---

std::vector<AudioEvent> Engine::takeAudioEvents() {
    std::vector<AudioEvent> out;
    out.swap(audioEvents);
    return out;
}

void Engine::pushAudioEvent(AudioEvent e) {
    // Nobody may be draining (the headless runner); keep only the recent ones.
    if (audioEvents.size() >= 256)
        audioEvents.erase(audioEvents.begin(), audioEvents.begin() + 128);
    audioEvents.push_back(e);
}

// --- the frame ---

void Engine::deliverHostMessages() {
    nativeHost->tick(*this, clock.time);
    if (hostInbox.empty())
        return;
    inboxNow.clear();
    inboxNow.swap(hostInbox);
    if (frameObserver)
        frameObserver->hostMessages(inboxNow);
    for (const auto& m : inboxNow) {
        if (SceneObject* o = find(m.object))
            o->sendMessage(m.method, MessageArg{m.arg});
    }
    inboxNow.clear();
}

void Engine::runFixedSteps() {
    float frameDt = clock.deltaTime;
    fixedAccumulator += frameDt;
    int steps = 0;
    while (fixedAccumulator + 1e-6 >= clock.fixedDeltaTime && steps < maxFixedStepsPerFrame) {
        fixedAccumulator -= clock.fixedDeltaTime;
        ++steps;
        clock.deltaTime = clock.fixedDeltaTime;
        ++walkingUpdates;
        std::size_t n = fixedList.size();
        for (std::size_t i = 0; i < n; ++i)
            if (Component* c = fixedList[i]; c && c->started)
                c->fixedUpdate();
        // Bodies of one parent share its world pose; a body that moves the cached parent or one of its
        // ancestors drops it.
        Rigidbody2D::ParentPose pose;
        std::size_t nb = bodies.size();
        for (std::size_t i = 0; i < nb; ++i)
            if (Rigidbody2D* b = bodies[i]) {
                b->integrate(clock.fixedDeltaTime, pose);
                for (const SceneObject* a = pose.parent ? &pose.parent->object() : nullptr; a;
                     a = a->parent())
                    if (a == &b->object()) {
                        pose = {};
                        break;
                    }
            }
        --walkingUpdates;
        ++routines.fixedSteps;
        routines.afterFixedStep();
    }
    if (steps == maxFixedStepsPerFrame)
        fixedAccumulator = 0;
    clock.deltaTime = frameDt;
}

void Engine::runStartsAndUpdates() {
    // Start callbacks, including those of components made by other start callbacks.
    for (std::size_t i = 0; i < startList.size(); ++i) {
        Component* c = startList[i];
        if (!c || c->started || !c->live)
            continue;
        c->started = true;
        c->start();
    }
    startList.erase(
        std::remove_if(startList.begin(), startList.end(), [](Component* c) { return !c || c->started; }),
        startList.end());
    ++walkingUpdates;
    std::size_t n = updateList.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Component* c = updateList[i]; c && c->started)
            c->update();
    --walkingUpdates;
}

void Engine::step(float dt) {
    runningEngine = this;
    if (frameObserver)
        frameObserver->frameBegins(dt);
    if (dt < 0)
        dt = 0;
    if (dt > maxFrameTime)
        dt = maxFrameTime;
    clock.deltaTime = dt;
    clock.time += dt;
    ++clock.frameCount;
    routines.now = clock.time;
    ++routines.frame;

    runSceneLoad();
    deliverHostMessages();
    runFixedSteps();
    runInput();
    runStartsAndUpdates();
    routines.afterFrame();
    runDestroys();
    dropHitCache();

    if (listsDirty)
        compactLists();
    if (frameObserver)
        frameObserver->frameEnds();
}

void Engine::compactLists() {
    listsDirty = false;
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

} // namespace reef
