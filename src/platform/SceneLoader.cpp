/*
 * Turns the JSON files of a data folder into assets, templates and scenes for the engine, and
 * throws SceneError naming the file when something does not fit. loadData() runs the stages in
 * order; scenes are only registered there, and their objects are built when sceneSource is called.
 * Templates and scenes both go through buildObjects(), where a Builder creates all the object
 * trees, collecting object references on the way, and then resolves those by path.
 */
#include "platform/SceneLoader.hpp"

#include "platform/FieldJson.hpp"
#include "platform/Log.hpp"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace reef {

using nlohmann::json;
namespace fs = std::filesystem;

json SceneLoader::readJson(const std::string& path) {
    // Only a regular file of a sane size: a link to a device or a FIFO would never end (or never start).
    std::error_code ec;
    // With the error code passed in, a missing path answers false here and becomes a SceneError,
    // where the other overload would throw a filesystem_error.
    if (!fs::is_regular_file(path, ec))
        throw SceneError(path + ": cannot be read (not a regular file)");
    auto size = fs::file_size(path, ec);
    if (ec)
        throw SceneError(path + ": cannot be read");
    if (size > maxDataFileBytes)
        throw SceneError(path + ": cannot be read (larger than " + std::to_string(maxDataFileBytes) +
                         " bytes)");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw SceneError(path + ": cannot be read");
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // If the file shrank after its size was taken, gcount() is smaller than the buffer, and the
    // unused zero bytes are cut off before parsing.
    text.resize(static_cast<std::size_t>(in.gcount()));
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        std::string what = e.what();
        // nlohmann prefixes "[json.exception.parse_error.101] "; the rest says where and what.
        auto close = what.find("] ");
        throw SceneError(path +
                         ": bad JSON: " + (close == std::string::npos ? what : what.substr(close + 2)));
    }
    // Builder::build() calls itself for each level of children, so this limit also bounds how deep
    // that recursion can go.
    if (jsonDepth(doc, maxJsonDepth) > maxJsonDepth)
        throw SceneError(path + ": nested deeper than " + std::to_string(maxJsonDepth) + " levels");
    return doc;
}

namespace {

// An object reference that has been read but not yet looked up. `target` points at the ObjectRef
// to fill, which must keep its address until resolve() has run; `where` serves only the error
// message.
struct PendingRef {
    ObjectRef* target;
    std::string path;
    std::string where;
};

// Builds the objects of one file. build() is called for each root and adds to `pending`; resolve()
// comes once, after the last root, while all of them are still alive. `pending` is not emptied, so
// each buildObjects() call makes a new Builder.
class Builder {
public:
    Builder(Engine& e, const TypeRegistry& t, std::string f) : engine(e), types(t), file(std::move(f)) {}

    std::unique_ptr<SceneObject> build(const json& o, const std::string& parentPath) {
        if (!o.is_object())
            fail(parentPath.empty() ? "(root)" : parentPath, "expected an object, got " + jsonPreview(o));
        if (!o.contains("name") || !o["name"].is_string())
            fail(parentPath.empty() ? "(root)" : parentPath + "/?", "an object needs a \"name\" string");
        // The name is read ahead of the other keys because the path made from it marks the place
        // in later errors: "Menu" under "Canvas" gives "Canvas/Menu".
        std::string name = o["name"].get<std::string>();
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        auto obj = std::make_unique<SceneObject>(&engine, name);
        for (auto it = o.begin(); it != o.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            // These keys are known but handled outside the loop, so that components are read
            // before children however the file orders them. A key that is not listed here or below
            // stops the load, so a misspelt one does not go unnoticed.
            if (key == "name" || key == "children" || key == "components") {
                continue;
            } else if (key == "tag") {
                if (!v.is_string())
                    fail(path, "tag: expected a string, got " + jsonPreview(v));
                obj->tag = v.get<std::string>();
            } else if (key == "active") {
                if (!v.is_boolean())
                    fail(path, "active: expected true or false, got " + jsonPreview(v));
                obj->setActive(v.get<bool>());
            } else if (key == "transform") {
                readTransform(*obj, v, path);
            } else {
                fail(path, "unknown key \"" + key + "\"");
            }
        }
        if (o.contains("components")) {
            const json& comps = o["components"];
            if (!comps.is_array())
                fail(path, "components: expected an array");
            for (const auto& c : comps)
                readComponent(*obj, c, path);
        }
        if (o.contains("children")) {
            const json& kids = o["children"];
            if (!kids.is_array())
                fail(path, "children: expected an array");
            // Depth first: each child has its own components and children before it is attached to
            // this object.
            for (const auto& k : kids) {
                // The tree is not in the world yet, so the child simply joins its parent.
                SceneObject* child = build(k, path).release();
                child->transform.setParent(&obj->transform, false);
            }
        }
        return obj;
    }

