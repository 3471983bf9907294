#pragma once
#include "platform/Name.hpp"
#include "platform/ObjectRef.hpp"
#include "platform/TypeInfo.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace reef {

class Component;
class SceneObject;

/// What copying one template takes, worked out on its first copy: its objects parent before child, each
/// component with its type record, and the references a copy re-points by their offsets. A board copies one
/// template hundreds of times, and all of this is the same for every copy.
class CopyPlan {
public:
    /// One object of the tree, in the order a copy makes them (parent before child, siblings in order).
    struct Object {
        const SceneObject* from;
        std::uint32_t parent;    ///< Index of its parent in the plan (the root's is 0, unused).
        std::uint32_t firstPart; ///< Its first component in `parts`.
        std::uint32_t parts;     ///< How many components it has.
        std::uint32_t children;  ///< How many children it has.
        bool roomInside;         ///< Its children and components fit in the room its lists keep inside it.
    };
    /// One component of the tree, in the order a copy makes them.
    struct Part {
        const Component* from;
        const TypeInfo* type;
        /// The type's copy, read with the part: it is called once for every copy.
        decltype(TypeInfo::copy) copy;
        bool walk;  ///< Its references are re-pointed by the reflective walk.
        bool quiet; ///< Of exactly a quiet type (TypeInfo::quiet): it comes on as it is made.
        /// A press area, whose enable callback only lists it: the copy lists it as it is made while no
        /// callback of the copy can run before that one would.
        bool area;
        std::uint8_t refs; ///< How many of `refs`, the next ones in the list, are its plain references.
    };
    /// A plain reference field of a copied component, by its offset; listed part by part.
    struct Ref {
        static constexpr std::uint32_t outside = ~0u;
        std::int32_t offset;
        const ObjectRef* held; ///< The field in the template's component.
        ObjectRef expected;    ///< The template's value when the plan was made.
        std::uint32_t target;  ///< The object of the plan it pointed at then, or `outside`.
    };
    std::vector<Object> objects;
    std::vector<Part> parts;
    std::vector<Ref> refs;
    bool walks = false;  ///< Some part needs the reflective walk.
    bool awakes = false; ///< Some part's type has a creation callback.
    /// The name of a copy's root: the template root's name (`rootFrom`, shared with it until it is renamed)
    /// and the copy suffix, made again if it is renamed.
    Name rootName, rootFrom;
    /// Every object of the tree is a template's (none of them can be destroyed or change in play) and every
    /// component is of exactly its record's type, so the copy may follow the plan (other trees are copied
    /// by walking them).
    bool planned = false;

    /// The plan of the tree under `root`.
    static CopyPlan make(const SceneObject& root);
    /// True while the tree under `root` is still the one the plan was made of (no template's tree changed
    /// since).
    bool fits(const SceneObject& root) const { return madeAt == edits && objects.front().from == &root; }
    /// The index in the plan of `object`, or Ref::outside.
    std::uint32_t indexOf(const SceneObject* object) const;

    /// Where a type keeps references to objects, from one component `c` of exactly that type of `size`
    /// bytes: plain ObjectRef fields of its own by their offsets; anything else needs the walk.
    static TypeInfo::RefLayout findRefs(const Component& c, std::size_t size);
    /// Something of a template's tree is added, removed or moved (SceneObject::treeChanged): every plan is
    /// made again, on its next copy. Templates change while scenes load, not in play.
    static void templateEdited() { ++edits; }

private:
    std::uint64_t madeAt = 0;
    static inline std::uint64_t edits = 0;
};

} // namespace reef
