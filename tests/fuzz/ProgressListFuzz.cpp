// The stored progress lists: any text gives 27 entries, each in the range asked for.
#include "platform/Log.hpp"
#include "progress/GeneralSettings.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// Parses the input text twice, as level states with bounds and as scores without, and aborts when
// a result breaks its rule, which the fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using reef::GeneralSettings;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto states = GeneralSettings::parseList(text, GeneralSettings::lockedWorldLevelsDefault, "fuzz",
                                             GeneralSettings::lockedState, GeneralSettings::bestState);
    if (states.size() != static_cast<std::size_t>(GeneralSettings::levelsPerWorld))
        std::abort();
    // Both bounds are themselves allowed, so lockedState and bestState pass.
    for (int s : states)
        if (s < GeneralSettings::lockedState || s > GeneralSettings::bestState)
            std::abort();
    auto scores = GeneralSettings::parseList(text, GeneralSettings::scoresDefault, "fuzz");
    if (scores.size() != static_cast<std::size_t>(GeneralSettings::levelsPerWorld))
        std::abort();
    // What is saved back reads back unchanged.
    if (GeneralSettings::parseList(GeneralSettings::formatList(scores), GeneralSettings::scoresDefault,
                                   "fuzz") != scores)
        std::abort();
    // Takes out whatever was logged, so that messages don't pile up while one process runs many
    // inputs.
    reef::Log::take();
    return 0;
}
