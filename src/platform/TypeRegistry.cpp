/*
 * Keeps the component types by name and puts their class-wide state back on request. Adding a type
 * records its starting state if it cannot reset itself, so a type must be added before its
 * class-wide fields change.
 */
#include "platform/TypeRegistry.hpp"

#include "platform/Animation.hpp"
#include "platform/AudioSource.hpp"
#include "platform/Button.hpp"
#include "platform/Camera.hpp"
#include "platform/Canvas.hpp"
#include "platform/CircleCollider2D.hpp"
#include "platform/ClassWideDefaults.hpp"
#include "platform/EventSystem.hpp"
#include "platform/Image.hpp"
#include "platform/InputField.hpp"
#include "platform/Messages.hpp"
#include "platform/ParticleSystem.hpp"
#include "platform/RectTransform.hpp"
#include "platform/Rigidbody2D.hpp"
#include "platform/SpriteRenderer.hpp"
#include "platform/Text.hpp"
#include "platform/TextMesh.hpp"

namespace reef {

namespace {
// Class-wide state as it was when its type was first added, for types without their own reset.
std::map<const TypeInfo*, ClassWideDefaults>& initialStatics() {
    // Created on first use, so it is ready however early a type is added.
    static std::map<const TypeInfo*, ClassWideDefaults> values;
    return values;
}
} // namespace

void TypeRegistry::add(const TypeInfo& info) {
    types[std::string(info.name)] = &info;
    // The count check keeps the first record: adding a type again later must not save changed
    // values as the initial ones.
    if (info.reflectStatics && !info.resetStatics && !initialStatics().count(&info))
        initialStatics().emplace(&info, ClassWideDefaults(info.reflectStatics));
}

void TypeRegistry::resetStatics() const {
    for (const auto& [n, t] : types) {
        // A type's own reset comes first; the remembered values serve the types without one, and
        // types with neither are passed over.
        if (t->resetStatics) {
            t->resetStatics();
        } else if (auto it = initialStatics().find(t); it != initialStatics().end()) {
            it->second.restore();
        }
    }
}

void registerPlatformTypes(TypeRegistry& r) {
    r.add<Animation>();
    r.add<Animator>();
    r.add<AudioSource>();
    r.add<Button>();
    r.add<Camera>();
    r.add<Canvas>();
    r.add<CircleCollider2D>();
    r.add<EventSystem>();
    r.add<Image>();
    r.add<InputField>();
    r.add<ParticleSystem>();
    r.add<RectTransform>();
    r.add<Rigidbody2D>();
    r.add<SpriteRenderer>();
    r.add<Text>();
    r.add<TextMesh>();
}

} // namespace reef
