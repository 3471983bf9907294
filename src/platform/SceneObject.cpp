/*
 * Implements a node of the scene tree: its lifetime, activation, lookup by path, and message
 * delivery to its components. A node deletes its children, so freeing one frees the whole subtree.
 * Activation changes start at setActive and go through the engine, while refreshActive updates the
 * cached hierarchy flags and gathers the affected components. Paths are written by path and
 * resolved segment by segment by findChild, with [N] telling apart siblings that share a name.
 */
#include "platform/SceneObject.hpp"

#include "platform/Engine.hpp"

#include <charconv>
#include <span>

namespace reef {

SceneObject::SceneObject(Engine* engine, std::string objectName)
    : name(std::move(objectName)), world(engine) {
    transform.owner = this;
}

SceneObject::~SceneObject() {
    for (SceneObject* c : childList)
        delete c;
    if (slot)
        ObjectRef::releaseSlot(slot);
}

void SceneObject::setActive(bool on) {
    if (selfActive == on || gone)
        return;
    selfActive = on;
    // Outside the world only the flag is recorded; hierarchyActive stays as it was and no
    // component is notified.
    if (!inWorld)
        return;
    // A root has no parent to hold it back, so it counts as having an active one.
    world->refreshActivation(*this, parentObject ? parentObject->hierarchyActive : true);
}

void SceneObject::refreshActive(bool parentActive, std::vector<Component*>& enabled,
                                std::vector<Component*>& disabled) {
    bool now = parentActive && selfActive && !gone;
    // Descendants depend on this object only through hierarchyActive, so when it is unchanged the
    // whole subtree can be skipped.
    if (now == hierarchyActive)
        return;
    hierarchyActive = now;
    // Components are only gathered here, parents before children; no callback runs that could
    // change the lists during the walk.
    for (auto& c : componentList) {
        if (now && c->enabledFlag)
            enabled.push_back(c.get());
        else if (!now && c->live)
            disabled.push_back(c.get());
    }
    for (SceneObject* child : childList)
        child->refreshActive(now, enabled, disabled);
}

namespace {
// Splits "Name[2]" into "Name" and 2; no brackets gives -1.
std::string_view segmentName(std::string_view seg, int& index) {
    index = -1;
    if (seg.size() >= 3 && seg.back() == ']') {
        auto open = seg.rfind('[');
        if (open != std::string_view::npos) {
            int n = 0;
            auto digits = seg.substr(open + 1, seg.size() - open - 2);
            auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
            // The brackets must hold a number and nothing else: "Gem[2x]", "Gem[]" or a number too
            // large for int leaves the segment whole, with index -1.
            if (ec == std::errc() && ptr == digits.data() + digits.size() && !digits.empty()) {
                index = n;
                return seg.substr(0, open);
            }
        }
    }
    return seg;
}
} // namespace

SceneObject* findAmong(std::span<SceneObject* const> list, std::string_view seg,
                       std::span<SceneObject* const> more) {
    int index = -1;
    std::string_view want = segmentName(seg, index);
    int seen = 0;
    // Roots count [N] across the scene's roots and then the survivors', as path() writes them.
    for (auto l : {list, more}) {
        for (SceneObject* c : l) {
            if (c->isGone())
                continue;
            if (c->name == want) {
                // Without an index the first match wins. With one, "Gem[1]" among Gem, Ore, Gem
                // passes the first Gem at seen 0 and returns the third object.
                if (index < 0 || seen == index)
                    return c;
                ++seen;
            }
        }
    }
    // A name that really ends in brackets.
    if (index >= 0)
        for (auto l : {list, more})
            for (SceneObject* c : l)
                if (!c->isGone() && c->name == seg)
                    return c;
    return nullptr;
}

// Each round resolves one segment among the children of the last match and stops at the first
// miss. An empty path returns this object itself.
SceneObject* SceneObject::findChild(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty() && at) {
        auto slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        at = findAmong(at->childSpan(), seg, {});
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(at);
}

std::size_t SceneObject::siblingIndex() const {
    // Holds the roots for as long as the span below points into them.
    std::vector<SceneObject*> roots;
    if (!parentObject)
        roots = world->roots();
    std::span<SceneObject* const> list =
        parentObject ? parentObject->childSpan() : std::span<SceneObject* const>(roots);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == this)
            return i;
    // Also the answer when the object is not in the list, so 0 alone does not prove that it comes
    // first.
    return 0;
}

std::string SceneObject::path() const {
    std::vector<SceneObject*> roots;
    if (!parentObject)
        roots = world->roots();
    std::span<SceneObject* const> siblings =
        parentObject ? parentObject->childSpan() : std::span<SceneObject* const>(roots);
    int sameBefore = 0, same = 0;
    bool passed = false;
    for (SceneObject* s : siblings) {
        if (s == this)
            passed = true;
        else if (s->name == name) {
            // Namesakes on both sides count, so among Gem, Ore, Gem the first becomes "Gem[0]",
            // the last "Gem[1]", and Ore stays plain.
            ++same;
            if (!passed)
                ++sameBefore;
        }
    }
    std::string seg = name;
    if (same > 0)
        seg += "[" + std::to_string(sameBefore) + "]";
    return parentObject ? parentObject->path() + "/" + seg : seg;
}

Component& SceneObject::addComponent(std::unique_ptr<Component> c) {
    treeChanged();
    c->attachTo(this, world);
    // Taken before the move below empties the pointer.
    Component& ref = *c;
    componentList.push_back(std::move(c));
    // Comes last, so that the engine meets a component that is already attached and listed.
    if (inWorld)
        world->componentAdded(ref);
    return ref;
}

Component* SceneObject::component(std::string_view typeName) const {
    for (const auto& c : componentList)
        if (c->type().name == typeName)
            return c.get();
    return nullptr;
}

int SceneObject::sendMessage(std::string_view opName, const MessageArg& arg) {
    return send(opName, arg, false);
}

int SceneObject::deliverHostNotice(std::string_view opName, const MessageArg& arg) {
    return send(opName, arg, true);
}

int SceneObject::send(std::string_view opName, const MessageArg& arg, bool hostNoticesOnly) {
    int count = 0;
    // This overload walks with its own buffer, so an operation may send further messages to the
    // same object.
    forEachComponent([&](Component& c) {
        if (hostNoticesOnly && !c.type().takesHostNotice(opName))
            return;
        if (const MessageEntry* m = c.type().message(opName)) {
            m->invoke(c, arg);
            ++count;
        }
    });
    return count;
}

} // namespace reef
