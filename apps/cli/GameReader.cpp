#include "GameReader.hpp"

#include "platform/FieldJson.hpp"

namespace reef {

using nlohmann::json;

namespace {

class FieldReader : public Reflector {
public:
    explicit FieldReader(std::string_view n) : name(n) {}
    void field(std::string_view fieldName, FieldPtr ptr) override {
        if (!found && fieldName == name) {
            found = true;
            value = fieldToJson(ptr);
        }
    }
    std::string_view name;
    bool found = false;
    json value;
};

} // namespace

json GameReader::field(Component* c, std::string_view name) {
    if (!c)
        return nullptr;
    FieldReader r(name);
    c->reflect(r);
    return r.value;
}

json GameReader::statics(const Game& game, std::string_view cls, std::string_view name) {
    const TypeInfo* t = game.types().find(cls);
    if (!t || !t->reflectStatics)
        return nullptr;
    FieldReader r(name);
    t->reflectStatics(r);
    return r.value;
}

int GameReader::asInt(const json& v, int fallback) {
    if (v.is_number())
        return static_cast<int>(v.get<double>());
    if (v.is_boolean())
        return v.get<bool>() ? 1 : 0;
    return fallback;
}

float GameReader::asFloat(const json& v) {
    return v.is_number() ? v.get<float>() : 0.0f;
}

bool GameReader::asBool(const json& v) {
    return v.is_boolean() ? v.get<bool>() : asInt(v) != 0;
}

} // namespace reef
