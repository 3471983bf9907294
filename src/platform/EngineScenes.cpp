/*
 * Queues scene changes, swaps the loaded scene for another and answers lookups by name, tag and
 * path. The loadScene() overloads just record a registered name in pendingScene; runSceneLoad()
 * later takes that name, has sceneSource build the new tree, destroys the old roots and switches
 * the new ones on. Lookups go through sceneRoots first and then survivorRoots, which
 * runSceneLoad() does not clear. Templates live in a map of their own, so walks over the roots do
 * not meet them.
 */
#include "platform/Engine.hpp"

#include "platform/Check.hpp"
#include "platform/Log.hpp"

#include <span>

namespace reef {

SceneObject* findAmong(std::span<SceneObject* const> list, std::string_view seg,
                       std::span<SceneObject* const> more);

// --- scenes ---

void Engine::registerScene(SceneEntry entry) {
    // Registering a known name replaces its entry in place, so a name has one entry and the first
    // match in the loops below is the right one.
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
            // A second request before the load runs overwrites this one, so the last one wins.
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
    // The load destroys the current objects at once, which would pull them from under a walk that
    // is still going over them.
    REEF_CHECK(!busyWalking(),
               "The engine is busy running updates or destroying objects, loadSceneNow() failed. Use "
               "loadScene(), which takes effect at the start of the next frame.",
               false);
    if (!loadScene(name))
        return false;
    runSceneLoad();
    return sceneName == name;
}

int Engine::activeSceneIndex() const {
    for (const auto& e : sceneEntries)
        if (e.name == sceneName)
            return e.buildIndex;
    // No entry carries the current scene's name, for instance before a first load.
    return -1;
}

void Engine::runSceneLoad() {
    if (!pendingScene)
        return;
    std::string name = *pendingScene;
    // Cleared before the work starts: a failed load is not tried again, and a loadScene() made by
    // code that runs during the swap stays queued.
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
    // Looping over a copy keeps the iteration valid even if destroying a root changes sceneRoots.
    std::vector<SceneObject*> old = sceneRoots;
    ++destroyWalkDepth;
    for (SceneObject* r : old)
        destroyNow(r);
    --destroyWalkDepth;
    sweep();
    sceneRoots.clear();
    sceneName = name;
    std::vector<Component*> enabled, disabled;
    for (auto& root : loaded.roots) {
        // The unique_ptr gives up ownership here; from now on the raw pointer in sceneRoots stands
        // for the root.
        SceneObject* r = root.release();
        sceneRoots.push_back(r);
        // Marks the whole tree, inactive objects included, before any activation is worked out.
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
    // Applied once after the loop, so every new root is listed and marked inWorld before the first
    // component is switched.
    applyActivation(enabled, disabled);
}

// --- lookups ---

std::vector<SceneObject*> Engine::roots() const {
    std::vector<SceneObject*> all;
    all.reserve(sceneRoots.size() + survivorRoots.size());
    for (const auto* list : {&sceneRoots, &survivorRoots})
        for (SceneObject* r : *list)
            if (!r->gone)
                all.push_back(r);
    return all;
}

// The result means "keep walking", not "found": an inactive object hides its subtree but returns
// true, so its siblings are still visited, while a false from `fn` ends the whole walk. Parents
// come before their children.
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
        // findByPath() does not test for activity itself, so an inactive match is turned down
        // here.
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

// "Menu/Play/Icon" looks for a root "Menu" and passes "Play/Icon" to its findChild(). Without a
// slash the whole text is the root's name.
SceneObject* Engine::findByPath(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    SceneObject* root = findAmong(sceneRoots, first, survivorRoots);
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
    // The name is copied first because `proto` is empty after the move. A template with the same
    // name is replaced and freed.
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

} // namespace reef
