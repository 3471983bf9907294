/*
 * Converts reflected fields and message arguments between C++ values and JSON. fieldFromJson() and
 * fieldToJson() visit the FieldPtr variant and choose the conversion by the type pointed to; lists
 * and records call them again for their parts, records by way of RecordReader and RecordWriter.
 * Names of objects, templates and assets are resolved through the RefLookup passed in by the
 * caller. A value that does not fit throws a FieldError, whose text gains a path segment at each
 * list or record it leaves.
 */
#include "platform/FieldJson.hpp"

#include "platform/SceneObject.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace reef {

using nlohmann::json;

namespace {

constexpr std::size_t previewChars = 60;

// Writes at most `budget` characters of `v`, a few levels deep: a preview, never the whole value.
void previewInto(std::string& out, const json& v, std::size_t budget, int levels) {
    // `budget` limits the total length of `out`, not what this call may add, so the recursion
    // passes it on unchanged.
    if (out.size() >= budget)
        return;
    if (!v.is_structured()) {
        // The string is cut before it is escaped, so a huge one costs little. The cut can split a
        // UTF-8 character, on which dump() would throw by default; the replace handler substitutes
        // the broken bytes instead.
        std::string s = v.is_string() ? json(v.get_ref<const std::string&>().substr(0, budget))
                                            .dump(-1, ' ', false, json::error_handler_t::replace)
                                      : v.dump();
        // Quotes and escapes may have made the text longer again, hence the second cut. The
        // subtraction cannot wrap, because a full `out` has returned above.
        out += s.substr(0, budget - out.size());
        return;
    }
    bool array = v.is_array();
    out += array ? '[' : '{';
    // At the last level a filled container shows as [...] or {...}, an empty one as [] or {}.
    // Starting from 3 levels, [[[[1]]]] becomes [[[[...]]]].
    if (levels == 0 && !v.empty()) {
        out += "...";
    } else {
        bool first = true;
        for (auto it = v.begin(); it != v.end() && out.size() < budget; ++it) {
            if (!first)
                out += ", ";
            first = false;
            // The key is wrapped as a JSON string to get its quotes and escapes. The comma
            // operator ties both steps to the condition.
            if (!array)
                previewInto(out, json(it.key()), budget, 0), out += ": ";
            previewInto(out, it.value(), budget, levels - 1);
        }
    }
    if (out.size() < budget)
        out += array ? ']' : '}';
}

// Being noreturn, it can end functions such as integer() that have no value to return.
[[noreturn]] void wrong(const std::string& expected, const json& got) {
    throw FieldError("expected " + expected + ", got " + jsonPreview(got));
}

float number(const json& v) {
    if (!v.is_number())
        wrong("a number", v);
    return v.get<float>();
}

int integer(const json& v) {
    if (v.is_number_integer()) {
        auto i = v.get<long long>();
        if (i < INT_MIN || i > INT_MAX)
            wrong("an integer in the int range", v);
        return static_cast<int>(i);
    }
    if (v.is_number_float()) {
        // Whole floats count as integers: 3.0 gives 3, while 2.5 is refused. The range is tested
        // before the cast, since converting a double outside the int range is undefined; NaN
        // already fails the floor comparison.
        double d = v.get<double>();
        if (std::floor(d) == d && d >= INT_MIN && d <= INT_MAX)
            return static_cast<int>(d);
    }
    wrong("an integer", v);
}

// Callers index the result without further checks up to `minCount` and look at its size for the
// optional rest. `what` describes the full expected form, so a wrong count and a wrong element
// give the same message.
std::vector<float> numbers(const json& v, std::size_t minCount, std::size_t maxCount,
                           const std::string& what) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount)
        wrong(what, v);
    std::vector<float> out;
    for (const auto& x : v) {
        if (!x.is_number())
            wrong(what, v);
        out.push_back(x.get<float>());
    }
    return out;
}

std::string refName(const json& v, const char* key, const std::string& what) {
    // The key must be the only one, so {"ref": "A", "x": 1} is refused rather than half
    // understood.
    if (!v.is_object() || v.size() != 1 || !v.contains(key) || !v[key].is_string())
        wrong(what, v);
    return v[key].get<std::string>();
}

void readRef(ObjectRef& r, const json& v, const RefLookup& refs) {
    if (v.is_null()) {
        r = ObjectRef();
        return;
    }
    std::string path = refName(v, "ref", "a reference like {\"ref\": \"Path/To/Object\"}");
    // The lookup receives the handle itself instead of returning an object, so it is free to fill
    // it later; `r` then has to live that long.
    refs.object(r, path);
}

