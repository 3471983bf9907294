#pragma once
// The preferences store as JSON, for the driver's answers and for the boot line of a recorded session:
// {"KEY": {"kind": "int", "value": 5}, ...}.
#include "platform/PrefsStore.hpp"

#include <nlohmann/json.hpp>

#include <string>

namespace reef {

/// Store contents to and from JSON.
class StoreSnapshot {
public:
    /// One value as {"kind": "int" | "float" | "string", "value": ...}.
    static nlohmann::json valueJson(const PrefValue& v);
    /// What `store` would hold after a save: its committed values with the pending changes applied.
    static nlohmann::json of(const PrefsStore& store);
    /// Puts every entry of `snapshot` into `store` and saves it; false with `error` set when an entry is not
    /// {"kind", "value"} of a matching kind (nothing is put then).
    static bool fill(PrefsStore& store, const nlohmann::json& snapshot, std::string& error);
};

} // namespace reef