    // Looks up the collected paths, each starting at a root's name. "Canvas/Menu/Play" is split at
    // its first slash into the root "Canvas" and the rest "Menu/Play" for findChild(). When
    // several roots share the name, the search goes on until one of them has the rest of the path,
    // so the earliest match wins. Only the roots passed in are searched, so a reference cannot
    // lead into another file.
    void resolve(const std::vector<SceneObject*>& roots) {
        for (auto& p : pending) {
            SceneObject* target = nullptr;
            auto slash = p.path.find('/');
            std::string first = p.path.substr(0, slash);
            for (SceneObject* r : roots)
                if (r->name == first) {
                    // Without a slash, find() gave npos, `first` is the whole path and the root
                    // itself is the target.
                    target = slash == std::string::npos ? r : r->findChild(p.path.substr(slash + 1));
                    if (target)
                        break;
                }
            if (!target)
                throw SceneError(file + ": " + p.where + ": reference \"" + p.path + "\" leads nowhere");
            *p.target = ObjectRef(target);
        }
    }

private:
    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        throw SceneError(file + ": " + where + ": " + what);
    }

    // Applies the keys that are present; one left out keeps the value the new object came with.
    void readTransform(SceneObject& obj, const json& t, const std::string& path) {
        if (!t.is_object())
            fail(path, "transform: expected an object");
        // Left empty, since a Vec3 holds no references to look up.
        RefLookup none;
        for (auto it = t.begin(); it != t.end(); ++it) {
            const std::string& key = it.key();
            if (key != "position" && key != "rotation" && key != "scale")
                fail(path, "transform: unknown key \"" + key + "\"");
            Vec3 value;
            try {
                fieldFromJson(FieldPtr{&value}, it.value(), none);
            } catch (const FieldError& e) {
                fail(path, "transform." + key + ": " + e.what());
            }
            if (key == "position")
                obj.transform.setLocalPosition(value);
            else if (key == "rotation")
                obj.transform.setLocalEulerAngles(value);
            else
                obj.transform.setLocalScale(value);
        }
    }

    // Creates the component by its type name and lets its own reflect() name the fields, while
    // Reader fills each from the JSON key of the same name. A field missing from the JSON keeps
    // the value the component was created with. Keys that no field asked for are refused
    // afterwards.
    void readComponent(SceneObject& obj, const json& c, const std::string& path) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            fail(path, "a component needs a \"type\" string");
        std::string typeName = c["type"].get<std::string>();
        const TypeInfo* type = types.find(typeName);
        // A registered type without a create function cannot be made from a file and gets the same
        // message as an unregistered one.
        if (!type || !type->create)
            fail(path, "unknown component type \"" + typeName + "\"");
        auto comp = type->create();
        struct Reader : Reflector {
            Builder& b;
            const json& c;
            std::string where;
            std::vector<std::string> seen;
            Reader(Builder& bb, const json& cc, std::string w) : b(bb), c(cc), where(std::move(w)) {}
            void field(std::string_view name, FieldPtr ptr) override {
                std::string key(name);
                // Recorded even when the JSON lacks the key, because the check for unknown fields
                // compares against this list after reflect().
                seen.push_back(key);
                if (!c.contains(key))
                    return;
                std::string at = where + "." + key;
                RefLookup refs;
                // Only noted here, because the target may stand later in the file and not exist
                // yet.
                refs.object = [&](ObjectRef& r, const std::string& p) { b.pending.push_back({&r, p, at}); };
                // Looked up at once, unlike an object reference, so the named template has to be
                // in the engine before this component is read.
                refs.templ = [&](const std::string& n) { return b.engine.templateNamed(n).proto; };
                refs.assets = &b.engine.assets();
                try {
                    fieldFromJson(ptr, c[key], refs);
                } catch (const FieldError& e) {
                    throw SceneError(b.file + ": " + joinFieldPath(at, e.what()));
                }
            }
        };
        std::string where = path + "/" + typeName;
        Reader reader(*this, c, where);
        comp->reflect(reader);
        for (auto it = c.begin(); it != c.end(); ++it) {
            // These two are read by this method itself, so they count as known even though
            // reflect() need not name them.
            if (it.key() == "type" || it.key() == "enabled")
                continue;
            if (std::find(reader.seen.begin(), reader.seen.end(), it.key()) == reader.seen.end())
                fail(where + "." + it.key(), "unknown field");
        }
        if (c.contains("enabled")) {
            if (!c["enabled"].is_boolean())
                fail(where + ".enabled", "expected true or false, got " + jsonPreview(c["enabled"]));
            // Set before addComponent(), so the component joins the object with its enabled state
            // already decided.
            comp->setEnabled(c["enabled"].get<bool>());
        }
        obj.addComponent(std::move(comp));
    }

    Engine& engine;
    const TypeRegistry& types;
    std::string file;
    std::vector<PendingRef> pending;
};

} // namespace

