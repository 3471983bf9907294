#pragma once
#include "platform/Check.hpp"
#include "platform/ComponentLedger.hpp"
#include "platform/ObjectPool.hpp"
#include "platform/TypeInfo.hpp"

#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace reef {

class Engine;
class Reflector;
class SceneObject;
class Transform;

/// Base of everything attached to a scene object: the engine's components and the game's behaviours.
/// Callbacks run in the order written down in Engine::step.
class Component : public PoolAllocated {
public:
    virtual ~Component() {
        if (ledgerIndex)
            ComponentLedger::release(ledgerIndex);
    }

    /// The type information of the concrete type.
    virtual const TypeInfo& type() const = 0;
    /// A copy of this component's fields, for instantiation (not attached to any object).
    virtual std::unique_ptr<Component> clone() const = 0;
    /// Lists the fields (name and member) for the loader, the copy and the driver.
    virtual void reflect(Reflector&) {}

    /// On creation: when the object is first active in the hierarchy.
    virtual void awake() {}
    /// When the component becomes active and enabled.
    virtual void onEnable() {}
    /// When the component stops being active and enabled.
    virtual void onDisable() {}
    /// Once, before the component's first frame.
    virtual void start() {}
    /// Every frame while active and enabled.
    virtual void update() {}
    /// Every fixed step while active and enabled.
    virtual void fixedUpdate() {}
    /// When the player presses the object's press area.
    virtual void onPress() {}
    /// Every frame while the press that began on the object is held.
    virtual void onDrag() {}
    /// When the press that began on the object ends.
    virtual void onRelease() {}
    /// When the object is destroyed (only for components that were created).
    virtual void onDestroy() {}

    /// The object this component is attached to.
    SceneObject& object() const { return *owner; }
    /// The object's transform (defined with SceneObject).
    inline Transform& transform() const;
    /// The engine the object lives in (defined with SceneObject). A behaviour keeps its own pointer to it.
    inline Engine& engine() const;

    bool enabled() const { return enabledFlag; }
    /// Switches the component on or off (onEnable / onDisable follow when the object is active).
    void setEnabled(bool on);
    /// True when enabled and the object is active in the hierarchy.
    bool isActiveAndEnabled() const;

protected:
    Component() = default;
    Component(const Component& o) noexcept : enabledFlag(o.enabledFlag) {}
    Component& operator=(const Component&) = delete;

private:
    friend class Engine;
    friend class FrameLists;
    friend class SceneObject;
    friend class Scheduler;
    friend struct TypeInfo;
    // The update walk calls a run of one type's components through one of these: a direct, inlinable
    // call for a component of exactly type T, a virtual one for any other. The list is read by index
    // each time, as an update may add to it. Every listed component has started by then (the start phase
    // just before starts every live one), so the walk reads nothing of a component but what its update
    // reads.
    template <class T>
    static void updateRun(std::vector<Component*>& list, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            if (Component* c = list[i]) {
                checkStarted(*c);
                static_cast<T*>(c)->T::update();
            }
    }
    static void updateRunVirtual(std::vector<Component*>& list, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            if (Component* c = list[i]) {
                checkStarted(*c);
                c->update();
            }
    }
    static void checkStarted([[maybe_unused]] const Component& c) {
#ifndef NDEBUG
        REEF_CHECK(c.started, "A component in the update walk has not started.");
#endif
    }
    // A board's behaviours are walked every frame: what only a few components need is in the ledger.
    SceneObject* owner = nullptr;
    // The ledger's entry sits between the two list slots: with their two -1s side by side, the compiler
    // makes one constant of them and reads it from memory for every new component; apart, each is written
    // as it stands.
    std::int32_t updateIndex = -1;
    std::uint32_t ledgerIndex = 0; ///< Its entry in the ledger, or 0 while it needs none.
    std::int32_t startIndex = -1;  ///< Its slot in the start list while it waits for its start.
    bool enabledFlag : 1 = true;
    bool awoken : 1 = false;
    bool started : 1 = false;
    bool live : 1 = false; ///< Registered in the engine's update lists (active and enabled).
    /// In the engine's component destroy queue, or being destroyed from it: queued once, with no search.
    bool destroyQueued : 1 = false;
    /// The rest of the flags' byte, set with them so that a new component's flags are one byte written,
    /// not merged into whatever its memory held.
    unsigned char spareFlags : 3 = 0;
    /// Makes `object`, of `world`, its owner (before it joins the object's list).
    void attachTo(SceneObject* object, Engine* world) {
        owner = object;
        attachedTo(world);
    }
    /// Told the engine of the object it was just attached to: a behaviour keeps it (Behaviour::engine).
    virtual void attachedTo(Engine*) {}
    const ComponentLedger::Entry& ledger() const {
        return ComponentLedger::read(ledgerIndex);
    }
    ComponentLedger::Entry& ledgerToWrite() {
        return ComponentLedger::write(ledgerIndex);
    }
};

/// Gives T its type information and its copy; derive as `class X : public Reflected<X>`.
template <class T, class Base = Component> class Reflected : public Base {
public:
    using Base::Base;
    const TypeInfo& type() const override { return TypeInfo::of<T>(); }
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
};

