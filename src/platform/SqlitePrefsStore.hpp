#pragma once
#include "platform/PrefsStore.hpp"

#include <cstddef>
#include <memory>
#include <string>

struct sqlite3;

namespace reef {

/// The preferences store in an SQLite file (WAL; one transaction per save, so a crash loses at most
/// the changes since the last save and never leaves the file unreadable).
class SqlitePrefsStore : public PrefsStore {
public:
    ~SqlitePrefsStore() override;
    /// Opens (or creates) the store at `path`. Empty, with `error` set to one line, when the file is not a
    /// store, is damaged, cannot be written or is locked by another program; such a file is left as it is.
    static std::unique_ptr<SqlitePrefsStore> open(const std::string& path, std::string& error);
    /// The store file for a data folder: DIR/prefs.sqlite.
    static std::string fileIn(const std::string& dir);
    /// The player's data folder: $XDG_DATA_HOME/reefhunt, else ~/.local/share/reefhunt.
    static std::string defaultDir();

    /// The longest stored text read back, in bytes; a longer one is cut, with a log line.
    static constexpr std::size_t maxTextBytes = 1u << 20;

protected:
    bool commit(bool deleteAllFirst, const std::map<std::string, Pending, std::less<>>& changes,
                std::string& why) override;

private:
    SqlitePrefsStore() = default;
    sqlite3* db = nullptr;
};

} // namespace reef