std::vector<std::unique_ptr<SceneObject>> SceneLoader::buildObjects(const json& objects,
                                                                    const std::string& file) const {
    Builder b(engine, types, file);
    if (!objects.is_array())
        throw SceneError(file + ": \"objects\" must be an array");
    std::vector<std::unique_ptr<SceneObject>> roots;
    for (const auto& o : objects)
        roots.push_back(b.build(o, ""));
    // References are resolved only after the last root is built, so one root may refer to another
    // further down the list. The raw pointers are borrowed for that call; `roots` keeps the
    // ownership and passes it to the caller.
    std::vector<SceneObject*> raw;
    for (auto& r : roots)
        raw.push_back(r.get());
    b.resolve(raw);
    return roots;
}

LoadedScene SceneLoader::buildScene(const SceneEntry& entry) const {
    // The file is read anew for each build; registering a scene kept only its name, index and
    // path.
    json doc = readJson(entry.file);
    if (!doc.is_object() || !doc.contains("objects"))
        throw SceneError(entry.file + ": a scene needs \"name\", \"buildIndex\" and \"objects\"");
    LoadedScene scene;
    scene.roots = buildObjects(doc["objects"], entry.file);
    return scene;
}

void SceneLoader::registerScenes(const std::string& dir) {
    if (!fs::is_directory(dir))
        throw SceneError(dir + ": no scenes folder");
    std::vector<std::string> files;
    for (const auto& f : fs::directory_iterator(dir))
        if (f.path().extension() == ".json")
            files.push_back(f.path().string());
    // directory_iterator gives the files in no set order; sorting makes the order of registration,
    // and which bad file is reported first, the same from run to run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        json doc = readJson(file);
        if (!doc.is_object() || !doc.contains("name") || !doc["name"].is_string() ||
            !doc.contains("buildIndex") || !doc["buildIndex"].is_number_integer())
            throw SceneError(file + ": a scene needs a \"name\" string and a \"buildIndex\" integer");
        // A wrapped index would stand in for another scene.
        const json& index = doc["buildIndex"];
        // nlohmann's parser stores non-negative integers as unsigned and negative ones as signed,
        // so each kind is compared in its own type. Without the check, 4294967297, which is 2^32 +
        // 1, would wrap to index 1 in get<int>().
        if (index.is_number_unsigned() ? index.get<unsigned long long>() > INT_MAX
                                       : index.get<long long>() < INT_MIN || index.get<long long>() > INT_MAX)
            throw SceneError(file + ": buildIndex: expected an integer in the int range, got " +
                             jsonPreview(index));
        engine.registerScene({doc["name"].get<std::string>(), doc["buildIndex"].get<int>(), file});
    }
}

