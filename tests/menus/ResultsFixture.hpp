#pragma once
// Small scene pieces shared by the result window, menu manager and carousel tests.
#include "progress/GeneralSettings.hpp"
#include "support/TestGame.hpp"

#include <gtest/gtest.h>

#include <string>

namespace reef::test {

inline nlohmann::json refTo(const std::string& path) {
    return {{"ref", path}};
}

inline nlohmann::json clip(const std::string& name) {
    return {{"clip", name}};
}

/// Adds a clip of `length` seconds to the world's assets.
inline void addClip(TestWorld& world, const std::string& name, float length) {
    Clip c;
    c.name = name;
    c.length = length;
    world.engine().assets().addClip(c);
}

/// Adds a plain sprite to the world's assets.
inline void addSprite(TestWorld& world, const std::string& name) {
    Sprite s;
    s.name = name;
    world.engine().assets().addSprite(s);
}

/// Adds a sound of `length` seconds to the world's assets.
inline void addAudio(TestWorld& world, const std::string& name, float length) {
    AudioClip a;
    a.name = name;
    a.length = length;
    world.engine().assets().addAudio(a);
}

/// An object with the given components (each a JSON object with "type" and fields) and children.
inline nlohmann::json node(const std::string& name, nlohmann::json components = nlohmann::json::array(),
                           nlohmann::json children = nlohmann::json::array()) {
    nlohmann::json o = {{"name", name}, {"components", std::move(components)}};
    if (!children.empty())
        o["children"] = std::move(children);
    return o;
}

/// A world whose progress holder has started (it survives, and the empty main menu it opened is loaded),
/// so that a test scene can be loaded beside it.
class WithProgress : public ::testing::Test {
protected:
    void SetUp() override {
        world.addScene("JSMainMenu", nlohmann::json::array(), 1);
        world.loadScene("Startup",
                        nlohmann::json::array({node("GeneralSettings", {{{"type", "GeneralSettings"}}})}), 0);
        world.step();
    }
    /// Loads a test scene beside the progress holder.
    void scene(const std::string& name, const nlohmann::json& objects) { world.loadScene(name, objects, 2); }

    TestWorld world;
};

} // namespace reef::test
