#pragma once
#include "platform/PrefsStore.hpp"

#include <optional>
#include <string>

namespace reef::web {

/// Named texts that live on after the page closes (the browser's local storage, or a map in tests).
class TextSlots {
public:
    virtual ~TextSlots() = default;
    /// The text under `key`, or nothing when there is none.
    virtual std::optional<std::string> read(const std::string& key) = 0;
    /// Replaces the text under `key` in one go; false (and the old text kept) when it cannot be stored.
    virtual bool write(const std::string& key, const std::string& text) = 0;
};

/// The preferences store as one JSON text in a slot: every save writes the whole text at once, so a save
/// is atomic. A stored text that is not a store is moved to a backup slot before anything is written.
class TextPrefsStore : public PrefsStore {
public:
    /// Where a damaged text under `key` is kept: `key` + this suffix (and a number if that is taken).
    static constexpr const char* backupSuffix = ".damaged";

    /// Reads the store under `key`. A text that does not parse is copied to a backup slot and the store
    /// starts empty; `notice` then says so in one line (it stays empty otherwise).
    TextPrefsStore(TextSlots& slots, std::string key, std::string& notice);

    /// The slot the damaged text went to ("" when nothing was damaged).
    const std::string& backupKey() const { return backup; }

    /// The JSON text of a set of values, as it is stored.
    static std::string encode(const std::map<std::string, PrefValue, std::less<>>& values);
    /// The values of a stored text; false when it is not a store's text.
    static bool decode(const std::string& text, std::map<std::string, PrefValue, std::less<>>& out);

protected:
    bool commit(bool deleteAllFirst, const std::map<std::string, Pending, std::less<>>& changes,
                std::string& why) override;
    /// The page echoes the log to the console, where the save's one line already stands.
    void reportFailure(const std::string&) override {}

private:
    TextSlots& slots;
    std::string key;
    std::string backup;
    /// Set when a damaged text could not be kept: it is not overwritten, so nothing is saved.
    bool readOnly = false;
};

} // namespace reef::web
