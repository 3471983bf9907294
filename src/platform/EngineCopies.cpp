#include "platform/Engine.hpp"

#include "platform/Borrowed.hpp"
#include "platform/CircleCollider2D.hpp"
#include "platform/CopyPlan.hpp"
#include "platform/Reflector.hpp"

#include <algorithm>
#include <variant>

namespace reef {

namespace {
// What a copy's name ends in.
constexpr std::string_view copySuffix = "(Clone)";

// Re-points references to objects of the original tree at their copies.
class RemapRefs : public Reflector {
public:
    explicit RemapRefs(const std::vector<std::pair<const SceneObject*, SceneObject*>>& m) : map(m) {}
    void field(std::string_view, FieldPtr ptr) override {
        std::visit(
            [&](auto* p) {
                using T = std::remove_pointer_t<decltype(p)>;
                if constexpr (std::is_same_v<T, ObjectRef>) {
                    remap(*p);
                } else if constexpr (std::is_same_v<T, std::vector<ObjectRef>>) {
                    for (auto& r : *p)
                        remap(r);
                } else if constexpr (std::is_same_v<T, std::vector<Binding>>) {
                    for (auto& b : *p) {
                        remap(b.target);
                        if (auto* r = std::get_if<ObjectRef>(&b.arg))
                            remap(*r);
                    }
                } else if constexpr (std::is_same_v<T, RecordListBase>) {
                    for (std::size_t i = 0; i < p->recordCount(); ++i)
                        p->reflectRecord(i, *this);
                }
            },
            ptr);
    }
    void remap(ObjectRef& r) const {
        SceneObject* o = r.get();
        if (!o)
            return;
        for (const auto& [from, to] : map)
            if (from == o) {
                r = ObjectRef(to);
                return;
            }
    }

private:
    const std::vector<std::pair<const SceneObject*, SceneObject*>>& map;
};

// Re-points a copied component's references. Most of a copy's components (sprites, press areas) have none,
// and most behaviours keep theirs in plain fields: the reflective walk is for the rest.
void repoint(Component& c, const TypeInfo& t, RemapRefs& remap) {
    TypeInfo::RefLayout& refs = t.refs;
    // A copy comes from its type's own clone(), so it is of exactly the type whose record said "none".
    if (refs.kind == TypeInfo::RefLayout::none)
        return;
    const bool exact = t.isExactly(c);
    if (refs.kind == TypeInfo::RefLayout::unknown) {
        const TypeInfo::RefLayout found = CopyPlan::findRefs(c, t.size);
        // Only a component of exactly the type may speak for it; a derived one is walked, this time too.
        if (!exact) {
            if (found.kind != TypeInfo::RefLayout::none)
                c.reflect(remap);
            return;
        }
        refs = found;
    }
    if (refs.kind == TypeInfo::RefLayout::plain && exact) {
        char* at = reinterpret_cast<char*>(&c);
        for (int i = 0; i < refs.count; ++i)
            remap.remap(*reinterpret_cast<ObjectRef*>(at + refs.at[i]));
    } else if (refs.kind != TypeInfo::RefLayout::none) {
        c.reflect(remap);
    }
}
} // namespace

SceneObject* Engine::cloneTree(const SceneObject& from,
                               std::vector<std::pair<const SceneObject*, SceneObject*>>& map,
                               std::string_view suffix) {
    auto* copy = new SceneObject(this, from, suffix.empty() ? from.name : Name(from.name + suffix));
    map.emplace_back(&from, copy);
    // Not in the world yet: its components join the lists when the whole copy enters it.
    copy->componentList.reserve(from.componentList.size());
    for (const auto& c : from.componentList) {
        std::unique_ptr<Component> cc = c->clone();
        cc->attachTo(copy, this);
        copy->componentList.push_back(std::move(cc));
    }
    copy->childList.reserve(from.childList.size());
    for (SceneObject* child : from.childList) {
        SceneObject* cc = cloneTree(*child, map, {});
        cc->parentObject = copy;
        copy->childList.emplace_back(cc);
    }
    return copy;
}

SceneObject* Engine::copyWalked(const SceneObject& original, bool parentActive) {
    // Copying runs no callbacks, so one kept map serves every copy.
    std::vector<std::pair<const SceneObject*, SceneObject*>>& map = copyMap;
    map.clear();
    SceneObject* copy = cloneTree(original, map, copySuffix);
    RemapRefs remap(map);
    // Each component's type record is read once here, for the re-pointing and for entering the world.
    std::vector<CopiedComponent>& parts = copiedParts;
    parts.clear();
    copiedAwakes = false;
    for (auto& [from, to] : map) {
        // Nothing runs before the copy enters the world: it is in it from here.
        to->inWorld = true;
        to->hierarchyActive =
            to->selfActive && (to == copy ? parentActive : to->parentObject->hierarchyActive);
        for (const auto& c : to->components()) {
            const TypeInfo& t = c->type();
            repoint(*c, t, remap);
            if (to->hierarchyActive && c->enabledFlag) {
                parts.push_back({c.get(), &t});
                copiedAwakes = copiedAwakes || t.hasAwake;
            }
        }
    }
    if (!copiedAwakes)
        for (const CopiedComponent& part : parts)
            part.component->awoken = true;
    return copy;
}

SceneObject* Engine::copyPlanned(CopyPlan& plan, bool parentActive) {
    std::vector<SceneObject*>& made = copiedObjects;
    std::vector<CopiedComponent>& parts = copiedParts;
    // Written by index: the list keeps at least the room of the largest plan copied so far.
    const std::size_t objects = plan.objects.size();
    if (made.size() < objects)
        made.resize(objects);
    parts.clear();
    copiedAwakes = plan.awakes;
    // The root's name with the suffix is made once, and again only when the template's root is renamed.
    const SceneObject& root = *plan.objects.front().from;
    if (!plan.rootFrom.sameText(root.name)) {
        plan.rootName = root.name + copySuffix;
        plan.rootFrom = root.name;
    }
    // The objects first, so that a part's references find the objects they point at made.
    for (std::size_t i = 0; i < objects; ++i) {
        const CopyPlan::Object& ob = plan.objects[i];
        // Its parent came first.
        SceneObject* p = i == 0 ? nullptr : made[ob.parent];
        auto* o = new SceneObject(this, *ob.from, p ? ob.from->name : plan.rootName, p,
                                  p ? p->hierarchyActive : parentActive);
        if (p) {
            // A copy of the pointer: the list's slow path takes its argument's address, which would keep
            // `o` in memory for the rest of the object.
            p->childList.emplace_back(static_cast<SceneObject*>(o));
        }
        // Most objects' lists fit in the room they keep inside them.
        if (!ob.roomInside) {
            o->childList.reserve(ob.children);
            o->componentList.reserve(ob.parts);
        }
        // Its parts are written below, before anything can read the list (a part's copy that throws leaves
        // the half-made copy out of reach, unread).
        o->componentList.extendUnset(ob.parts);
        made[i] = o;
    }
    // Then their parts, object by object in the objects' order, each with its references: the copy's
    // pointer to a part is at hand while it is written.
    const CopyPlan::Part* part = plan.parts.data();
    const CopyPlan::Ref* ref = plan.refs.data();
    for (std::size_t i = 0; i < objects; ++i) {
        SceneObject* o = made[i];
        const bool on = o->hierarchyActive;
        ComponentList::value_type* listed = o->componentList.begin();
        for (const CopyPlan::Part* end = part + plan.objects[i].parts; part != end; ++part) {
            // A quiet part that comes on is on as it is made.
            Component* c = part->copy(*part->from, o, this, on);
            ComponentList::set(*listed++, c);
            // A field still as the plan found it in the template points where it did then; one changed since
            // is looked up. The copy holds what the template holds, read from the template: the copy was
            // just written.
            for (const CopyPlan::Ref* last = ref + part->refs; ref != last; ++ref) {
                const ObjectRef& held = *ref->held;
                const std::uint32_t target = held == ref->expected ? ref->target : plan.indexOf(held.get());
                if (target != CopyPlan::Ref::outside)
                    *reinterpret_cast<ObjectRef*>(reinterpret_cast<char*>(c) + ref->offset) =
                        ObjectRef::to(made[target]->slotIndex());
            }
            if (!part->quiet && on && c->enabledFlag) {
                if (part->area && !plan.awakes && parts.empty()) {
                    // Its enable callback would be the first to run: it would list the area, in the same
                    // place among the areas (the copy's entering the world marks the layout changed).
                    c->awoken = c->live = c->started = true;
                    lists.addCopiedArea(static_cast<CircleCollider2D*>(c));
                } else {
                    // With no creation callback in the copy, nothing runs before the enable callbacks.
                    c->awoken = !plan.awakes;
                    parts.push_back({c, part->type});
                }
            }
        }
    }
    if (plan.walks) {
        copyMap.clear();
        for (std::size_t i = 0; i < objects; ++i)
            copyMap.emplace_back(plan.objects[i].from, made[i]);
        RemapRefs remap(copyMap);
        for (std::size_t i = 0; i < objects; ++i) {
            const CopyPlan::Object& ob = plan.objects[i];
            for (std::uint32_t j = 0; j < ob.parts; ++j)
                if (plan.parts[ob.firstPart + j].walk)
                    made[i]->componentList[j]->reflect(remap);
        }
    }
    return made[0];
}

CopyPlan& Engine::planAgain(const SceneObject& original) {
    original.copyPlan = std::make_unique<CopyPlan>(CopyPlan::make(original));
    return *original.copyPlan;
}

SceneObject* Engine::copyTree(const SceneObject& original, SceneObject* parent) {
    const bool parentActive = parent ? parent->hierarchyActive : true;
    // A template is copied again and again, each time the same way: its plan is kept with it.
    CopyPlan* plan = nullptr;
    if (original.templateProto) {
        plan = original.copyPlan.get();
        if (!plan || !plan->fits(original)) [[unlikely]]
            plan = &planAgain(original);
    }
    SceneObject* copy =
        plan && plan->planned ? copyPlanned(*plan, parentActive) : copyWalked(original, parentActive);
    attach(copy, parent);
    return copy;
}

void Engine::switchOnCopied() {
    // The components that come on, listed by the copy in the order refreshing the tree from its root would
    // gather them; the callbacks below may copy again.
    Borrowed<CopiedComponent> enabled(copiedParts, true);
    // As applyActivation does for what comes on: every creation callback first, then the enable callbacks.
    // Each part is copied as its own type, so its record tells which callbacks it has. Until a callback
    // runs, every listed component is as the copy made it (fresh, enabled, on an active object): only what
    // follows a callback is checked again.
    bool ran = false;
    // Without a creation callback in the copy, the copy marked them created as it made them.
    if (copiedAwakes) {
        for (const auto& [c, t] : enabled.list) {
            if (ran && (c->awoken || !c->owner->activeInHierarchy()))
                continue;
            c->awoken = true;
            if (t->hasAwake) {
                ran = true;
                c->awake();
            }
        }
    }
    for (const auto& [c, t] : enabled.list) {
        if (ran && (c->live || !c->enabledFlag || !c->owner->activeInHierarchy() || c->owner->destroyPending))
            continue;
        c->live = true;
        lists.addLive(c, *t);
        if (t->hasOnEnable) {
            ran = true;
            c->onEnable();
        }
    }
}

SceneObject* Engine::instantiate(const SceneObject& original, SceneObject* parent) {
    SceneObject* copy = copyTree(original, parent);
    enterWorldCopied();
    return copy;
}

} // namespace reef
