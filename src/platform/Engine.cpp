/*
 * Runs the frame: step() advances the clocks, then takes a waiting scene load, host notices, fixed
 * steps, presses, starts and updates, routines and destroys in that order, and compacts the shared
 * lists last. Calls to the host go out at once and are recorded, while its notices wait in an
 * inbox for the next delivery. Services are borrowed pointers that fall back to built-in defaults
 * when null is passed.
 */
#include "platform/Engine.hpp"

#include "platform/Camera.hpp"
#include "platform/Log.hpp"
#include "platform/Rigidbody2D.hpp"

namespace reef {

namespace {
Engine* runningEngine = nullptr;
constexpr float maxFrameTime = 1.0f / 3.0f;
constexpr int maxFixedStepsPerFrame = 20;
} // namespace

Engine::Engine() {
    runningEngine = this;
}

Engine::~Engine() {
    clear();
    templates.clear();
    // Another engine may have become the current one since, and it must stay so.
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
    // Runners that never take the records keep only the latest ones.
    if (hostCalls.size() >= maxHostCallRecords)
        hostCalls.erase(hostCalls.begin(), hostCalls.begin() + maxHostCallRecords / 2);
    // A failed call is recorded too, and the exception still reaches the caller.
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
    // A runaway host must not eat the memory: a notice's argument is short text, and a frame's queue too.
    if (hostInbox.size() >= maxQueuedHostNotices) {
        Log::write("Host notice dropped (too many in one frame): " + m.object.substr(0, 60) + "." +
                   m.method.substr(0, 60));
        return;
    }
    if (m.arg.size() > maxHostArgBytes) {
        Log::write("Host notice argument cut to " + std::to_string(maxHostArgBytes) +
                   " bytes: " + m.object.substr(0, 60) + "." + m.method.substr(0, 60));
        m.arg.resize(maxHostArgBytes);
    }
    hostInbox.push_back(std::move(m));
}

void Engine::setScreenSize(int width, int height) {
    fit = ScreenFit::whole(width, height);
    screenW = fit.width;
    screenH = fit.height;
    presses.layoutChanged();
}

void Engine::setWindowSize(int width, int height) {
    fit = ScreenFit::within(width, height);
    screenW = fit.width;
    screenH = fit.height;
    presses.layoutChanged();
}

Camera* Engine::mainCamera() const {
    // The usual single camera needs no walk of the scene; with several, the hierarchy decides.
    if (lists.cameras.empty())
        return nullptr;
    if (lists.cameras.size() == 1)
        return lists.cameras.front();
    Camera* first = nullptr;
    Camera* tagged = nullptr;
    // Returning false ends the walk, so the first enabled camera with the tag wins; without one,
    // the first enabled camera met is used.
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
    // Runs before the inbox is looked at, so what the host posts from its tick is delivered in
    // this same frame.
    nativeHost->tick(*this, clock.time);
    if (hostInbox.empty())
        return;
    inboxNow.clear();
    // After the swap, a notice posted by a receiver lands in hostInbox for the next frame instead
    // of growing the vector being walked.
    inboxNow.swap(hostInbox);
    if (frameObserver)
        frameObserver->hostMessages(inboxNow);
    for (const auto& m : inboxNow) {
        // Only the notices the game lists for the host get through; the rest of the game's operations
        // (resetting the progress, say) are not the host's to call.
        SceneObject* o = find(m.object);
        if (!o || o->deliverHostNotice(m.method, MessageArg{m.arg}) == 0)
            Log::write("Host notice dropped: " + m.object.substr(0, 60) + "." + m.method.substr(0, 60));
    }
    inboxNow.clear();
}

void Engine::runFixedSteps() {
    float frameDt = clock.deltaTime;
    fixedAccumulator += frameDt;
    int steps = 0;
    // The small tolerance lets a step run when rounding leaves the sum a hair short. With a
    // fixedDeltaTime of 0.02, a frame of 0.05 s runs two steps and carries about 0.01 over.
    while (fixedAccumulator + 1e-6 >= clock.fixedDeltaTime && steps < maxFixedStepsPerFrame) {
        fixedAccumulator -= clock.fixedDeltaTime;
        ++steps;
        // Callbacks of a fixed step read the step's length here; the frame's own value is put back
        // after the loop.
        clock.deltaTime = clock.fixedDeltaTime;
        ++updateWalkDepth;
        // The count is taken first, so components listed during the walk wait for the next step.
        std::size_t n = lists.fixedList.size();
        for (std::size_t i = 0; i < n; ++i)
            if (Component* c = lists.fixedList[i]; c && c->started)
                c->fixedUpdate();
        lists.bodies.step(clock.fixedDeltaTime);
        --updateWalkDepth;
        ++routines.fixedSteps;
        routines.afterFixedStep();
    }
    // At the cap the time still owed is dropped, not carried into later frames. With a
    // fixedDeltaTime of 0.01, a frame of 1/3 s runs 20 steps and drops about 0.13 s.
    if (steps == maxFixedStepsPerFrame)
        fixedAccumulator = 0;
    clock.deltaTime = frameDt;
}

void Engine::runStartsAndUpdates() {
    // Start callbacks, including those of components made by other start callbacks.
    for (std::size_t i = 0; i < lists.startList.size(); ++i) {
        Component* c = lists.startList[i];
        if (!c || c->started || !c->live)
            continue;
        // Set before the call, so a component listed twice starts once. Fixed steps skip
        // components without this flag and run earlier in the frame, so one started here gets its
        // first fixedUpdate in a later frame at the earliest.
        c->started = true;
        c->start();
    }
    lists.dropStarted();
    ++updateWalkDepth;
    lists.runUpdates();
    --updateWalkDepth;
}

void Engine::step(float dt) {
    runningEngine = this;
    // The observer is given dt as passed in, before the limits below.
    if (frameObserver)
        frameObserver->frameBegins(dt);
    if (dt < 0)
        dt = 0;
    // A stall of 2 s moves the game on by only a third of a second.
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
    presses.run();
    runStartsAndUpdates();
    routines.afterFrame();
    runDestroys();

    // Compacting waits until the walks are over, as removing entries would shift the positions
    // they count by.
    lists.compact();
    if (frameObserver)
        frameObserver->frameEnds();
}

} // namespace reef
