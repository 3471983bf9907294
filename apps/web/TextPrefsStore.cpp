/*
 * Turns a map of typed preferences into one JSON text and back, and keeps that text in a single
 * slot. Construction reads the slot and hands the decoded values to the base class; each commit
 * then rebuilds the full map from those values plus the pending changes and writes it out. A text
 * that fails to decode is copied aside first, and if that copy fails, commits are refused.
 */
#include "TextPrefsStore.hpp"

#include "platform/Log.hpp"

#include <nlohmann/json.hpp>

#include <climits>
#include <cmath>
#include <string_view>

namespace reef::web {

using nlohmann::json;

namespace {

// Each kind in its own table, so an int stays an int and a float that happens to be whole stays a float.
constexpr const char* intsKey = "ints";
constexpr const char* floatsKey = "floats";
constexpr const char* stringsKey = "strings";

} // namespace

std::string TextPrefsStore::encode(const std::map<std::string, PrefValue, std::less<>>& values) {
    json ints = json::object(), floats = json::object(), strings = json::object();
    for (const auto& [k, v] : values) {
        if (const int* i = std::get_if<int>(&v))
            ints[k] = *i;
        else if (const float* f = std::get_if<float>(&v))
            // JSON has no infinities or NaN; the text keeps them as strings rather than losing them.
            floats[k] = std::isfinite(*f) ? json(*f) : json(std::to_string(*f));
        else
            strings[k] = std::get<std::string>(v);
    }
    // With the replace handler, a string holding invalid UTF-8 is stored with substitute
    // characters; the default handler would throw and stop the save.
    return json{{intsKey, ints}, {floatsKey, floats}, {stringsKey, strings}}.dump(
        -1, ' ', false, json::error_handler_t::replace);
}

bool TextPrefsStore::decode(const std::string& text, std::map<std::string, PrefValue, std::less<>>& out) {
    // With exceptions off, a syntax error yields a discarded value, which is not an object and so
    // fails the next test.
    json j = json::parse(text, nullptr, false);
    if (!j.is_object())
        return false;
    // Filled apart from `out`, which stays untouched when a later entry is rejected.
    std::map<std::string, PrefValue, std::less<>> values;
    for (std::string_view table : {intsKey, floatsKey, stringsKey}) {
        auto found = j.find(table);
        // A missing table counts as empty, so "{}" decodes to a store with no values.
        if (found == j.end())
            continue;
        const json& t = *found;
        if (!t.is_object())
            return false;
        for (const auto& [k, v] : t.items()) {
            // The range is checked before narrowing to int: 2147483648 fails here, matches no
            // other branch and rejects the whole text.
            if (table == intsKey && v.is_number_integer() && v.get<long long>() >= INT32_MIN &&
                v.get<long long>() <= INT32_MAX)
                values[k] = v.get<int>();
            else if (table == floatsKey && v.is_number())
                values[k] = v.get<float>();
            else if (table == floatsKey && v.is_string())
                values[k] = std::strtof(v.get<std::string>().c_str(), nullptr);
            else if (table == stringsKey && v.is_string())
                values[k] = v.get<std::string>();
            else
                return false;
        }
    }
    out = std::move(values);
    return true;
}

TextPrefsStore::TextPrefsStore(TextSlots& s, std::string k, std::string& notice)
    : slots(s), key(std::move(k)) {
    notice.clear();
    std::optional<std::string> text = slots.read(key);
    if (!text)
        return;
    std::map<std::string, PrefValue, std::less<>> values;
    if (decode(*text, values)) {
        setCommitted(std::move(values));
        return;
    }
    // Never write over an earlier backup either: the first free name keeps this one.
    std::string name = key + backupSuffix;
    // Tries ".damaged", then ".damaged2", ".damaged3" and so on; a slot holding an empty text
    // still counts as taken.
    for (int n = 2; slots.read(name); ++n)
        name = key + backupSuffix + std::to_string(n);
    if (slots.write(name, *text)) {
        backup = name;
        notice = "The saved progress could not be read; it is kept as \"" + name +
                 "\" and the game starts afresh.";
    } else {
        readOnly = true;
        notice =
            "The saved progress could not be read nor kept aside; the game starts afresh and saves nothing.";
    }
}

bool TextPrefsStore::commit(bool deleteAllFirst, const std::map<std::string, Pending, std::less<>>& changes,
                            std::string& why) {
    if (readOnly) {
        why = "the damaged saved text is left as it is";
        return false;
    }
    std::map<std::string, PrefValue, std::less<>> next;
    if (!deleteAllFirst)
        next = committed();
    // Changes go on after the optional wipe, so a value set since then survives it.
    for (const auto& [k, p] : changes) {
        if (p.deleted)
            next.erase(k);
        else
            next[k] = p.value;
    }
    if (!slots.write(key, encode(next))) {
        why = "the browser's storage is full";
        return false;
    }
    return true;
}

} // namespace reef::web
