/*
 * Keeps preferences in one SQLite table, which is read into memory as a whole on opening and
 * changed later in batches. open() checks the schema, write access and page damage in that order,
 * and only then sets the journal mode, creates the table if needed and hands the rows to the base
 * class through setCommitted(). commit() applies a batch over the same connection in one
 * transaction. SQLite failures come back as text in a string argument.
 */
#include "platform/SqlitePrefsStore.hpp"

#include "platform/Log.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace reef {

namespace {
// Shared by the creating statement and the text open() compares with, so the two cannot drift
// apart. A change here makes existing files fail that comparison. `value` has no declared type, so
// SQLite keeps numbers and text as they were bound.
constexpr std::string_view table =
    "prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK(kind IN ('int','float','string')), value) "
    "WITHOUT ROWID";
const std::string schema = "CREATE TABLE IF NOT EXISTS " + std::string(table);
// How SQLite keeps the statement above in its schema; any other table of that name is not ours.
const std::string storedSchema = "CREATE TABLE " + std::string(table);

// SQLite allocates the message, so it is copied out before being freed. Without a message the text
// comes from the result code.
bool exec(sqlite3* db, const char* sql, std::string* error = nullptr) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        if (error)
            *error = msg ? msg : sqlite3_errstr(rc);
        sqlite3_free(msg);
        return false;
    }
    return true;
}
} // namespace

SqlitePrefsStore::~SqlitePrefsStore() {
    if (db)
        sqlite3_close(db);
}

std::string SqlitePrefsStore::fileIn(const std::string& dir) {
    return dir + "/prefs.sqlite";
}

// A variable that is set but empty counts as unset. With neither variable the folder is relative
// to the working directory.
std::string SqlitePrefsStore::defaultDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/reefhunt";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/reefhunt";
    return ".reefhunt";
}

// From here on the store owns the connection, so each early return closes it through the
// destructor.
std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::open(const std::string& path, std::string& error) {
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // A folder that cannot be created is not reported here: `ec` keeps the call from throwing, and
    // opening the file then fails.
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    std::unique_ptr<SqlitePrefsStore> store(new SqlitePrefsStore());
    int rc = sqlite3_open_v2(path.c_str(), &store->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        error = path + ": cannot open the preferences store: " + sqlite3_errstr(rc);
        return nullptr;
    }
    // Waits up to 2000 ms for another program's lock before a statement gives up as busy.
    sqlite3_busy_timeout(store->db, 2000);
    // Reads the connection's latest result code to tell a locked file from a wrong one, so it must
    // run before another SQLite call replaces that code.
    auto refuse = [&](const std::string& why) {
        int code = sqlite3_errcode(store->db);
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            error = path + ": the preferences store is in use by another program (" + why + ")";
        else
            error = path + ": not a preferences store (" + why + ")";
        return nullptr;
    };
    // Everything is checked before anything is written, so a file that is refused stays as it was.
    sqlite3_stmt* check = nullptr;
    // SQLite reads the file lazily, so a file that is no database is usually found out here and
    // not when it is opened.
    rc = sqlite3_prepare_v2(store->db, "SELECT type, name, sql FROM sqlite_master", -1, &check, nullptr);
    if (rc != SQLITE_OK)
        return refuse(sqlite3_errmsg(store->db));
    bool foreign = false, hasTable = false;
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
        auto text = [&](int column) {
            const unsigned char* t = sqlite3_column_text(check, column);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        std::string type = text(0), name = text(1), sql = text(2);
        // A `prefs` table with any other definition falls through and counts as foreign. SQLite's
        // own `sqlite_` objects are ignored. A new, empty file gives no rows and passes with both
        // flags false.
        if (type == "table" && name == "prefs" && sql == storedSchema)
            hasTable = true;
        else if (name.rfind("sqlite_", 0) != 0)
            foreign = true;
    }
    bool readOk = rc == SQLITE_DONE;
    std::string readError = sqlite3_errmsg(store->db);
    sqlite3_finalize(check);
    if (!readOk)
        return refuse(readError);
    if (foreign)
        return refuse("it holds other tables, views or triggers");
    // SQLite may open a write-protected file read-only although writing was asked for, so a
    // successful open does not prove that saving can work.
    if (sqlite3_db_readonly(store->db, "main") == 1) {
        error = path + ": the preferences store cannot be written (read-only)";
        return nullptr;
    }
    // A cut or overwritten page can read as an empty table; the quick check finds it.
    if (hasTable) {
        // A sound file gives the single row "ok". Otherwise the first problem is kept, cut to 200
        // bytes and put on one line for the error text.
        std::string damage;
        sqlite3_stmt* quick = nullptr;
        if (sqlite3_prepare_v2(store->db, "PRAGMA quick_check", -1, &quick, nullptr) != SQLITE_OK)
            return refuse(sqlite3_errmsg(store->db));
        while ((rc = sqlite3_step(quick)) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(quick, 0);
            std::string line = t ? reinterpret_cast<const char*>(t) : "";
            if (line != "ok" && damage.empty())
                damage = line;
        }
        if (rc != SQLITE_DONE && damage.empty())
            damage = sqlite3_errmsg(store->db);
        sqlite3_finalize(quick);
        if (!damage.empty()) {
            damage = damage.substr(0, 200);
            std::replace(damage.begin(), damage.end(), '\n', ' ');
            return refuse("damaged: " + damage);
        }
    }
    std::string why;
    if (!exec(store->db, "PRAGMA journal_mode=WAL", &why) ||
        !exec(store->db, "PRAGMA synchronous=NORMAL", &why) || !exec(store->db, schema.c_str(), &why))
        return refuse(why);
    sqlite3_stmt* read = nullptr;
    if (sqlite3_prepare_v2(store->db, "SELECT key, kind, value FROM prefs", -1, &read, nullptr) != SQLITE_OK)
        return refuse(sqlite3_errmsg(store->db));
    std::map<std::string, PrefValue, std::less<>> values;
    while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(read, 0);
        const unsigned char* kd = sqlite3_column_text(read, 1);
        std::string key = k ? reinterpret_cast<const char*>(k) : "";
        std::string kind = kd ? reinterpret_cast<const char*>(kd) : "";
        if (kind == "int") {
            // Held at the int range's ends: a wrapped value would turn a fortune into a debt.
            values[key] = static_cast<int>(std::clamp<sqlite3_int64>(sqlite3_column_int64(read, 2),
                                                                     std::numeric_limits<int>::min(),
                                                                     std::numeric_limits<int>::max()));
        } else if (kind == "float") {
            // Clamped before the cast because a double beyond float's range has no defined
            // conversion: 1e300 becomes the largest float.
            double d = sqlite3_column_double(read, 2);
            constexpr double most = std::numeric_limits<float>::max();
            values[key] = static_cast<float>(std::isnan(d) ? d : std::clamp(d, -most, most));
        } else {
            // The text is fetched before its size, so that the byte count is that of the UTF-8
            // form. Using the count keeps zero bytes inside the text.
            const unsigned char* t = sqlite3_column_text(read, 2);
            auto size = static_cast<std::size_t>(sqlite3_column_bytes(read, 2));
            if (size > maxTextBytes) {
                Log::write("Stored text under " + key.substr(0, 100) + " cut to " +
                           std::to_string(maxTextBytes) + " bytes");
                size = maxTextBytes;
            }
            values[key] = std::string(t ? reinterpret_cast<const char*>(t) : "", t ? size : 0);
        }
    }
    sqlite3_finalize(read);
    if (rc != SQLITE_DONE)
        return refuse(sqlite3_errmsg(store->db));
    // Reached only after the last row was read without error, so a partly read table is never
    // taken as the saved state.
    store->setCommitted(std::move(values));
    return store;
}

