/*
 * Serves reads from an in-memory map and uses SQLite only to load and save it. Each write goes
 * both to that map and to a second one of unsaved changes, where an empty value stands for a
 * deletion. Open checks the file, loads its rows and lays the unsaved changes over them; Save
 * writes only those changes. If the store cannot be opened, reads and writes go on in memory. A
 * null db is what marks that state throughout.
 */
#include "platform/Settings.h"

#include "platform/Log.h"
#include "platform/Trace.h"

#include <climits>
#include <ctime>
#include <sqlite3.h>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// These numbers are written to the kind column; with other values, Load would ignore the rows
// already stored.
constexpr int intKind = 0;
constexpr int stringKind = 1;
// Long enough to outlast a save of another instance, short enough not to stall start-up.
constexpr int busyTimeoutMs = 1000;

// One prepared statement, finalized when it goes out of scope.
class Statement {
public:
    // When preparing fails, the statement stays null, which finalizing accepts, so callers need
    // only test Ok before stepping.
    Statement(sqlite3* db, const char* sql) { result = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr); }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool Ok() const { return result == SQLITE_OK; }
    int Result() const { return result; }
    sqlite3_stmt* Get() const { return statement; }

private:
    sqlite3_stmt* statement = nullptr;
    int result;
};

// Errors that say the file itself is not a sound store, as opposed to one that is only busy or
// out of reach right now.
bool MeansDamaged(int result) {
    // Extended codes keep the primary code in the low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
    const int primary = result & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string Text(sqlite3_stmt* statement, int column) {
    // The text is fetched before its byte count, because fetching may convert the value and change
    // its length. Using the count keeps zero bytes inside a text.
    const auto* bytes = sqlite3_column_text(statement, column);
    return {reinterpret_cast<const char*>(bytes),
            static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

// SQLite's reports can run over many lines; a log line stays one line and short.
std::string OneLine(std::string text) {
    constexpr std::size_t longest = 200;
    for (char& c : text) {
        if (c == '\n') {
            c = ' ';
        }
    }
    // Longer text ends up as 203 bytes: the first 200 and three dots.
    if (text.size() > longest) {
        text.resize(longest);
        text += "...";
    }
    return text;
}

} // namespace

Settings::Settings(Log& logTo, Trace* traceTo) : log(logTo), trace(traceTo) {}

// Closing does not save, so writes made since the last Save are lost here.
Settings::~Settings() {
    Close();
}

void Settings::Close() {
    if (db != nullptr) {
        // Callers may close while a Statement is still in scope; this variant lets the connection
        // linger until the last statement is finalized.
        sqlite3_close_v2(db);
        db = nullptr;
    }
}

void Settings::Open(const fs::path& dataDir) {
    Close();
    std::error_code error;
    fs::create_directories(dataDir, error);
    if (error) {
        log.Error("Stored settings kept in memory only, cannot create " + dataDir.string() + ": " +
                  error.message());
        return;
    }
    const fs::path file = dataDir / "settings.db";
    std::string why;
    OpenResult result = OpenDatabase(file, why);
    // Only one retry follows, on the path that the move has just freed. A failed move has already
    // been logged, so it returns without a second error line.
    if (result == OpenResult::Damaged) {
        if (!MoveAside(file, why)) {
            return;
        }
        result = OpenDatabase(file, why);
    }
    if (result != OpenResult::Opened) {
        log.Error("Stored settings kept in memory only, cannot open them: " + why);
    }
}

Settings::OpenResult Settings::OpenDatabase(const fs::path& file, std::string& why) {
    const int opened =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and must be
        // closed; without one, only the code can be explained.
        why = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(opened);
        Close();
        return MeansDamaged(opened) ? OpenResult::Damaged : OpenResult::Failed;
    }
    // Set before the first query, since even the check can meet a lock held by another instance.
    sqlite3_busy_timeout(db, busyTimeoutMs);
    auto fail = [&](int result) {
        // The message belongs to the connection and has to be copied before Close.
        why = sqlite3_errmsg(db);
        Close();
        return MeansDamaged(result) ? OpenResult::Damaged : OpenResult::Failed;
    };
    // Checks come first and only read: a damaged file is moved aside exactly as it was found.
    {
        Statement check(db, "PRAGMA quick_check");
        if (!check.Ok()) {
            return fail(check.Result());
        }
        // A sound file gives a single row reading "ok"; otherwise the first row already names a
        // problem, and that is enough.
        const int result = sqlite3_step(check.Get());
        if (result != SQLITE_ROW) {
            return fail(result);
        }
        const std::string verdict = Text(check.Get(), 0);
        if (verdict != "ok") {
            why = "quick check: " + OneLine(verdict);
            Close();
            return OpenResult::Damaged;
        }
    }
    const OpenResult loaded = Load(why);
    if (loaded != OpenResult::Opened) {
        Close();
        return loaded;
    }
    // WAL with full sync: a committed save survives a killed process and a power cut.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
        const int result = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (result != SQLITE_OK) {
            return fail(result);
        }
    }
    return OpenResult::Opened;
}

