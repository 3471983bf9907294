#pragma once
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace reef {

/// A stored value: int, float or string.
using PrefValue = std::variant<int, float, std::string>;

/// The player's preferences store: typed values by key. Puts go to memory; save() commits every pending
/// change at once. A get with a missing key or the wrong kind answers the default.
class PrefsStore {
public:
    virtual ~PrefsStore() = default;

    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0) const;
    std::string getString(std::string_view key, std::string_view def = {}) const;
    bool hasKey(std::string_view key) const;

    void setInt(std::string_view key, int v) { put(key, PrefValue{v}); }
    void setFloat(std::string_view key, float v) { put(key, PrefValue{v}); }
    void setString(std::string_view key, std::string_view v) { put(key, PrefValue{std::string(v)}); }
    /// Removes one key (pending until save).
    void deleteKey(std::string_view key);
    /// Removes every key (pending until save).
    void deleteAll();

    /// Commits every pending change at once; false (and nothing committed) when the store failed. The first
    /// failure after a good save is reported at once (reportFailure); later ones only count.
    bool save();
    /// Saves that failed since the store was opened (headless runners exit non-zero when there were any).
    int failedSaves() const { return failures; }

    /// The committed values.
    const std::map<std::string, PrefValue, std::less<>>& committed() const { return stored; }
    /// Changes not yet saved: a value, or no value for a deleted key.
    struct Pending {
        bool deleted = false;
        PrefValue value;
    };
    const std::map<std::string, Pending, std::less<>>& pending() const { return changes; }
    bool pendingDeleteAll() const { return wipeAll; }

protected:
    /// Writes the whole change set; the implementation must make it atomic. On failure, says why in `why`.
    virtual bool commit(bool deleteAllFirst, const std::map<std::string, Pending, std::less<>>& changes,
                        std::string& why) = 0;
    /// Tells the player that progress is not being kept: one line on the standard error and in the log. A
    /// store with another place to say it (the web page's console) overrides this.
    virtual void reportFailure(const std::string& why);
    /// Replaces the committed values (loaders call it when they open).
    void setCommitted(std::map<std::string, PrefValue, std::less<>> values) { stored = std::move(values); }

private:
    void put(std::string_view key, PrefValue v);
    const PrefValue* lookup(std::string_view key) const;
    std::map<std::string, PrefValue, std::less<>> stored;
    std::map<std::string, Pending, std::less<>> changes;
    bool wipeAll = false;
    int failures = 0;
    bool failing = false; ///< The last save failed (reported already).
};

/// A store that lives only in memory (tests, the in-memory driver boot).
class MemoryPrefsStore : public PrefsStore {
protected:
    bool commit(bool, const std::map<std::string, Pending, std::less<>>&, std::string&) override {
        return true;
    }
};

} // namespace reef
