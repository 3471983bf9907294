/*
 * Turns a preferences store into a JSON object and fills a store from one. Each value carries its
 * kind, which lets the way back restore the same type.
 */
#include "game/StoreSnapshot.hpp"

#include <limits>
#include <optional>

namespace reef {

using nlohmann::json;

// The kind is needed because a bare JSON number does not say whether it was an int or a float. The
// last branch takes whatever is neither.
json StoreSnapshot::valueJson(const PrefValue& v) {
    return std::visit(
        [](const auto& x) -> json {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, int>)
                return {{"kind", "int"}, {"value", x}};
            else if constexpr (std::is_same_v<T, float>)
                return {{"kind", "float"}, {"value", x}};
            else
                return {{"kind", "string"}, {"value", x}};
        },
        v);
}

// Gives the store as the game would read it, with pending changes laid over saved values. If
// "coins" is saved as 5 and its deletion is pending, it is left out. A pending delete-all hides
// the saved values, but the pending changes still apply.
json StoreSnapshot::of(const PrefsStore& store) {
    json out = json::object();
    if (!store.pendingDeleteAll())
        for (const auto& [key, value] : store.committed())
            out[key] = valueJson(value);
    for (const auto& [key, change] : store.pending()) {
        if (change.deleted)
            out.erase(key);
        else
            out[key] = valueJson(change.value);
    }
    return out;
}

namespace {

std::optional<PrefValue> valueFrom(const json& entry) {
    if (!entry.is_object() || !entry.contains("kind") || !entry.contains("value") ||
        !entry["kind"].is_string())
        return std::nullopt;
    const std::string kind = entry["kind"].get<std::string>();
    const json& v = entry["value"];
    // The range is tested before narrowing, so 2147483648 is refused and not wrapped.
    if (kind == "int" && v.is_number_integer() && v.get<long long>() >= std::numeric_limits<int>::min() &&
        v.get<long long>() <= std::numeric_limits<int>::max())
        return PrefValue{static_cast<int>(v.get<long long>())};
    if (kind == "float" && v.is_number())
        return PrefValue{v.get<float>()};
    if (kind == "string" && v.is_string())
        return PrefValue{v.get<std::string>()};
    return std::nullopt;
}

} // namespace

// All entries are converted before the first is written, so one bad entry leaves the store
// untouched. Keys the store already has are not cleared.
bool StoreSnapshot::fill(PrefsStore& store, const json& snapshot, std::string& error) {
    if (!snapshot.is_object()) {
        error = "a store snapshot is an object of keys";
        return false;
    }
    std::vector<std::pair<std::string, PrefValue>> values;
    for (const auto& [key, entry] : snapshot.items()) {
        std::optional<PrefValue> v = valueFrom(entry);
        if (!v) {
            error =
                "store snapshot \"" + key + "\": expected {\"kind\": int, float or string, \"value\": ...}";
            return false;
        }
        values.emplace_back(key, *v);
    }
    for (const auto& [key, v] : values)
        std::visit(
            [&, k = key](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, int>)
                    store.setInt(k, x);
                else if constexpr (std::is_same_v<T, float>)
                    store.setFloat(k, x);
                else
                    store.setString(k, x);
            },
            v);
    if (!store.save()) {
        error = "the store did not save the snapshot";
        return false;
    }
    return true;
}

} // namespace reef