void SceneLoader::loadTemplates(const std::string& dir) {
    // The templates folder is optional, while registerScenes() insists on its own.
    if (!fs::is_directory(dir))
        return;
    std::vector<std::string> files;
    for (const auto& f : fs::directory_iterator(dir))
        if (f.path().extension() == ".json")
            files.push_back(f.path().string());
    std::sort(files.begin(), files.end());
    // Templates may name other templates; read them all, then resolve in rounds until none is left.
    std::vector<std::pair<std::string, json>> docs;
    for (const auto& file : files)
        docs.emplace_back(file, readJson(file));
    std::vector<std::pair<std::string, json>> left = docs;
    // Each round builds what it can and carries the rest over. If a needs b and b needs c, sorted
    // as a, b, c, the first round adds only c, the second adds b and the third adds a. A template
    // carried over is built from its JSON again, since the failed attempt left nothing to keep.
    while (!left.empty()) {
        std::vector<std::pair<std::string, json>> again;
        std::string lastError;
        for (auto& [file, doc] : left) {
            try {
                // buildObjects() wants an array, so the document is wrapped in one of a single
                // element. The template is then the only root, and its object references can lead
                // only to itself or its own children.
                auto roots = buildObjects(json::array({doc}), file);
                engine.addTemplate(std::move(roots.front()));
            } catch (const SceneError& e) {
                std::string what = e.what();
                // The retry hangs on these words in the message: if that error were reworded, a
                // template read before the one it names would end the load. Any other error does
                // so at once.
                if (what.find("unknown template") != std::string::npos) {
                    again.emplace_back(file, doc);
                    lastError = what;
                } else {
                    throw;
                }
            }
        }
        // A round that added nothing would repeat without end. The templates left name one that
        // does not exist, or wait for each other in a circle, and the last error of the round is
        // reported.
        if (again.size() == left.size())
            throw SceneError(lastError);
        left = std::move(again);
    }
}

namespace {
// Reads one keyframe list of a clip, keeping the file's order. A single value is spread by the
// kind of track: [0, 2] becomes (2, 2, 2) for scale, [0.5, 90] becomes (0, 0, 90) for rotation,
// and [0, 3] becomes (3, 0, 0) for position or alpha. With two values z is 0, so [0.5, 1, 2] gives
// (1, 2, 0).
std::vector<Keyframe> track(const json& v, const std::string& file, const std::string& clip, const char* name,
                            bool uniformIsScale) {
    std::vector<Keyframe> out;
    if (!v.is_array())
        throw SceneError(file + ": " + clip + "." + name + ": expected an array of keyframes");
    for (const auto& k : v) {
        if (!k.is_array() || k.size() < 2 || k.size() > 4)
            throw SceneError(file + ": " + clip + "." + name +
                             ": a keyframe is [time, value] or [time, x, y, z]");
        for (const auto& n : k)
            if (!n.is_number())
                throw SceneError(file + ": " + clip + "." + name + ": keyframes hold numbers, got " +
                                 jsonPreview(k));
        Keyframe f;
        f.time = k[0].get<float>();
        if (k.size() == 2) {
            float x = k[1].get<float>();
            f.value = uniformIsScale ? Vec3{x, x, x}
                                     : (std::string(name) == "rotation" ? Vec3{0, 0, x} : Vec3{x, 0, 0});
        } else {
            f.value = {k[1].get<float>(), k[2].get<float>(), k.size() > 3 ? k[3].get<float>() : 0};
        }
        out.push_back(f);
    }
    return out;
}
// The named list of an asset file; an absent list is empty.
const json& listIn(const json& doc, const char* key, const std::string& file) {
    // Static, because a reference to it is returned. Otherwise the reference points into `doc`,
    // which the caller must keep alive while it walks the list.
    static const json none = json::array();
    if (!doc.is_object())
        throw SceneError(file + ": expected an object with \"" + key + "\"");
    // This test has to come first: on a const json, [] with a missing key is undefined behaviour.
    if (!doc.contains(key))
        return none;
    if (!doc[key].is_array())
        throw SceneError(file + ": " + key + ": expected an array");
    return doc[key];
}

std::string optionalString(const json& o, const char* key, const std::string& fallback,
                           const std::string& file, const std::string& name) {
    if (!o.contains(key))
        return fallback;
    if (!o[key].is_string())
        throw SceneError(file + ": " + name + "." + key + ": expected a string, got " + jsonPreview(o[key]));
    return o[key].get<std::string>();
}
} // namespace