namespace detail {
template <class T> constexpr bool ownsAwake = !std::is_same_v<decltype(&T::awake), void (Component::*)()>;
template <class T>
constexpr bool ownsOnEnable = !std::is_same_v<decltype(&T::onEnable), void (Component::*)()>;
template <class T> constexpr bool ownsStart = !std::is_same_v<decltype(&T::start), void (Component::*)()>;
template <class T> constexpr bool ownsUpdate = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
template <class T>
constexpr bool ownsFixedUpdate = !std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>;
template <class T> constexpr bool ownsDrag = !std::is_same_v<decltype(&T::onDrag), void (Component::*)()>;
template <class T>
constexpr bool ownsOnDisable = !std::is_same_v<decltype(&T::onDisable), void (Component::*)()>;
template <class T>
constexpr bool ownsOnDestroy = !std::is_same_v<decltype(&T::onDestroy), void (Component::*)()>;
/// T's `new` is the pool's, not one of its own.
template <class T>
constexpr bool poolNew = static_cast<void* (*)(std::size_t)>(&T::operator new) ==
                         static_cast<void* (*)(std::size_t)>(&PoolAllocated::operator new);
/// See TypeInfo::quiet.
template <class T>
constexpr bool quiet = !ownsAwake<T> && !ownsOnEnable<T> && !ownsOnDisable<T> && !ownsOnDestroy<T> &&
                       !ownsStart<T> && !ownsUpdate<T> && !ownsFixedUpdate<T> && !ownsDrag<T>;
} // namespace detail

// Defined here, next to every use (type(), get<T>(), registration), so that each file that asks for a
// type's record can also make it.
template <class T> const TypeInfo& TypeInfo::of() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.name = T::typeName;
        if constexpr (std::is_default_constructible_v<T>)
            t.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        if constexpr (requires { T::messages(); })
            t.messages = T::messages();
        if constexpr (requires { T::hostNotices; })
            t.hostNotices.assign(std::begin(T::hostNotices), std::end(T::hostNotices));
        if constexpr (requires { T::scenesLoaded; })
            t.scenesLoaded.assign(std::begin(T::scenesLoaded), std::end(T::scenesLoaded));
        if constexpr (requires { T::messagesSent(); })
            t.messagesSent = T::messagesSent();
        if constexpr (requires(Reflector & r) { T::reflectStatics(r); })
            t.reflectStatics = &T::reflectStatics;
        if constexpr (requires { T::resetStatics(); })
            t.resetStatics = &T::resetStatics;
        t.hasAwake = detail::ownsAwake<T>;
        t.hasOnEnable = detail::ownsOnEnable<T>;
        t.hasStart = detail::ownsStart<T>;
        t.hasUpdate = detail::ownsUpdate<T>;
        if constexpr (detail::ownsUpdate<T>)
            t.updateRun = &Component::updateRun<T>;
        t.isExactly = [](const Component& c) { return typeid(c) == typeid(T); };
        if constexpr (std::is_copy_constructible_v<T>)
            t.copy = &copyOf<T>;
        t.size = sizeof(T);
        t.hasFixedUpdate = detail::ownsFixedUpdate<T>;
        t.hasDrag = detail::ownsDrag<T>;
        t.joinsFrameLists = t.hasStart || t.hasUpdate || t.hasFixedUpdate || t.hasDrag;
        t.hasOnDisable = detail::ownsOnDisable<T>;
        t.hasOnDestroy = detail::ownsOnDestroy<T>;
        t.quiet = detail::quiet<T>;
        return t;
    }();
    return info;
}

template <class T>
Component* TypeInfo::copyOf(const Component& from, SceneObject* owner, Engine* world, bool comesOn) {
    // A board's copies take the blocks the last board gave back: the block `new T` would have handed out,
    // for a T that allocates as every component does. Taken here, with a copy that cannot throw, nothing
    // on this path calls out, and a part's copy saves no registers.
    void* block = nullptr;
    if constexpr (std::is_nothrow_copy_constructible_v<T> && alignof(T) <= alignof(std::max_align_t) &&
                  detail::poolNew<T>)
        block = ObjectPool::takeFree(sizeof(T));
    if (!block) [[unlikely]]
        return copyFresh<T>(from, owner, world, comesOn);
    return ownCopy(::new (block) T(static_cast<const T&>(from)), owner, world, comesOn);
}

template <class T>
Component* TypeInfo::copyFresh(const Component& from, SceneObject* owner, Engine* world, bool comesOn) {
    return ownCopy(new T(static_cast<const T&>(from)), owner, world, comesOn);
}

template <class T> Component* TypeInfo::ownCopy(T* c, SceneObject* owner, Engine* world, bool comesOn) {
    // As attachTo, with T's own attachedTo called directly.
    c->owner = owner;
    c->T::attachedTo(world);
    // Nothing can tell a quiet one that came on now from one that came on with the rest: no callback of
    // its own runs, and one of another that turns it off finds it live.
    if constexpr (detail::quiet<T>)
        if (comesOn && c->enabledFlag)
            c->awoken = c->live = c->started = true;
    return c;
}

} // namespace reef