Settings::OpenResult Settings::Load(std::string& why) {
    bool hasKey = false;
    bool hasKind = false;
    bool hasValue = false;
    bool hasAny = false;
    {
        Statement columns(db, "PRAGMA table_info(settings)");
        if (!columns.Ok()) {
            why = sqlite3_errmsg(db);
            return MeansDamaged(columns.Result()) ? OpenResult::Damaged : OpenResult::Failed;
        }
        int result = SQLITE_ROW;
        while ((result = sqlite3_step(columns.Get())) == SQLITE_ROW) {
            const std::string name = Text(columns.Get(), 1);
            hasAny = true;
            // Column 5 is the place in the primary key, counted from 1, and 0 outside it. Saving
            // relies on this key, since INSERT OR REPLACE finds the old row through it.
            hasKey = hasKey || (name == "key" && sqlite3_column_int(columns.Get(), 5) == 1);
            hasKind = hasKind || name == "kind";
            hasValue = hasValue || name == "value";
        }
        if (result != SQLITE_DONE) {
            why = sqlite3_errmsg(db);
            return MeansDamaged(result) ? OpenResult::Damaged : OpenResult::Failed;
        }
    }
    if (!hasAny) {
        // The value column has no declared type, so SQLite keeps what was bound: the text "12"
        // stays a text and still matches its kind when loaded.
        const int created =
            sqlite3_exec(db, "CREATE TABLE settings(key TEXT PRIMARY KEY, kind INTEGER, value)", nullptr,
                         nullptr, nullptr);
        if (created != SQLITE_OK) {
            why = sqlite3_errmsg(db);
            return MeansDamaged(created) ? OpenResult::Damaged : OpenResult::Failed;
        }
    } else if (!hasKey || !hasKind || !hasValue) {
        why = "the settings table has an unknown layout";
        return OpenResult::Damaged;
    }
    Statement rows(db, "SELECT key, kind, value FROM settings");
    if (!rows.Ok()) {
        why = sqlite3_errmsg(db);
        return MeansDamaged(rows.Result()) ? OpenResult::Damaged : OpenResult::Failed;
    }
    // Rows are gathered here and handed to values only at the end, so a read that fails halfway
    // leaves the settings in memory as they were.
    std::map<std::string, Value, std::less<>> stored;
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(rows.Get())) == SQLITE_ROW) {
        sqlite3_stmt* row = rows.Get();
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
            log.Warning("Stored setting ignored, its key is not a text");
            continue;
        }
        std::string key = Text(row, 0);
        const int kind = sqlite3_column_int(row, 1);
        const int type = sqlite3_column_type(row, 2);
        if (kind == intKind && type == SQLITE_INTEGER) {
            stored.insert_or_assign(std::move(key), Value{sqlite3_column_int64(row, 2)});
        } else if (kind == stringKind && type == SQLITE_TEXT) {
            stored.insert_or_assign(std::move(key), Value{Text(row, 2)});
        } else {
            // The row is skipped but stays in the file; a later save of the same key replaces it.
            log.Warning("Stored setting ignored, its value does not match its kind: " + key);
        }
    }
    if (result != SQLITE_DONE) {
        why = sqlite3_errmsg(db);
        return MeansDamaged(result) ? OpenResult::Damaged : OpenResult::Failed;
    }
    // Writes made before the store was opened are newer than what it holds.
    for (const auto& [key, value] : dirty) {
        if (value) {
            stored.insert_or_assign(key, *value);
        } else {
            stored.erase(key);
        }
    }
    values = std::move(stored);
    return OpenResult::Opened;
}

