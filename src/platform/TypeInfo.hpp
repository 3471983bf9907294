#pragma once
#include "platform/MessageArg.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

namespace reef {

class Component;
class Engine;
class Reflector;

/// One operation of a type's table of messages by name.
struct MessageEntry {
    std::string_view name;
    void (*invoke)(Component& self, const MessageArg& arg);
};

/// A message one type sends another by name: the receiving type's name and the operation's.
struct SentMessage {
    std::string_view receiver;
    std::string_view name;
};

/// The message `name` sent to behaviours of type R:
/// `sentTo<TryAgainScript>(TryAgainScript::showWindowMessage)`.
template <class R> constexpr SentMessage sentTo(std::string_view name) {
    return SentMessage{R::typeName, name};
}

/// Everything the engine knows of a component type: its name, how to make one, its callbacks,
/// its messages by name and its class-wide state.
struct TypeInfo {
    std::string_view name;
    std::unique_ptr<Component> (*create)() = nullptr;
    std::vector<MessageEntry> messages;
    /// The operations the native host may call by its notices; every other one is the game's own.
    std::vector<std::string_view> hostNotices;
    /// The scenes this type opens by name; the boot checks that the data has each of them.
    std::vector<std::string_view> scenesLoaded;
    /// The messages this type sends by name; each must be an operation of its receiving type.
    std::vector<SentMessage> messagesSent;
    void (*reflectStatics)(Reflector&) = nullptr; ///< Class-wide fields, or nullptr.
    void (*resetStatics)() = nullptr;             ///< Restores class-wide fields to their initial values.
    bool hasAwake = false;
    bool hasOnEnable = false;
    bool hasStart = false;
    bool hasUpdate = false;
    /// Calls update() on the started components in list[begin, end), each of exactly this type, without a
    /// virtual call per component (types with an update only).
    void (*updateRun)(std::vector<Component*>& list, std::size_t begin, std::size_t end) = nullptr;
    /// True when `c` is of exactly this type, not of one derived from it that has no record of its own.
    bool (*isExactly)(const Component& c) = nullptr;
    /// A copy of `from`, which is of exactly this type, owned by `owner` of `world` (not yet in its list):
    /// what clone() makes, without the virtual call, for the copies a plan makes. A copy of a quiet type
    /// that `comesOn` (enabled, on an active object) is marked created, live and started as it is made.
    Component* (*copy)(const Component& from, SceneObject* owner, Engine* world, bool comesOn) = nullptr;
    /// The size of one, for telling its own fields from memory it only points at.
    std::size_t size = 0;
    bool hasFixedUpdate = false;
    bool hasDrag = false;
    /// True when a live one joins any of the frame's lists (start, update, fixed update, drag).
    bool joinsFrameLists = false;
    bool hasOnDisable = false;
    bool hasOnDestroy = false;
    /// No creation, enable, disable, destroy or frame callbacks and no frame lists: coming on or going off
    /// only sets its flags, so a copy of one comes on while it is made (a board's sprites, behaviours that
    /// only hold data and answer messages).
    bool quiet = false;
    /// How a copy re-points the fields that can point at scene objects; the engine works it out by
    /// reflection the first time it copies one of this type.
    struct RefLayout {
        static constexpr int most = 6;
        enum Kind : signed char { unknown = -1, none, plain, walk };
        Kind kind = unknown;
        unsigned char count = 0;
        /// Byte offsets from the component of its plain ObjectRef fields (kind plain), for components of
        /// exactly this type (a derived one without its own record is walked).
        std::int32_t at[most] = {};
    };
    mutable RefLayout refs;

    /// The operation called `name`, or nullptr.
    const MessageEntry* message(std::string_view opName) const {
        for (const auto& m : messages)
            if (m.name == opName)
                return &m;
        return nullptr;
    }

    /// True when the native host may call the operation `opName`.
    bool takesHostNotice(std::string_view opName) const {
        for (auto n : hostNotices)
            if (n == opName)
                return true;
        return false;
    }

    /// The type information of T (built once).
    template <class T> static const TypeInfo& of();

private:
    /// `copy` for T: from a free pool block, and by copyFresh when none is at hand.
    template <class T>
    static Component* copyOf(const Component& from, SceneObject* owner, Engine* world, bool comesOn);
    template <class T>
    [[gnu::noinline]] static Component* copyFresh(const Component& from, SceneObject* owner, Engine* world,
                                                  bool comesOn);
    template <class T> static Component* ownCopy(T* c, SceneObject* owner, Engine* world, bool comesOn);
};

} // namespace reef
