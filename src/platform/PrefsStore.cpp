/*
 * Overlays unsaved changes on the committed values. Reads go through lookup(), which consults
 * `changes`, then wipeAll, then `stored`, while writes touch only the pending side. save() hands
 * that side to the subclass's commit() and folds it into `stored` only once this has succeeded, so
 * after a failed save the changes stay readable and go into the next attempt.
 */
#include "platform/PrefsStore.hpp"

#include "platform/Log.hpp"

#include <cstdio>

namespace reef {

const PrefValue* PrefsStore::lookup(std::string_view key) const {
    if (auto it = changes.find(key); it != changes.end())
        return it->second.deleted ? nullptr : &it->second.value;
    // Reached only when the key has no pending change, so a value put after deleteAll() is still
    // found while the committed ones are hidden.
    if (wipeAll)
        return nullptr;
    if (auto it = stored.find(key); it != stored.end())
        return &it->second;
    return nullptr;
}

int PrefsStore::getInt(std::string_view key, int def) const {
    const PrefValue* v = lookup(key);
    const int* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : def;
}

float PrefsStore::getFloat(std::string_view key, float def) const {
    const PrefValue* v = lookup(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : def;
}

std::string PrefsStore::getString(std::string_view key, std::string_view def) const {
    const PrefValue* v = lookup(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(def);
}

bool PrefsStore::hasKey(std::string_view key) const {
    return lookup(key) != nullptr;
}

void PrefsStore::put(std::string_view key, PrefValue v) {
    auto& p = changes[std::string(key)];
    p.deleted = false;
    p.value = std::move(v);
}

void PrefsStore::deleteKey(std::string_view key) {
    auto& p = changes[std::string(key)];
    p.deleted = true;
    p.value = PrefValue{0};
}

void PrefsStore::deleteAll() {
    // Earlier puts must go too: save() clears first and then applies `changes`, so one left here
    // would come back.
    changes.clear();
    wipeAll = true;
}

bool PrefsStore::save() {
    if (changes.empty() && !wipeAll)
        return true;
    std::string why;
    if (!commit(wipeAll, changes, why)) {
        ++failures;
        Log::write("Preferences not saved: " + why);
        if (!failing)
            reportFailure(why);
        failing = true;
        return false;
    }
    failing = false;
    // The wipe comes before the changes: after deleteAll() and setInt("a", 1), `stored` is emptied
    // and then holds just "a".
    if (wipeAll)
        stored.clear();
    for (auto& [key, p] : changes) {
        if (p.deleted)
            stored.erase(key);
        else
            stored[key] = p.value;
    }
    changes.clear();
    wipeAll = false;
    return true;
}

void PrefsStore::reportFailure(const std::string& why) {
    std::fprintf(stderr,
                 "reefhunt: the progress could not be saved (%s); it is kept only until the game ends\n",
                 why.c_str());
}

} // namespace reef
