/*
 * Folds the state of a game into one 64-bit hash, fed in a fixed order: scene, clock, generator,
 * screen, object tree, class-wide fields and store. Reflected fields are first turned into text
 * and then hashed. Changing the order, the separators or what is fed in changes the digests, and
 * sessions recorded before would no longer match.
 */
#include "game/StateDigest.hpp"

#include "game/StoreSnapshot.hpp"
#include "platform/FieldJson.hpp"

#include <cstdio>
#include <cstring>

namespace reef {

namespace {

// Hands every field's value, as the driver would show it, to the digest.
class FieldHasher : public Reflector {
public:
    explicit FieldHasher(std::string& out) : text(out) {}
    // A field "speed" whose value dumps as 3 adds "speed=3;".
    void field(std::string_view name, FieldPtr ptr) override {
        text.append(name);
        text.push_back('=');
        text.append(fieldToJson(ptr).dump());
        text.push_back(';');
    }
    std::string& text;
};

// Bits are compared, not values, so the smallest rounding difference shows, and 0.0 differs from
// -0.0.
std::uint64_t bitsOf(float v) {
    std::uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

std::uint64_t bitsOf(double v) {
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

} // namespace

void StateDigest::add(std::string_view text) {
    // FNV-1a; the length goes in too, so that "ab"+"c" and "a"+"bc" differ.
    addNumber(text.size());
    // Unsigned, because a negative char would be sign-extended and disturb the upper bits of the
    // hash.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
}

// Feeds the low byte first by shifting, so the result does not depend on the machine's byte order:
// 0x0102 goes in as 02, 01 and six zeros.
void StateDigest::addNumber(std::uint64_t bits) {
    for (int i = 0; i < 8; ++i) {
        hash ^= (bits >> (8 * i)) & 0xFF;
        hash *= 1099511628211ull;
    }
}

void StateDigest::addObject(const SceneObject& o) {
    add(o.name);
    add(o.tag);
    addNumber(o.activeSelf() ? 1 : 0);
    for (Vec3 v : {o.transform.localPosition(), o.transform.localEulerAngles(), o.transform.localScale()}) {
        addNumber(bitsOf(v.x));
        addNumber(bitsOf(v.y));
        addNumber(bitsOf(v.z));
    }
    std::string fields;
    for (const auto& c : o.components()) {
        fields.clear();
        fields.append(c->type().name);
        fields.append(c->enabled() ? "+" : "-");
        FieldHasher h(fields);
        c->reflect(h);
        add(fields);
    }
    // The count marks where a list of children ends, so a grandchild cannot pass for a sibling.
    addNumber(o.children().size());
    for (const SceneObject* k : o.children())
        addObject(*k);
}

std::string StateDigest::of(Game& game) {
    StateDigest d;
    Engine& e = game.engine();
    d.add(e.activeSceneName());
    d.addNumber(e.time().frameCount);
    d.addNumber(bitsOf(e.time().time));
    for (std::size_t i = 0; i < 4; ++i)
        d.addNumber(e.random().stateWord(i));
    // Width fills the upper half and height the lower. The 32-bit cast keeps a height from
    // spilling into the width.
    d.addNumber(static_cast<std::uint64_t>(e.screenWidth()) << 32 |
                static_cast<std::uint32_t>(e.screenHeight()));
    std::vector<SceneObject*> roots = e.roots();
    d.addNumber(roots.size());
    for (const SceneObject* r : roots)
        d.addObject(*r);
    std::string fields;
    for (const TypeInfo* t : game.types().all()) {
        if (!t->reflectStatics)
            continue;
        fields.assign(t->name);
        FieldHasher h(fields);
        t->reflectStatics(h);
        d.add(fields);
    }
    // What the store holds, saved or not: a replay that stored something else has lost or invented data.
    for (const auto& [key, value] : e.prefs().committed()) {
        d.add(key);
        d.add(StoreSnapshot::valueJson(value).dump());
    }
    for (const auto& [key, change] : e.prefs().pending()) {
        d.add(key);
        d.add(change.deleted ? "deleted" : StoreSnapshot::valueJson(change.value).dump());
    }
    d.addNumber(e.prefs().pendingDeleteAll() ? 1 : 0);
    // Sixteen digits, padded with zeros, and the terminator.
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(d.hash));
    return out;
}

} // namespace reef