// `get` reports an unknown name by an empty result, which becomes an error here. Null is the way
// to clear the field and does not call `get`.
template <class T, class Get> void assetRef(T& out, const json& v, const char* key, Get get) {
    if (v.is_null()) {
        out = nullptr;
        return;
    }
    std::string name = refName(v, key, std::string("a reference like {\"") + key + "\": \"name\"}");
    out = get(name);
    if (!out)
        throw FieldError(std::string("unknown ") + key + " \"" + name + "\"");
}

template <class T, class F> void list(std::vector<T>& out, const json& v, F each) {
    if (!v.is_array())
        wrong("an array", v);
    // Read into a fresh list, so a bad element leaves the field as it was.
    std::vector<T> read(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        try {
            each(read[i], v[i]);
        } catch (const FieldError& e) {
            // Adds the position: a bad third number gives "[2]: expected a number, got true".
            throw FieldError(joinFieldPath("[" + std::to_string(i) + "]", e.what()));
        }
    }
    out = std::move(read);
}

Vec2 vec2(const json& v) {
    auto n = numbers(v, 2, 2, "an array of 2 numbers");
    return {n[0], n[1]};
}
Vec3 vec3(const json& v) {
    auto n = numbers(v, 2, 3, "an array of 3 numbers");
    // The third number may be left out: [1, 2] reads as (1, 2, 0).
    return {n[0], n[1], n.size() > 2 ? n[2] : 0};
}
Color color(const json& v) {
    auto n = numbers(v, 3, 4, "an array of 4 numbers from 0 to 1");
    // Three numbers give full opacity, alpha 1.
    return {n[0], n[1], n[2], n.size() > 3 ? n[3] : 1};
}
Color32 color32(const json& v) {
    if (!v.is_array() || v.size() < 3 || v.size() > 4)
        wrong("an array of 4 integers from 0 to 255", v);
    // Alpha starts at 255, so [10, 20, 30] is opaque. The entries are checked as long long before
    // they are narrowed, because a cast to 8 bits would wrap 256 to 0.
    int c[4] = {255, 255, 255, 255};
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number_integer() || v[i].get<long long>() < 0 || v[i].get<long long>() > 255)
            wrong("an array of 4 integers from 0 to 255", v);
        c[i] = static_cast<int>(v[i].get<long long>());
    }
    return {static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[2]),
            static_cast<std::uint8_t>(c[3])};
}

// Reads a record's fields from a JSON object, refusing unknown keys.
class RecordReader : public Reflector {
public:
    // Keeps references to both arguments, so they must outlive the reader.
    RecordReader(const json& o, const RefLookup& r) : obj(o), refs(r) {}
    void field(std::string_view name, FieldPtr ptr) override {
        std::string key(name);
        // Noted even when the object lacks the key, because finish() needs the full list of fields
        // the record has.
        seen.push_back(key);
        // A missing key is no error; the field keeps the value it had.
        if (!obj.contains(key))
            return;
        try {
            fieldFromJson(ptr, obj[key], refs);
        } catch (const FieldError& e) {
            throw FieldError(joinFieldPath("." + key, e.what()));
        }
    }
    // Call it after the record has been reflected: until then `seen` is empty and any key would
    // count as unknown.
    void finish() {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool known = false;
            for (auto& s : seen)
                known = known || s == it.key();
            if (!known)
                throw FieldError("." + it.key() + ": unknown field");
        }
    }

private:
    const json& obj;
    const RefLookup& refs;
    std::vector<std::string> seen;
};

// The fields pile up in `out`, so each record needs a fresh writer.
class RecordWriter : public Reflector {
public:
    json out = json::object();
    void field(std::string_view name, FieldPtr ptr) override { out[std::string(name)] = fieldToJson(ptr); }
};

// Gives the bare path as a string, not the {"ref": path} object that readRef() takes; an empty
// handle gives null.
json refJson(const ObjectRef& r) {
    SceneObject* o = r.get();
    return o ? json(o->path()) : json(nullptr);
}

} // namespace

std::string joinFieldPath(const std::string& where, const std::string& error) {
    // A text that starts with '[' or '.' is itself a path and is attached directly: "[2]" and ".x:
    // bad" make "[2].x: bad". Any other text is the message proper and follows a colon.
    if (!error.empty() && (error[0] == '[' || error[0] == '.'))
        return where + error;
    return where + ": " + error;
}

MessageArg argFromJson(const json& v, const RefLookup& refs) {
    if (v.is_null())
        return {};
    if (v.is_boolean())
        return v.get<bool>();
    // Must come before is_number(), which is true for integers too. So 5 arrives as an int and 5.0
    // as a float, and an integer beyond the int range is refused rather than turned into a float.
    if (v.is_number_integer())
        return integer(v);
    if (v.is_number())
        return v.get<float>();
    if (v.is_string())
        return v.get<std::string>();
    if (v.is_object() && v.contains("ref")) {
        ObjectRef r;
        readRef(r, v, refs);
        return r;
    }
    wrong("an int, float, bool, string or {\"ref\": path}", v);
}