bool Settings::MoveAside(const fs::path& file, const std::string& why) {
    Close();
    const std::string base = file.string() + ".broken-" + std::to_string(std::time(nullptr));
    std::string target = base;
    std::error_code error;
    // A second move within the same second would get the same name, so it takes the ending -2,
    // then -3 and so on.
    for (int copy = 2; fs::exists(target, error); ++copy) {
        target = base + "-" + std::to_string(copy);
    }
    fs::rename(file, target, error);
    // The -wal file can hold commits not yet in the main file, and SQLite finds it by name. Both
    // companions therefore take the new base name, and neither is left beside the fresh store.
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path companion = file.string() + suffix;
        std::error_code missing;
        if (!error && fs::exists(companion, missing)) {
            fs::rename(companion, target + suffix, error);
        }
    }
    if (error) {
        log.Error("Stored settings unreadable and not moved aside (" + error.message() + "): " + why);
        return false;
    }
    log.Error("Stored settings unreadable, moved aside: " + why);
    return true;
}

bool Settings::HasKey(std::string_view key) const {
    return values.find(key) != values.end();
}

int Settings::GetInt(std::string_view key, int fallback) const {
    const auto found = values.find(key);
    if (found == values.end()) {
        return fallback;
    }
    const auto* number = std::get_if<long long>(&found->second);
    // The store holds 64-bit numbers, so one such as 3000000000 gives the fallback instead of a
    // cut-off value. A text under this key does the same, although HasKey is true for both.
    if (number == nullptr || *number < INT_MIN || *number > INT_MAX) {
        return fallback;
    }
    return static_cast<int>(*number);
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) const {
    const auto found = values.find(key);
    if (found == values.end()) {
        return std::string(fallback);
    }
    const auto* text = std::get_if<std::string>(&found->second);
    return text != nullptr ? *text : std::string(fallback);
}

void Settings::SetInt(std::string_view key, int value) {
    values.insert_or_assign(std::string(key), Value{static_cast<long long>(value)});
    // Repeated writes to a key collapse into the last one, so Save writes one row per key.
    dirty.insert_or_assign(std::string(key), Value{static_cast<long long>(value)});
    if (trace != nullptr) {
        trace->SettingInt(key, value);
    }
}

void Settings::SetString(std::string_view key, std::string_view value) {
    values.insert_or_assign(std::string(key), Value{std::string(value)});
    dirty.insert_or_assign(std::string(key), Value{std::string(value)});
    if (trace != nullptr) {
        trace->SettingString(key, value);
    }
}

void Settings::DeleteKey(std::string_view key) {
    const auto found = values.find(key);
    if (found == values.end()) {
        return;
    }
    values.erase(found);
    // Recorded even if the key was never saved; deleting a row that does not exist succeeds and
    // changes nothing.
    dirty.insert_or_assign(std::string(key), std::nullopt);
}

void Settings::Save() {
    if (dirty.empty()) {
        return;
    }
    if (db != nullptr) {
        std::string why;
        // On failure dirty is kept, so the next Save tries the same changes again. With no store
        // open, it is cleared all the same and HasUnsaved turns false.
        if (!WriteDirty(why)) {
            log.Error("Stored settings not saved: " + why);
            return;
        }
    }
    dirty.clear();
    if (trace != nullptr) {
        trace->Save();
    }
}

bool Settings::WriteDirty(std::string& why) {
    auto fail = [&] {
        // Copied first, because the rollback would replace the message. Autocommit is off only
        // while a transaction is open, so nothing is rolled back if BEGIN failed or SQLite has
        // already undone the work.
        why = sqlite3_errmsg(db);
        if (sqlite3_get_autocommit(db) == 0) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return false;
    };
    // IMMEDIATE takes the write lock at the start, so a busy store makes the save wait or fail
    // here and not halfway through the changes.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail();
    }
    {
        Statement write(db, "INSERT OR REPLACE INTO settings(key, kind, value) VALUES(?1, ?2, ?3)");
        Statement erase(db, "DELETE FROM settings WHERE key = ?1");
        if (!write.Ok() || !erase.Ok()) {
            return fail();
        }
        for (const auto& [key, value] : dirty) {
            sqlite3_stmt* statement = value ? write.Get() : erase.Get();
            // A statement that has been stepped refuses new bindings until it is reset.
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
            sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            // A deletion has only the key parameter, so kind and value are bound for writes alone.
            if (value) {
                if (const auto* number = std::get_if<long long>(&*value)) {
                    sqlite3_bind_int(statement, 2, intKind);
                    sqlite3_bind_int64(statement, 3, *number);
                } else {
                    const auto& text = std::get<std::string>(*value);
                    sqlite3_bind_int(statement, 2, stringKind);
                    sqlite3_bind_text(statement, 3, text.data(), static_cast<int>(text.size()),
                                      SQLITE_TRANSIENT);
                }
            }
            if (sqlite3_step(statement) != SQLITE_DONE) {
                return fail();
            }
        }
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail();
    }
    return true;
}
