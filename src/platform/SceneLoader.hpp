#pragma once
#include "platform/Engine.hpp"
#include "platform/TypeRegistry.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace reef {

/// Bad scene data: one line naming the file, the object's path and the field.
struct SceneError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Reads data/: named assets, templates and scenes. Everything read is checked; an error stops the
/// load with one SceneError line and nothing of it reaches the world.
class SceneLoader {
public:
    SceneLoader(Engine& engine, const TypeRegistry& types) : engine(engine), types(types) {}

    /// Loads assets, templates and the scene list from `dataDir`, and makes the engine read scenes
    /// through this loader. Throws SceneError.
    void loadData(const std::string& dataDir);
    /// Loads data/clips.json, data/sprites.json and data/sounds.json (missing files are empty).
    void loadAssets(const std::string& dataDir);
    /// Loads every data/templates/*.json.
    void loadTemplates(const std::string& dir);
    /// Registers every data/scenes/*.json by its own "name" and "buildIndex".
    void registerScenes(const std::string& dir);
    /// Builds a scene's objects from its file (not yet in the world).
    LoadedScene buildScene(const SceneEntry& entry) const;
    /// Builds one object tree from JSON text; `file` names it in errors.
    std::vector<std::unique_ptr<SceneObject>> buildObjects(const nlohmann::json& objects,
                                                           const std::string& file) const;

    /// Reads a JSON file; throws SceneError naming the file on bad JSON, nesting deeper than maxJsonDepth,
    /// or a file that is not regular or larger than maxDataFileBytes.
    static nlohmann::json readJson(const std::string& path);
    /// The largest data file read, in bytes.
    static constexpr std::uintmax_t maxDataFileBytes = 16u << 20;

private:
    Engine& engine;
    const TypeRegistry& types;
};

} // namespace reef
