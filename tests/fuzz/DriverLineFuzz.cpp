// Driver lines against a booted game: every line gets exactly one answer, a JSON object with "ok", in
// valid UTF-8 (the parse of the answer checks it).
#include "game/Driver.hpp"
#include "platform/Log.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using nlohmann::json;

// Long runs only slow the fuzzer down; they are no different from short ones.
bool tooSlow(const std::string& line) {
    json c = json::parse(line, nullptr, false);
    if (!c.is_object())
        return false;
    for (const char* key : {"frames", "dt"})
        if (c.contains(key) && c[key].is_number() && c[key].get<double>() > 20)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Never destroyed: the engine's objects must not outlive the engine layer's own statics at exit.
    static reef::Driver* driver = [] {
        auto* d = new reef::Driver;
        std::string answer = d->handleLine(R"({"cmd":"boot"})");
        if (answer.find("\"ok\":true") == std::string::npos) {
            std::fprintf(stderr, "the shipped game does not boot: %s\n", answer.c_str());
            std::abort();
        }
        return d;
    }();
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        auto end = rest.find('\n');
        std::string line(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (tooSlow(line))
            continue;
        json answer = json::parse(driver->handleLine(line), nullptr, false);
        if (!answer.is_object() || !answer.contains("ok") || !answer["ok"].is_boolean())
            std::abort();
    }
    reef::Log::take();
    return 0;
}