bool SqlitePrefsStore::commit(bool deleteAllFirst, const std::map<std::string, Pending, std::less<>>& changes,
                              std::string& why) {
    // Takes the write lock at once, so a competing writer makes the save fail here, before any
    // change and with nothing to roll back.
    if (!exec(db, "BEGIN IMMEDIATE", &why))
        return false;
    bool ok = true;
    // Part of the same transaction, so a later failure brings the deleted rows back.
    if (deleteAllFirst)
        ok = exec(db, "DELETE FROM prefs", &why);
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?, ?, ?)", -1,
                                  &put, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?", -1, &del, nullptr) == SQLITE_OK;
    for (auto it = changes.begin(); ok && it != changes.end(); ++it) {
        const auto& [key, p] = *it;
        sqlite3_stmt* st = p.deleted ? del : put;
        // Both statements are reused across changes, and SQLite needs a reset before parameters
        // can be bound again.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        // A deletion has only the key parameter. For the rest, `kind` records which type open()
        // must read back.
        if (!p.deleted) {
            if (auto* i = std::get_if<int>(&p.value)) {
                sqlite3_bind_text(st, 2, "int", -1, SQLITE_STATIC);
                sqlite3_bind_int64(st, 3, *i);
            } else if (auto* f = std::get_if<float>(&p.value)) {
                sqlite3_bind_text(st, 2, "float", -1, SQLITE_STATIC);
                sqlite3_bind_double(st, 3, *f);
            } else {
                const auto& s = std::get<std::string>(p.value);
                sqlite3_bind_text(st, 2, "string", -1, SQLITE_STATIC);
                sqlite3_bind_text(st, 3, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            }
        }
        ok = sqlite3_step(st) == SQLITE_DONE;
    }
    // The message is taken before finalizing and rolling back, which could replace it.
    if (!ok)
        why = sqlite3_errmsg(db);
    sqlite3_finalize(put);
    sqlite3_finalize(del);
    if (ok && exec(db, "COMMIT", &why))
        return true;
    // Passes no error string, so `why` keeps the reason the save failed.
    exec(db, "ROLLBACK");
    return false;
}

} // namespace reef
