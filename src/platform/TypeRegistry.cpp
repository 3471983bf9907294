#include "platform/TypeRegistry.hpp"

#include "platform/Animation.hpp"
#include "platform/AudioSource.hpp"
#include "platform/Button.hpp"
#include "platform/Camera.hpp"
#include "platform/Canvas.hpp"
#include "platform/CircleCollider2D.hpp"
#include "platform/EventSystem.hpp"
#include "platform/FieldJson.hpp"
#include "platform/Image.hpp"
#include "platform/InputField.hpp"
#include "platform/Log.hpp"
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
std::map<const TypeInfo*, nlohmann::json>& initialStatics() {
    static std::map<const TypeInfo*, nlohmann::json> values;
    return values;
}

class StaticsReader : public Reflector {
public:
    nlohmann::json values = nlohmann::json::object();
    void field(std::string_view name, FieldPtr ptr) override { values[std::string(name)] = fieldToJson(ptr); }
};

class StaticsWriter : public Reflector {
public:
    explicit StaticsWriter(const nlohmann::json& v) : values(v) {}
    void field(std::string_view name, FieldPtr ptr) override {
        auto it = values.find(std::string(name));
        if (it == values.end())
            return;
        // Initial values hold no references to scene objects or assets, so none need looking up.
        RefLookup none;
        none.object = [](ObjectRef& r, const std::string&) { r = ObjectRef(); };
        try {
            fieldFromJson(ptr, *it, none);
        } catch (const FieldError&) {
            Log::write("Class-wide field " + std::string(name) + " could not be restored");
        }
    }

private:
    const nlohmann::json& values;
};
} // namespace

void TypeRegistry::add(const TypeInfo& info) {
    types[std::string(info.name)] = &info;
    if (info.reflectStatics && !info.resetStatics && !initialStatics().count(&info)) {
        StaticsReader reader;
        info.reflectStatics(reader);
        initialStatics()[&info] = std::move(reader.values);
    }
}

void TypeRegistry::resetStatics() const {
    for (const auto& [n, t] : types) {
        if (t->resetStatics) {
            t->resetStatics();
        } else if (auto it = initialStatics().find(t); it != initialStatics().end()) {
            StaticsWriter writer(it->second);
            t->reflectStatics(writer);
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
