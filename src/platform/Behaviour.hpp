#pragma once
#include "platform/Component.hpp"
#include "platform/Routine.hpp"

#include <cstdint>
#include <string>

namespace reef {

/// Base of every game class: a component that can run timed routines and delayed calls.
class Behaviour : public Component {
public:
    /// Runs `routine` at once up to its first wait; it then belongs to this behaviour and ends when its
    /// object is destroyed or deactivated. Returns an id for WaitForRoutine / stopRoutine (0 if it ended).
    std::uint64_t startRoutine(Routine routine);
    /// Ends one routine of this behaviour.
    void stopRoutine(std::uint64_t id);
    /// Ends every routine of this behaviour.
    void stopAllRoutines();
    /// Runs the operation `name` of this behaviour after `delay` seconds of game time.
    void invoke(const std::string& name, float delay);
    /// Runs the operation `name` after `delay` seconds and then every `rate` seconds.
    void invokeRepeating(const std::string& name, float delay, float rate);
    /// Cancels pending delayed calls (all of them when `name` is empty).
    void cancelInvoke(const std::string& name = {});
    /// True while a delayed call (named `name`, or any) is pending.
    bool isInvoking(const std::string& name = {}) const;
    /// The engine its object lives in, kept by the behaviour: one that reads the frame's time reads no line
    /// of its object's. The engine's own components reach it through their object, and are smaller for it.
    Engine& engine() const { return *ownerEngine; }

private:
    friend struct TypeInfo;
    void attachedTo(Engine* world) override { ownerEngine = world; }
    Engine* ownerEngine = nullptr;
};

/// Gives a game behaviour T its type information and copy: `class X : public BehaviourOf<X>`.
template <class T> using BehaviourOf = Reflected<T, Behaviour>;

} // namespace reef
