#pragma once
#include "platform/App.hpp"
#include "platform/Assets.hpp"
#include "platform/AudioSource.hpp"
#include "platform/Canvas.hpp"
#include "platform/FrameLists.hpp"
#include "platform/FrameObserver.hpp"
#include "platform/GameTime.hpp"
#include "platform/InputState.hpp"
#include "platform/NativeHost.hpp"
#include "platform/PrefsStore.hpp"
#include "platform/PressRouter.hpp"
#include "platform/Random.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Scheduler.hpp"
#include "platform/ScreenFit.hpp"
#include "platform/TemplateRef.hpp"

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace reef {

class Button;
class Camera;
class Canvas;
class CircleCollider2D;
class CopyPlan;
class EventSystem;
class Rigidbody2D;

/// A scene's entry in the build list.
struct SceneEntry {
    std::string name;
    int buildIndex = -1;
    std::string file;
};

/// What a scene source hands the engine: the scene's root objects, not yet in the world.
struct LoadedScene {
    std::vector<std::unique_ptr<SceneObject>> roots;
};

/// One native host call as the driver lists it.
struct HostCallRecord {
    std::string method;
    std::vector<HostArg> args;
    bool failed = false;
};

/// The engine: owns the scene tree, the services and the frame loop.
class Engine : public HostMessageSink {
public:
    Engine();
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine that is running now (one at a time), for class-wide code.
    static Engine* current();

    // --- services ---
    GameTime& time() { return clock; }
    Random& random() { return rng; }
    InputState& input() { return rawInput; }
    Assets& assets() { return assetLibrary; }
    PrefsStore& prefs() { return *prefStore; }
    App& app() { return *application; }
    NativeHost& host() { return *nativeHost; }
    Scheduler& scheduler() { return routines; }
    /// Replaces a service; the engine does not own what is passed in.
    void setPrefs(PrefsStore* store);
    void setHost(NativeHost* h);
    void setApp(App* a);

    /// Calls the native host (recorded for the driver); throws HostError when the host fails.
    void callHost(const std::string& method, std::vector<HostArg> args = {});
    /// Host calls since the last take.
    std::vector<HostCallRecord> takeHostCalls();
    /// Queues a host message for the start of the next frame (its argument cut to maxHostArgBytes, at
    /// most maxQueuedHostNotices a frame). Only the operations its receiver lists as host notices run.
    void postHostMessage(HostMessage m) override;
    /// The longest argument of a host notice, in bytes.
    static constexpr std::size_t maxHostArgBytes = 64u << 10;
    /// Host notices kept for one frame; more are dropped with a log line.
    static constexpr std::size_t maxQueuedHostNotices = 1024;
    /// Host call records kept until the next take; older ones go first.
    static constexpr std::size_t maxHostCallRecords = 1000;

    // --- screen ---
    int screenWidth() const { return screenW; }
    int screenHeight() const { return screenH; }
    /// Makes the game's screen exactly `width` x `height` pixels, filling the window (tests, tools).
    void setScreenSize(int width, int height);
    /// Fits the game's screen into a window of this many pixels (ScreenFit); pointer positions fed in
    /// after this are window pixels. Front ends call it at boot and whenever the window changes size.
    void setWindowSize(int width, int height);
    /// The window and where the game's screen sits in it.
    const ScreenFit& screenFit() const { return fit; }
    /// The camera of the object tagged "MainCamera" (else the first camera), or nullptr.
    Camera* mainCamera() const;

    // --- scenes ---
    /// Adds a scene to the build list.
    void registerScene(SceneEntry entry);
    const std::vector<SceneEntry>& sceneList() const { return sceneEntries; }
    /// Builds a scene's objects by name; set by the game (the scene data loader). Throws on bad data.
    std::function<LoadedScene(const SceneEntry&)> sceneSource;
    /// Requests a scene load by name; it takes effect at the start of the next frame (the last request of
    /// a frame wins). False, and a log line, when no scene has that name.
    bool loadScene(std::string_view name);
    /// Requests a scene load by build index.
    bool loadScene(int buildIndex);
    /// Loads a scene at once (boot, tests); false and a log line when it fails. Never from an update.
    bool loadSceneNow(std::string_view name);
    const std::string& activeSceneName() const { return sceneName; }
    int activeSceneIndex() const;
    /// True when a scene load waits for the next frame.
    bool sceneLoadPending() const { return pendingScene.has_value(); }

    // --- objects ---
    /// Makes a new, active, empty object (under `parent`, or a root of the current scene).
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
    /// Copies `original` and its subtree: named "<name>(Clone)", fields copied, references inside the
    /// copied tree re-pointed to the copy; creation callbacks run at once, start before its first frame.
    SceneObject* instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    /// Copies a template at a world position and rotation.
    SceneObject* instantiate(TemplateRef t, Vec3 position, Vec3 eulerAngles, SceneObject* parent = nullptr);
    /// Destroys `object` at the end of this frame, or at the end of the frame in which `delay` seconds
    /// have passed.
    void destroy(SceneObject* object, float delay = 0);
    /// Removes one component at the end of this frame.
    void destroy(Component* component);
    /// Keeps the root of `object` alive across scene loads.
    void dontDestroyOnLoad(SceneObject* object);
    /// Puts an object built elsewhere (the loader) into the world as a root of the current scene.
    SceneObject* adopt(std::unique_ptr<SceneObject> root);

    /// The active object called `nameOrPath` ("Canvas/WinnerPanel" for a path from a root), or nullptr.
    SceneObject* find(std::string_view nameOrPath) const;
    /// The component T of the active object called `nameOrPath`, or nullptr when either is missing.
    template <class T> T* find(std::string_view nameOrPath) const {
        SceneObject* o = find(nameOrPath);
        return o ? o->get<T>() : nullptr;
    }
    /// The first active object with this tag, or nullptr.
    SceneObject* findWithTag(std::string_view tag) const;
    /// Every active object with this tag.
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    /// The object at a unique path (roots first segment; [N] picks among same names), active or not.
    SceneObject* findByPath(std::string_view path) const;
    /// The first active and enabled component of type T in the world, or nullptr.
    template <class T> T* findObjectOfType() const {
        T* found = nullptr;
        walkActive([&](SceneObject& o) {
            if (!found)
                if (T* t = o.get<T>(); t && t->enabled())
                    found = t;
            return found == nullptr;
        });
        return found;
    }
    /// Root objects: the current scene's, then the survivors'.
    std::vector<SceneObject*> roots() const;

    // --- templates ---
    /// Adds a template (its prototype tree); replaces one of the same name.
    void addTemplate(std::unique_ptr<SceneObject> proto);
    /// The template called `name` (empty when there is none).
    TemplateRef templateNamed(std::string_view name) const;
    /// Every template name.
    std::vector<std::string> templateNames() const;

    // --- input ---
    /// Queues the platform's press on `object` for the next input step (as if its press area was hit).
    void pressObject(SceneObject* object) { presses.pressObject(object); }
    /// Delivers a UI click to `object` through the current event system, at once. False when no enabled
    /// event system is current, or the object has no active, interactable button.
    bool clickUi(SceneObject* object) { return presses.clickUi(object); }
    /// Share of the screen's shorter side a press held on the UI moves before it becomes a page's drag.
    static constexpr float dragSlopShare = PressRouter::dragSlopShare;
    /// The UI object or press-area object a screen point would hit (for tools); nullptr if none.
    SceneObject* hitTest(Vec2 screen, bool& isUi) const { return presses.hitTest(screen, isUi); }
    /// Marks that what presses hit may have changed; tools call it after writing fields, and so does code
    /// that writes a plain field a press depends on (a press area's radius or offset, a control's raycast
    /// flag, the camera's fixed roots). Transforms, rectangles, clips and activation mark it themselves.
    void layoutChanged() { presses.layoutChanged(); }

    // --- audio ---
    /// Sounds started or stopped since the last take (front ends mix them).
    std::vector<AudioEvent> takeAudioEvents();
    void pushAudioEvent(AudioEvent e);

    /// Runs one frame of `dt` seconds, in the documented order.
    void step(float dt);
    /// Shows everything the engine is fed to `observer` (nullptr: to nobody); the engine does not own it.
    void setObserver(FrameObserver* observer) { frameObserver = observer; }

    /// Destroys every object (survivors too) and ends every routine. Never from an update.
    void clear();

    // Internal bookkeeping used by components.
    void registerBody(Rigidbody2D* body);
    void unregisterBody(Rigidbody2D* body);
    void registerArea(CircleCollider2D* area);
    void unregisterArea(CircleCollider2D* area);
    void registerCamera(Camera* camera);
    void unregisterCamera(Camera* camera);
    void registerCanvas(Canvas* canvas);
    void unregisterCanvas(Canvas* canvas);
    std::vector<EventSystem*>& eventSystems() { return lists.systems; }
    /// Activation bookkeeping (SceneObject calls it).
    void applyActivation(std::vector<Component*>& enabled, std::vector<Component*>& disabled);
    /// Brings `o`'s components in line with its active state under a parent active or not, in kept
    /// buffers: showing or hiding something during play allocates nothing.
    void refreshActivation(SceneObject& o, bool parentActive);
    /// The enable or disable callback of one live object's component switched on or off.
    void switchComponent(Component& c, bool on);
    /// A component was added to a live object.
    void componentAdded(Component& c);
    /// Moves `child` under `parent` (nullptr: to the roots of its scene) and refreshes its active state.
    void reparent(SceneObject& child, SceneObject* parent);

private:
    SceneObject* cloneTree(const SceneObject& from,
                           std::vector<std::pair<const SceneObject*, SceneObject*>>& map,
                           std::string_view suffix);
    /// The deep copy both instantiate forms share: named "(Clone)", references inside re-pointed, placed
    /// under `parent` or as a scene root, not yet in the world.
    SceneObject* copyTree(const SceneObject& original, SceneObject* parent);
    /// copyTree for a template, inline where a board's copies are made while its plan holds.
    SceneObject* copyTemplate(const SceneObject& proto, SceneObject* parent) {
        CopyPlan* plan = proto.copyPlan.get();
        if (proto.templateProto && plan && plan->fits(proto) && plan->planned) [[likely]] {
            SceneObject* copy = copyPlanned(*plan, parent ? parent->hierarchyActive : true);
            attach(copy, parent);
            return copy;
        }
        return copyTree(proto, parent);
    }
    /// Lists a new object as the last child of `parent`, or as a scene root when there is none.
    void attach(SceneObject* object, SceneObject* parent) {
        if (parent) {
            parent->treeChanged();
            object->parentObject = parent;
            parent->childList.emplace_back(object);
        } else {
            sceneRoots.push_back(object);
        }
    }
    /// copyTree's copy of any tree, by walking it, under a parent active or not. It lists what comes on when
    /// the copy enters the world (copiedParts).
    SceneObject* copyWalked(const SceneObject& original, bool parentActive);
    /// The same copy of a template's tree, by its plan.
    SceneObject* copyPlanned(CopyPlan& plan, bool parentActive);
    /// Makes the plan of a template's tree, the first time it is copied and after the tree changed (out of
    /// the copy's way: a board's copies find their plan made).
    [[gnu::noinline]] static CopyPlan& planAgain(const SceneObject& original);
    void runSceneLoad();
    void deliverHostMessages();
    void runFixedSteps();
    void runStartsAndUpdates();
    void runDestroys();
    void destroyNow(SceneObject* object);
    /// Takes a live component out of the frame's lists and tells it (onDisable).
    void switchOff(Component& c);
    /// The end of a component, alone or with its object: its routines stop, onDestroy, out of every list.
    /// With `freeFramesNow` false the routines' frames wait for sweep().
    void endComponent(Component& c, bool freeFramesNow = true);
    /// Hides a destroyed tree at once; sweep() takes it out of its list and frees it.
    void retire(SceneObject* object);
    /// Frees the trees destroyed since the last sweep, once per batch.
    void sweep();
    void enterWorld(SceneObject* root);
    /// enterWorld for the copy copyTree just made: its objects are in the world already, and what comes on
    /// is listed (copiedParts). A board's copy most often lists nothing.
    void enterWorldCopied() {
        // Whatever came on, the copy's shapes are new to presses.
        presses.layoutChanged();
        if (!copiedParts.empty())
            switchOnCopied();
    }
    /// Runs the callbacks of what the copy listed and enters it into the frame's lists.
    void switchOnCopied();
    void walkActive(const std::function<bool(SceneObject&)>& fn) const;
    bool walkFrom(SceneObject& o, const std::function<bool(SceneObject&)>& fn) const;

    GameTime clock;
    Random rng;
    InputState rawInput;
    Assets assetLibrary;
    MemoryPrefsStore defaultPrefs;
    NoHost defaultHost;
    App defaultApp;
    PrefsStore* prefStore = &defaultPrefs;
    NativeHost* nativeHost = &defaultHost;
    App* application = &defaultApp;
    Scheduler routines;
    FrameObserver* frameObserver = nullptr;

    int screenW = 720, screenH = 1280;
    ScreenFit fit;
    std::vector<SceneEntry> sceneEntries;
    std::optional<std::string> pendingScene;
    std::string sceneName;

    std::vector<SceneObject*> sceneRoots;
    std::vector<SceneObject*> survivorRoots;
    std::map<std::string, std::unique_ptr<SceneObject>, std::less<>> templates;

    FrameLists lists;

    int updateWalkDepth = 0;  ///< Above 0 while updates or fixed updates are being called.
    int destroyWalkDepth = 0; ///< Above 0 while the destroy queues are emptied (onDestroy may run).
    /// True while a walk runs callbacks that tearing the world down under it would leave reading freed
    /// objects: updates, fixed updates and the destroy queues.
    bool busyWalking() const { return updateWalkDepth != 0 || destroyWalkDepth != 0; }

    struct DelayedDestroy {
        ObjectRef object;
        double due;
    };
    std::vector<ObjectRef> destroyQueue;
    std::vector<DelayedDestroy> delayedDestroys;
    // The list is walked only when one of them is due, or when it has doubled since the last walk (to drop
    // those whose object went otherwise): a board of cleared copies waits its 3 s without a walk a frame.
    double nextDelayedDue = std::numeric_limits<double>::infinity();
    std::size_t delayedAtLastWalk = 0;
    std::vector<Component*> componentDestroyQueue;
    std::vector<SceneObject*> doomed;       ///< Destroyed trees, freed by sweep().
    std::vector<SceneObject*> sweepParents; ///< Parents with destroyed children still in their lists.
    bool sweepRoots = false;

    std::vector<HostMessage> hostInbox;
    std::vector<HostCallRecord> hostCalls;
    std::vector<AudioEvent> audioEvents;

    double fixedAccumulator = 0;

    // Kept buffers of the frame's walks, so that a frame in which nothing happens allocates nothing.
    std::vector<HostMessage> inboxNow;
    std::vector<Component*> dyingComponents;
    /// Components destroyed on their own this frame, freed after their routines' frames.
    std::vector<std::unique_ptr<Component>> endedComponents;
    std::vector<ObjectRef> dyingObjects;
    // Kept buffers of copying and destroying, so that a copy allocates only its own parts.
    std::vector<std::pair<const SceneObject*, SceneObject*>> copyMap;
    /// The objects of the planned copy made last, parent before child (it fills the first ones and leaves
    /// the rest).
    std::vector<SceneObject*> copiedObjects;
    std::vector<SceneObject*> treeStack;     ///< For walks of a tree that run no callbacks.
    std::vector<Component*> spareComponents; ///< Lent to walks that run callbacks (see Borrowed).
    std::vector<Component*> spareDisabled;   ///< The same, for the components switched off.
    /// A component of a fresh copy and its type record, read once.
    struct CopiedComponent {
        Component* component;
        const TypeInfo* type;
    };
    /// The components of the copy copyTree made last that come on, with their records, for its entry into
    /// the world.
    std::vector<CopiedComponent> copiedParts;
    /// Some of copiedParts has a creation callback (else none can run while the copy enters the world).
    bool copiedAwakes = false;

    friend class HitShapes;
    friend class PressRouter;
    PressRouter presses{*this};
};

// Inline: a board's copies are made one call after another.
inline SceneObject* Engine::instantiate(TemplateRef t, Vec3 position, Vec3 eulerAngles, SceneObject* parent) {
    if (!t.proto)
        return nullptr;
    SceneObject* copy = copyTemplate(*t.proto, parent);
    // Placed before it enters the world, so that its creation callbacks see where it stands.
    if (parent) {
        copy->transform.setPosition(position);
        copy->transform.setEulerAngles(eulerAngles);
    } else {
        // A root's world pose is its local one.
        copy->transform.placeCopy(position, eulerAngles);
    }
    enterWorldCopied();
    return copy;
}

} // namespace reef
