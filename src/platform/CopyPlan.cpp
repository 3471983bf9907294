#include "platform/CopyPlan.hpp"

#include "platform/CircleCollider2D.hpp"
#include "platform/Reflector.hpp"
#include "platform/SceneObject.hpp"

#include <variant>

namespace reef {

namespace {
// Finds where a type keeps references to objects: plain ObjectRef fields of its own are re-pointed by
// their offsets; references in containers, in records or outside the component itself need the walk.
class RefLayoutFinder : public Reflector {
public:
    RefLayoutFinder(const Component& c, std::size_t size)
        : base(reinterpret_cast<std::uintptr_t>(&c)),
          whole(reinterpret_cast<std::uintptr_t>(dynamic_cast<const void*>(&c))), size(size) {}
    TypeInfo::RefLayout layout{TypeInfo::RefLayout::none};
    void field(std::string_view, FieldPtr ptr) override {
        if (layout.kind == TypeInfo::RefLayout::walk)
            return;
        if (ObjectRef* const* r = std::get_if<ObjectRef*>(&ptr)) {
            const auto at = reinterpret_cast<std::uintptr_t>(*r);
            if (at >= whole && at + sizeof(ObjectRef) <= whole + size &&
                layout.count < TypeInfo::RefLayout::most) {
                layout.at[layout.count++] = static_cast<std::int32_t>(static_cast<std::intptr_t>(at) -
                                                                      static_cast<std::intptr_t>(base));
                layout.kind = TypeInfo::RefLayout::plain;
            } else {
                layout.kind = TypeInfo::RefLayout::walk;
            }
        } else if (std::holds_alternative<std::vector<ObjectRef>*>(ptr) ||
                   std::holds_alternative<std::vector<Binding>*>(ptr) ||
                   std::holds_alternative<RecordListBase*>(ptr)) {
            layout.kind = TypeInfo::RefLayout::walk;
        }
    }

private:
    std::uintptr_t base, whole;
    std::size_t size;
};
} // namespace

TypeInfo::RefLayout CopyPlan::findRefs(const Component& c, std::size_t size) {
    RefLayoutFinder finder(c, size);
    // Reflecting only reads the fields' addresses.
    const_cast<Component&>(c).reflect(finder);
    return finder.layout;
}

CopyPlan CopyPlan::make(const SceneObject& root) {
    CopyPlan plan;
    plan.madeAt = edits;
    plan.planned = true;
    auto add = [&plan](auto& self, const SceneObject& o, std::uint32_t parent) -> void {
        const auto index = static_cast<std::uint32_t>(plan.objects.size());
        plan.planned = plan.planned && o.templateProto;
        plan.objects.push_back({&o, parent, static_cast<std::uint32_t>(plan.parts.size()),
                                static_cast<std::uint32_t>(o.componentList.size()),
                                static_cast<std::uint32_t>(o.childList.size()),
                                o.childList.size() <= ChildList::static_capacity &&
                                    o.componentList.size() <= ComponentList::inside});
        for (const auto& c : o.componentList) {
            const TypeInfo& t = c->type();
            // A component of exactly its type is copied as one (by its type's copy), so the type's
            // offsets hold for the copy; only such a one may speak for its type.
            const bool exact = t.isExactly(*c);
            if (exact && t.refs.kind == TypeInfo::RefLayout::unknown)
                t.refs = findRefs(*c, t.size);
            const bool plain = exact && t.refs.kind == TypeInfo::RefLayout::plain;
            const bool walk = t.refs.kind != TypeInfo::RefLayout::none && !plain;
            plan.parts.push_back({c.get(), &t, t.copy, walk, exact && t.quiet,
                                  &t == &TypeInfo::of<CircleCollider2D>(),
                                  plain ? t.refs.count : std::uint8_t{0}});
            // A part of a type derived from one with a record but without its own is copied by its clone().
            plan.planned = plan.planned && exact && t.copy;
            plan.walks = plan.walks || walk;
            plan.awakes = plan.awakes || t.hasAwake;
            if (plain)
                for (int i = 0; i < t.refs.count; ++i) {
                    const auto* at = reinterpret_cast<const ObjectRef*>(
                        reinterpret_cast<const char*>(c.get()) + t.refs.at[i]);
                    plan.refs.push_back({t.refs.at[i], at, *at, Ref::outside});
                }
        }
        for (const SceneObject* child : o.childList)
            self(self, *child, index);
    };
    add(add, root, 0);
    for (Ref& r : plan.refs)
        r.target = plan.indexOf(r.expected.get());
    return plan;
}

std::uint32_t CopyPlan::indexOf(const SceneObject* object) const {
    if (object)
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (objects[i].from == object)
                return static_cast<std::uint32_t>(i);
    return Ref::outside;
}

} // namespace reef
