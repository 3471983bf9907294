/*
 * Remembers a type's class-wide fields as JSON and writes them back on request. Both directions
 * call the same reflectStatics, first with a reflector that reads and later with one that writes,
 * so fields are matched by name.
 */
#include "platform/ClassWideDefaults.hpp"

#include "platform/FieldJson.hpp"
#include "platform/Log.hpp"

namespace reef {

namespace {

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
        // A field absent from the remembered values keeps its current one.
        if (it == values.end())
            return;
        // Initial values hold no references to scene objects or assets, so none need looking up.
        RefLookup none;
        none.object = [](ObjectRef& r, const std::string&) { r = ObjectRef(); };
        try {
            fieldFromJson(ptr, *it, none);
        } catch (const FieldError&) {
            // A field that fails is logged and the remaining ones are still restored.
            Log::write("Class-wide field " + std::string(name) + " could not be restored");
        }
    }

private:
    // Held by reference, so the writer must not outlive the remembered values.
    const nlohmann::json& values;
};

} // namespace

ClassWideDefaults::ClassWideDefaults(void (*reflect)(Reflector&)) : reflectStatics(reflect) {
    StaticsReader reader;
    reflectStatics(reader);
    values = std::move(reader.values);
}

void ClassWideDefaults::restore() const {
    StaticsWriter writer(values);
    reflectStatics(writer);
}

} // namespace reef