// Loads clips, sprites and sounds, each from its own file, and skips a file that does not exist. A
// bad entry throws, with the entries before it already added to the engine's assets.
void SceneLoader::loadAssets(const std::string& dataDir) {
    Assets& a = engine.assets();
    std::string clips = dataDir + "/clips.json";
    if (fs::exists(clips)) {
        json doc = readJson(clips);
        for (const auto& c : listIn(doc, "clips", clips)) {
            if (!c.is_object() || !c.contains("name") || !c["name"].is_string())
                throw SceneError(clips + ": a clip needs a \"name\"");
            Clip clip;
            clip.name = c["name"].get<std::string>();
            for (auto it = c.begin(); it != c.end(); ++it) {
                const std::string& k = it.key();
                if (k == "name")
                    continue;
                if (k == "length") {
                    if (!it->is_number())
                        throw SceneError(clips + ": " + clip.name + ".length: expected a number");
                    clip.length = it->get<float>();
                } else if (k == "loop") {
                    // A value that is not a boolean counts as false here, but as true for "active"
                    // below.
                    clip.loop = it->is_boolean() && it->get<bool>();
                } else if (k == "active") {
                    clip.active = !it->is_boolean() || it->get<bool>();
                } else if (k == "position") {
                    clip.position = track(*it, clips, clip.name, "position", false);
                } else if (k == "scale") {
                    clip.scale = track(*it, clips, clip.name, "scale", true);
                } else if (k == "rotation") {
                    clip.rotation = track(*it, clips, clip.name, "rotation", false);
                } else if (k == "alpha") {
                    clip.alpha = track(*it, clips, clip.name, "alpha", false);
                } else {
                    throw SceneError(clips + ": " + clip.name + ": unknown key \"" + k + "\"");
                }
            }
            a.addClip(std::move(clip));
        }
    }
    std::string sprites = dataDir + "/sprites.json";
    if (fs::exists(sprites)) {
        json doc = readJson(sprites);
        RefLookup none;
        for (const auto& s : listIn(doc, "sprites", sprites)) {
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
                throw SceneError(sprites + ": a sprite needs a \"name\"");
            Sprite sp;
            sp.name = s["name"].get<std::string>();
            sp.glyph = optionalString(s, "glyph", "", sprites, sp.name);
            // Read after the glyph, because the fallback depends on it: "rect" is used only when
            // there is no glyph to show.
            sp.shape = optionalString(s, "shape", sp.glyph.empty() ? "rect" : "", sprites, sp.name);
            // Both fields take the same route through fieldFromJson(), and one missing from the
            // entry keeps the Sprite's own default. Pairing key and pointer lets a single handler
            // add the sprite's name and the key to the error.
            for (auto [key, field] : {std::pair<const char*, FieldPtr>{"color", FieldPtr{&sp.color}},
                                      std::pair<const char*, FieldPtr>{"size", FieldPtr{&sp.size}}}) {
                try {
                    if (s.contains(key))
                        fieldFromJson(field, s[key], none);
                } catch (const FieldError& e) {
                    throw SceneError(sprites + ": " + joinFieldPath(sp.name + "." + key, e.what()));
                }
            }
            a.addSprite(std::move(sp));
        }
    }
    std::string sounds = dataDir + "/sounds.json";
    if (fs::exists(sounds)) {
        json doc = readJson(sounds);
        for (const auto& s : listIn(doc, "sounds", sounds)) {
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
                throw SceneError(sounds + ": a sound needs a \"name\"");
            AudioClip clip;
            clip.name = s["name"].get<std::string>();
            // Stands when the entry gives no length.
            clip.length = 0.2f;
            if (s.contains("length")) {
                if (!s["length"].is_number())
                    throw SceneError(sounds + ": " + clip.name + ".length: expected a number, got " +
                                     jsonPreview(s["length"]));
                clip.length = s["length"].get<float>();
            }
            a.addAudio(std::move(clip));
        }
    }
}

// The order matters: components in templates look up assets as they are read, and those in scenes
// look up templates too. Nothing of a scene is built here beyond its registration, so a fault
// inside its objects shows only when that scene is built.
void SceneLoader::loadData(const std::string& dataDir) {
    loadAssets(dataDir);
    loadTemplates(dataDir + "/templates");
    registerScenes(dataDir + "/scenes");
    // The function keeps a pointer to this loader, which must therefore live, at the same address,
    // for as long as the engine may ask for scenes.
    engine.sceneSource = [this](const SceneEntry& e) { return buildScene(e); };
}

} // namespace reef
