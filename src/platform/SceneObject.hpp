#pragma once
#include "platform/Component.hpp"
#include "platform/ComponentList.hpp"
#include "platform/CopyPlan.hpp"
#include "platform/MessageArg.hpp"
#include "platform/Name.hpp"
#include "platform/ObjectPool.hpp"
#include "platform/ObjectRef.hpp"
#include "platform/Tag.hpp"
#include "platform/Transform.hpp"

#include <boost/container/small_vector.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace reef {

class Engine;

/// An object's children, in order. Most objects of a board have one or none, kept inside the object; a
/// longer list goes to the pool.
using ChildList = boost::container::small_vector<SceneObject*, 1, PoolAllocator<SceneObject*>>;

/// A named node of the scene tree with a tag, an active flag, a transform, components and children.
class SceneObject : public PoolAllocated {
public:
    SceneObject(Engine* engine, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Name name;
    Tag tag;
    Transform transform;

    /// The object's own active flag.
    bool activeSelf() const { return selfActive; }
    /// True when this object and every ancestor are active.
    bool activeInHierarchy() const { return hierarchyActive; }
    /// Sets the own active flag; callbacks and routines follow (deactivation ends the routines below).
    void setActive(bool on);

    SceneObject* parent() const { return parentObject; }
    const ChildList& children() const { return childList; }
    std::size_t childCount() const { return childList.size(); }
    /// The children as a span, for code that takes any list of objects.
    std::span<SceneObject* const> childSpan() const { return {childList.data(), childList.size()}; }
    /// The i-th child, or nullptr when out of range.
    SceneObject* child(std::size_t i) const { return i < childList.size() ? childList[i] : nullptr; }
    /// The descendant at `path` ("Base/GlassIcon"; a segment may end in [N] for the N-th of that name),
    /// active or not; nullptr when there is none.
    SceneObject* findChild(std::string_view path) const;
    /// The path from the scene root, with [N] where siblings share the name.
    std::string path() const;
    /// Position among the parent's children (or among the roots).
    std::size_t siblingIndex() const;

    /// The first component of type T (or derived from it), or nullptr.
    template <class T> T* get() const {
        for (const auto& c : componentList)
            if (&c->type() == &TypeInfo::of<T>())
                return static_cast<T*>(c.get());
        // Only a type that others derive from can be found under another type's record; asking every
        // component of an object that lacks one is what made the engine's own lookups slow.
        if constexpr (!std::is_final_v<T>)
            for (const auto& c : componentList)
                if (auto* t = dynamic_cast<T*>(c.get()))
                    return t;
        return nullptr;
    }
    /// The first component of type T on this object or any descendant (active or not), or nullptr.
    template <class T> T* getInChildren() const {
        if (T* t = get<T>())
            return t;
        for (SceneObject* c : childList)
            if (T* t = c->getInChildren<T>())
                return t;
        return nullptr;
    }
    /// Adds a new component of type T; its creation callback runs at once when the object is active.
    template <class T> T& add() {
        auto c = std::make_unique<T>();
        T& ref = *c;
        addComponent(std::move(c));
        return ref;
    }
    /// Adds a component made elsewhere (the loader, the copy).
    Component& addComponent(std::unique_ptr<Component> c);
    /// The component whose type is named `typeName`, or nullptr.
    Component* component(std::string_view typeName) const;
    const ComponentList& components() const { return componentList; }

    /// Calls `fn` on each component as the list stood when called, and stops once the object is gone: a
    /// callback may add or remove components or destroy the object. `scratch` is the caller's buffer.
    template <class Fn> void forEachComponent(std::vector<Component*>& scratch, Fn&& fn) {
        scratch.clear();
        for (const auto& c : componentList)
            scratch.push_back(c.get());
        ObjectRef self(this);
        for (Component* c : scratch) {
            if (!self)
                break;
            fn(*c);
        }
        scratch.clear();
    }
    /// The same walk with a buffer of its own, for callbacks that may walk again inside.
    template <class Fn> void forEachComponent(Fn&& fn) {
        std::vector<Component*> scratch;
        forEachComponent(scratch, std::forward<Fn>(fn));
    }

    /// Runs the operation `name` on every component of this object that has one, at once.
    /// Returns the number of receivers.
    int sendMessage(std::string_view name, const MessageArg& arg = {});
    /// Runs the operation `name` of a native host notice on every component whose type lists it among
    /// its host notices (TypeInfo::hostNotices); other operations are not reached. Returns the receivers.
    int deliverHostNotice(std::string_view name, const MessageArg& arg);

    /// The engine this object lives in.
    Engine& engine() const { return *world; }
    /// The handle's slot (for ObjectRef), taken the first time a handle is made to it (most of a board's
    /// objects never are); 0 once destroyed, when handles made to it are empty.
    std::uint32_t slotIndex() const {
        if (!slot && !gone)
            slot = ObjectRef::acquireSlot(const_cast<SceneObject*>(this));
        return slot;
    }
    /// True when destruction is pending.
    bool destroying() const { return destroyPending; }
    /// True once destroyed: handles read as gone; it stays in its parent's list until the frame's
    /// destruction step ends.
    bool isGone() const { return gone; }
    /// True for the prototypes of templates (never active in the world).
    bool isTemplate() const { return templateProto; }

private:
    /// A copy of `original`'s own state, named `copyName` (tag, active flag, local pose), for the engine's
    /// copies: no components, no children, not in the world.
    SceneObject(Engine* engine, const SceneObject& original, const Name& copyName);
    /// The same, for a copy made from a plan: under `parent` (null for the copy's root, which is attached
    /// later) and in the world already, as nothing runs before the whole copy enters it.
    SceneObject(Engine* engine, const SceneObject& original, const Name& copyName, SceneObject* parent,
                bool parentActive);
    int send(std::string_view name, const MessageArg& arg, bool hostNoticesOnly);
    friend class CopyPlan;
    friend class Engine;
    friend class Transform;
    friend class Component;
    void refreshActive(bool parentActive, std::vector<Component*>& enabled,
                       std::vector<Component*>& disabled);
    /// Called before this object's components or children are added, removed or moved: a template's
    /// copy plans no longer hold.
    void treeChanged() const {
        if (templateProto)
            CopyPlan::templateEdited();
    }

    Engine* world;
    mutable std::uint32_t slot = 0; ///< 0 until a handle is made to it.
    SceneObject* parentObject = nullptr;
    ChildList childList;
    ComponentList componentList;
    bool selfActive = true;
    bool hierarchyActive = false;
    bool destroyPending = false;
    bool templateProto = false;
    bool survivor = false;
    bool inWorld = false;
    bool gone = false;          ///< Destroyed; still in its parent's list until the engine's sweep.
    bool sweepChildren = false; ///< Has destroyed children in its list (the engine's sweep removes them).
    bool sweptAlone = false;    ///< Destroyed on its own, not with its parent: the sweep frees it by itself.
    /// Unused: with it the flags after the two activity flags are eight bytes, which a copy writes at once.
    bool spareFlag = false;
    /// A template's root keeps how it is copied (made by its first copy).
    mutable std::unique_ptr<CopyPlan> copyPlan;
};

// Inline: a board's copies make two or three of these each.
inline SceneObject::SceneObject(Engine* engine, const SceneObject& original, const Name& copyName)
    // Nothing has seen the copy yet, so no press keeps a shape of it: its entering the world marks the
    // layout changed.
    : name(copyName), tag(original.tag), transform(original.transform, this), world(engine),
      selfActive(original.selfActive) {}

inline SceneObject::SceneObject(Engine* engine, const SceneObject& original, const Name& copyName,
                                SceneObject* parent, bool parentActive)
    : name(copyName), tag(original.tag), transform(original.transform, this), world(engine),
      parentObject(parent), selfActive(original.selfActive),
      hierarchyActive(original.selfActive && parentActive), inWorld(true) {}

// Here, where the object is complete: callbacks reach their object's transform every frame.
inline Transform& Component::transform() const {
    return owner->transform;
}

inline Engine& Component::engine() const {
    return *owner->world;
}

} // namespace reef
