/*
 * Gives access by name to the fields of components and the class-wide fields of types, as JSON. A
 * request runs a FieldWalk over whatever the component or type reflects, and the walk converts
 * values with fieldFromJson() and fieldToJson(); "enabled" and "isPlaying" are handled outside it.
 * Writes to reflected fields first build a RefLookup, so that names inside the value resolve
 * against the engine, and afterwards mark the layout as changed.
 */
#include "platform/FieldAccess.hpp"

#include "platform/Animation.hpp"
#include "platform/AudioSource.hpp"
#include "platform/Engine.hpp"
#include "platform/FieldJson.hpp"
#include "platform/ParticleSystem.hpp"
#include "platform/TypeRegistry.hpp"

#include <optional>
#include <string>

namespace reef {

using nlohmann::json;

namespace {

constexpr std::string_view enabledField = "enabled";
constexpr std::string_view isPlayingField = "isPlaying";

// Walks the reflected fields once: collects them all (`all`), or reads or writes the first called `name`.
class FieldWalk : public Reflector {
public:
    FieldWalk(bool a, std::string_view n, const json* v, const RefLookup* r)
        : all(a), name(n), value(v), refs(r) {}
    void field(std::string_view fieldName, FieldPtr ptr) override {
        if (all) {
            everything[std::string(fieldName)] = fieldToJson(ptr);
            return;
        }
        // Reflection goes on after the match, so later fields must be skipped; of two fields with
        // one name the first counts.
        if (fieldName != name || found)
            return;
        found = true;
        // `refs` is needed for writing alone, which is why reads may pass null for both pointers.
        if (value)
            fieldFromJson(ptr, *value, *refs);
        // Taken from the field after the write, so the caller sees what was stored: 3.0 written to
        // an int field comes back as 3.
        result = fieldToJson(ptr);
    }

    bool all;
    std::string_view name;
    const json* value;
    const RefLookup* refs;
    bool found = false;
    json result;
    json everything = json::object();
};

// Reads the field `name` through `reflect`, writing `value` first when there is one; a value that does not
// fit is reported at the field it was meant for.
template <typename Reflect>
json walkOne(Reflect&& reflect, std::string_view name, const json* value, const RefLookup* refs) {
    FieldWalk w(false, name, value, refs);
    try {
        reflect(w);
    } catch (const FieldError& err) {
        // With the name "items", an error "[2]: expected a number, got true" becomes "items[2]:
        // expected a number, got true".
        throw FieldError(joinFieldPath(std::string(name), err.what()));
    }
    // The flag is needed because null is a valid result, for example for an empty reference.
    if (!w.found)
        throw FieldError("no field \"" + std::string(name) + "\"");
    return w.result;
}

// Every field `reflect` lists, by name.
template <typename Reflect> json walkAll(Reflect&& reflect) {
    FieldWalk w(true, {}, nullptr, nullptr);
    reflect(w);
    return w.everything;
}

// Whether a clip, sound or effect plays depends on the clock, not on a stored field.
std::optional<bool> playingState(const Component& c) {
    // An empty optional means the component has no "isPlaying" at all, which differs from being
    // stopped.
    if (auto* a = dynamic_cast<const Animation*>(&c))
        return a->isPlaying();
    if (auto* s = dynamic_cast<const AudioSource*>(&c))
        return s->isPlaying();
    if (auto* p = dynamic_cast<const ParticleSystem*>(&c))
        return p->isPlaying();
    return std::nullopt;
}

// Returns the plain function that feeds a type's statics to a Reflector. An unknown class and one
// without statics give the same error.
void (*classState(const TypeRegistry& types, std::string_view cls))(Reflector&) {
    const TypeInfo* t = types.find(cls);
    if (!t || !t->reflectStatics)
        throw FieldError("no class-wide state for \"" + std::string(cls) + "\"");
    return t->reflectStatics;
}

} // namespace

RefLookup FieldAccess::references(Engine& e) {
    RefLookup refs;
    // Both lambdas hold the engine by reference, so the lookup must not outlive it.
    refs.object = [&e](ObjectRef& r, const std::string& path) {
        SceneObject* o = e.findByPath(path);
        if (!o)
            throw FieldError("reference \"" + path + "\" leads nowhere");
        r = ObjectRef(o);
    };
    refs.templ = [&e](const std::string& n) { return e.templateNamed(n).proto; };
    refs.assets = &e.assets();
    return refs;
}

SceneObject& FieldAccess::object(const Engine& engine, std::string_view path) {
    SceneObject* o = engine.findByPath(path);
    if (!o)
        throw FieldError("no object at \"" + std::string(path) + "\"");
    return *o;
}

Component& FieldAccess::component(const SceneObject& o, std::string_view type, long long index) {
    long long seen = 0;
    // `seen` advances on a type match only, so index 1 skips the first match and returns the
    // second. A negative or too large index ends in the throw.
    for (const auto& k : o.components())
        if (k->type().name == type && seen++ == index)
            return *k;
    throw FieldError("no " + std::string(type) + " on \"" + o.path() + "\"");
}

json FieldAccess::read(Component& c, std::string_view name) {
    // Tested before the walk, so it takes precedence over a reflected field with the same name.
    if (name == enabledField)
        return c.enabled();
    // A component of another kind may reflect its own "isPlaying"; that one is read by the walk.
    if (std::optional<bool> playing = playingState(c); playing && name == isPlayingField)
        return *playing;
    return walkOne([&](Reflector& r) { c.reflect(r); }, name, nullptr, nullptr);
}

json FieldAccess::readAll(Component& c) {
    json all = walkAll([&](Reflector& r) { c.reflect(r); });
    // Added after the walk, so these values replace reflected ones of the same name.
    all[std::string(enabledField)] = c.enabled();
    if (std::optional<bool> playing = playingState(c))
        all[std::string(isPlayingField)] = *playing;
    return all;
}

json FieldAccess::write(Engine& engine, Component& c, std::string_view name, const json& value) {
    if (name == enabledField) {
        if (!value.is_boolean())
            throw FieldError("enabled: expected true or false");
        c.setEnabled(value.get<bool>());
        return c.enabled();
    }
    if (playingState(c) && name == isPlayingField)
        throw FieldError("isPlaying is read-only: send Play or Stop instead");
    // Must stay alive during the walk, which keeps just a pointer to it.
    const RefLookup refs = references(engine);
    json now = walkOne([&](Reflector& r) { c.reflect(r); }, name, &value, &refs);
    // A written rectangle, scale or radius must count for the next tap in this frame too.
    engine.layoutChanged();
    return now;
}

json FieldAccess::readClass(const TypeRegistry& types, std::string_view cls, std::string_view name) {
    return walkOne(classState(types, cls), name, nullptr, nullptr);
}

json FieldAccess::readAllClass(const TypeRegistry& types, std::string_view cls) {
    return walkAll(classState(types, cls));
}

json FieldAccess::writeClass(Engine& engine, const TypeRegistry& types, std::string_view cls,
                             std::string_view name, const json& value) {
    auto reflect = classState(types, cls);
    const RefLookup refs = references(engine);
    json now = walkOne(reflect, name, &value, &refs);
    // Reached after a successful write only, since a refused value throws out of walkOne().
    engine.layoutChanged();
    return now;
}

} // namespace reef
