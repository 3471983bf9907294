#pragma once
// What reaches the game from outside, in the order it arrives: frame times, host messages, raw input and
// the clicks and presses that tools deliver by object. Everything else the engine does follows from these
// and its seeded generator, so a recorder of sessions needs nothing more.
#include "platform/InputState.hpp"
#include "platform/NativeHost.hpp"

#include <vector>

namespace reef {

class SceneObject;

/// Sees what an engine is fed; every callback runs on the engine's thread, before the engine acts on it.
class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    /// A frame of `dt` seconds begins (the time as the front end asked, before the engine clamps it).
    virtual void frameBegins(float dt) = 0;
    /// Host messages about to be delivered in this frame, in order.
    virtual void hostMessages(const std::vector<HostMessage>& messages) = 0;
    /// Raw input events about to be dispatched in this frame, in order (screen pixels from the bottom-left).
    virtual void inputEvents(const std::vector<InputState::Event>& events) = 0;
    /// The frame has ended.
    virtual void frameEnds() = 0;
    /// A press on `object` is queued for the next frame (tools press objects; players press the screen).
    virtual void pressQueued(const SceneObject& object) = 0;
    /// A UI click is about to be delivered to `object` at once.
    virtual void uiClicked(const SceneObject& object) = 0;
};

} // namespace reef