json argToJson(const MessageArg& arg) {
    return std::visit(
        [](const auto& a) -> json {
            using T = std::decay_t<decltype(a)>;
            // The empty argument needs its own branch to become null, and a handle to become a
            // path; the other kinds convert to JSON by themselves.
            if constexpr (std::is_same_v<T, std::monostate>)
                return nullptr;
            else if constexpr (std::is_same_v<T, ObjectRef>)
                return refJson(a);
            else
                return a;
        },
        arg);
}

std::string jsonPreview(const json& v) {
    std::string out;
    previewInto(out, v, previewChars, 3);
    // A text of 60 or more characters is cut to 57 plus the dots. The count added below is not
    // part of that limit.
    if (out.size() >= previewChars) {
        out.resize(previewChars - 3);
        out += "...";
    }
    if (v.is_array())
        out += " (an array of " + std::to_string(v.size()) + " entries)";
    else if (v.is_object())
        out += " (an object of " + std::to_string(v.size()) + " keys)";
    return out;
}

// Counts nested arrays and objects: 5 gives 0, [] gives 1 and [[1]] gives 2. The walk stops at the
// first value past `limit`, so the result is exact up to `limit` and is limit + 1 for anything
// deeper.
std::size_t jsonDepth(const json& v, std::size_t limit) {
    // A walk with its own stack: the value may be nested far deeper than the call stack allows.
    std::vector<std::pair<const json*, std::size_t>> todo{{&v, 1}};
    std::size_t deepest = 0;
    while (!todo.empty()) {
        auto [node, depth] = todo.back();
        todo.pop_back();
        if (!node->is_structured())
            continue;
        deepest = std::max(deepest, depth);
        if (deepest > limit)
            return deepest;
        // Scalars are left out, so a long flat array does not fill the stack.
        for (const auto& child : *node)
            if (child.is_structured())
                todo.emplace_back(&child, depth + 1);
    }
    return deepest;
}

