#pragma once
// A start-up scene holding only the progress holder, on an in-memory store, with an empty main menu to
// switch to: what the progress tests need and nothing more.
#include "progress/GeneralSettings.hpp"
#include "support/TestGame.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace reef::test {

/// A progress list: `head` followed by `fill` up to 27 entries.
inline std::vector<int> levels(std::initializer_list<int> head, int fill) {
    std::vector<int> list(head);
    list.resize(GeneralSettings::levelsPerWorld, fill);
    return list;
}

/// The stored text of a list (entries joined by "#").
inline std::string text(const std::vector<int>& list) {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i)
        out += (i ? "#" : "") + std::to_string(list[i]);
    return out;
}

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override { world.addScene("JSMainMenu", nlohmann::json::array(), 1); }

    /// Creates the "GeneralSettings" object, which runs the load sequence on the store as it is now.
    GeneralSettings& boot() {
        world.loadScene(
            "Startup",
            nlohmann::json::array({{{"name", "GeneralSettings"},
                                    {"components", nlohmann::json::array({{{"type", "GeneralSettings"}}})}}}),
            0);
        return *world.at("GeneralSettings").get<GeneralSettings>();
    }

    /// Puts a committed string into the store, as an earlier run would have left it.
    void storeString(const std::string& key, const std::string& value) {
        world.prefs.setString(key, value);
        world.prefs.save();
    }
    void storeInt(const std::string& key, int value) {
        world.prefs.setInt(key, value);
        world.prefs.save();
    }

    /// The committed string under `key` ("<absent>" when there is none).
    std::string committedString(const std::string& key) const {
        auto it = world.prefs.committed().find(key);
        if (it == world.prefs.committed().end())
            return "<absent>";
        const std::string* s = std::get_if<std::string>(&it->second);
        return s ? *s : "<not a string>";
    }
    /// The committed int under `key`, or `absent`.
    int committedInt(const std::string& key, int absent = -999) const {
        auto it = world.prefs.committed().find(key);
        if (it == world.prefs.committed().end())
            return absent;
        const int* i = std::get_if<int>(&it->second);
        return i ? *i : absent;
    }

    TestWorld world;
};

} // namespace reef::test