void fieldFromJson(FieldPtr field, const json& v, const RefLookup& refs) {
    std::visit(
        [&](auto* p) {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, int>) {
                *p = integer(v);
            } else if constexpr (std::is_same_v<T, float>) {
                *p = number(v);
            } else if constexpr (std::is_same_v<T, bool>) {
                // Numbers do not pass for booleans, so 1 is refused.
                if (!v.is_boolean())
                    wrong("true or false", v);
                *p = v.get<bool>();
            } else if constexpr (std::is_same_v<T, std::string>) {
                if (!v.is_string())
                    wrong("a string", v);
                *p = v.get<std::string>();
            } else if constexpr (std::is_same_v<T, Vec2>) {
                *p = vec2(v);
            } else if constexpr (std::is_same_v<T, Vec3>) {
                *p = vec3(v);
            } else if constexpr (std::is_same_v<T, Color>) {
                *p = color(v);
            } else if constexpr (std::is_same_v<T, Color32>) {
                *p = color32(v);
            } else if constexpr (std::is_same_v<T, ObjectRef>) {
                readRef(*p, v, refs);
            } else if constexpr (std::is_same_v<T, TemplateRef>) {
                if (v.is_null()) {
                    *p = {};
                    return;
                }
                std::string name = refName(v, "template", "a reference like {\"template\": \"name\"}");
                // A lookup without a template function treats any name as unknown.
                const SceneObject* proto = refs.templ ? refs.templ(name) : nullptr;
                if (!proto)
                    throw FieldError("unknown template \"" + name + "\"");
                *p = TemplateRef{proto};
            } else if constexpr (std::is_same_v<T, ClipRef>) {
                // `refs.assets` must be set once a name is given; null is dealt with before the
                // lambda runs. The same holds for sprites and sounds.
                assetRef(*p, v, "clip", [&](const std::string& n) { return refs.assets->clip(n); });
            } else if constexpr (std::is_same_v<T, SpriteRef>) {
                assetRef(*p, v, "sprite", [&](const std::string& n) { return refs.assets->sprite(n); });
            } else if constexpr (std::is_same_v<T, AudioRef>) {
                assetRef(*p, v, "audio", [&](const std::string& n) { return refs.assets->audio(n); });
            } else if constexpr (std::is_same_v<T, RecordListBase>) {
                if (!v.is_array())
                    wrong("an array of objects", v);
                // All elements are checked before the resize, so a list with a wrong element keeps
                // its old records. After that the records are read in place, unlike in list(),
                // which swaps in a finished copy.
                for (std::size_t i = 0; i < v.size(); ++i)
                    if (!v[i].is_object())
                        wrong("an array of objects", v);
                p->resizeRecords(v.size());
                for (std::size_t i = 0; i < v.size(); ++i) {
                    try {
                        RecordReader reader(v[i], refs);
                        p->reflectRecord(i, reader);
                        // Runs once the fields are read, so a bad value is reported before an
                        // unknown key.
                        reader.finish();
                    } catch (const FieldError& e) {
                        throw FieldError(joinFieldPath("[" + std::to_string(i) + "]", e.what()));
                    }
                }
            } else if constexpr (std::is_same_v<T, std::vector<Binding>>) {
                list(*p, v, [&](Binding& b, const json& x) {
                    // "op" and "target" are required, "arg" is optional.
                    if (!x.is_object() || !x.contains("op") || !x["op"].is_string() || !x.contains("target"))
                        wrong("a binding like {\"target\": \"Path\", \"op\": \"Name\", \"arg\": 1}", x);
                    for (auto it = x.begin(); it != x.end(); ++it)
                        if (it.key() != "target" && it.key() != "op" && it.key() != "arg")
                            throw FieldError("unknown binding key \"" + it.key() + "\"");
                    const json& t = x["target"];
                    // A target may be a plain path string, the form fieldToJson() writes, or a
                    // {"ref": path} object, or null for none.
                    if (t.is_string())
                        refs.object(b.target, t.get<std::string>());
                    else
                        readRef(b.target, t, refs);
                    b.op = x["op"].get<std::string>();
                    if (x.contains("arg") && x["arg"].is_object() && x["arg"].contains("ref")) {
                        // The loader resolves references after the whole tree is built, so the handle it
                        // fills must be the binding's own argument, not a temporary.
                        b.arg = ObjectRef();
                        // std::get works here because the line above has just made the argument an
                        // ObjectRef; on another kind it would throw.
                        readRef(std::get<ObjectRef>(b.arg), x["arg"], refs);
                    } else {
                        // A missing "arg" and an explicit null both give the empty argument.
                        b.arg = x.contains("arg") ? argFromJson(x["arg"], refs) : MessageArg{};
                    }
                });
            } else {
                // Lists of the scalar kinds above.
                using E = typename T::value_type;
                // Each element is treated as a field of its own, so its type must be one FieldPtr
                // can point to. list() adds the index to errors.
                list(*p, v, [&](E& e, const json& x) { fieldFromJson(FieldPtr{&e}, x, refs); });
            }
        },
        field);
}

json fieldToJson(FieldPtr field) {
    return std::visit(
        [&](auto* p) -> json {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, bool> ||
                          std::is_same_v<T, std::string>) {
                return *p;
            } else if constexpr (std::is_same_v<T, Vec2>) {
                return json::array({p->x, p->y});
            } else if constexpr (std::is_same_v<T, Vec3>) {
                return json::array({p->x, p->y, p->z});
            } else if constexpr (std::is_same_v<T, Color>) {
                return json::array({p->r, p->g, p->b, p->a});
            } else if constexpr (std::is_same_v<T, Color32>) {
                return json::array({p->r, p->g, p->b, p->a});
            } else if constexpr (std::is_same_v<T, ObjectRef>) {
                return refJson(*p);
            } else if constexpr (std::is_same_v<T, TemplateRef>) {
                // Templates and assets are written as their bare name, or null when unset.
                return p->proto ? json(p->proto->name) : json(nullptr);
            } else if constexpr (std::is_same_v<T, ClipRef> || std::is_same_v<T, SpriteRef> ||
                                 std::is_same_v<T, AudioRef>) {
                return *p ? json((*p)->name) : json(nullptr);
            } else if constexpr (std::is_same_v<T, RecordListBase>) {
                json out = json::array();
                for (std::size_t i = 0; i < p->recordCount(); ++i) {
                    RecordWriter w;
                    p->reflectRecord(i, w);
                    out.push_back(w.out);
                }
                return out;
            } else if constexpr (std::is_same_v<T, std::vector<Binding>>) {
                json out = json::array();
                // The nested pairs form one object per binding; "arg" is present even when the
                // binding has none, as null.
                for (const auto& b : *p)
                    out.push_back({{"target", refJson(b.target)}, {"op", b.op}, {"arg", argToJson(b.arg)}});
                return out;
            } else {
                json out = json::array();
                // Goes back through this function, so elements look the same as single fields of
                // their type.
                for (auto& e : *p)
                    out.push_back(fieldToJson(FieldPtr{&e}));
                return out;
            }
        },
        field);
}

} // namespace reef
