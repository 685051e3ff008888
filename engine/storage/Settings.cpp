#include "engine/storage/Settings.h"

#include "engine/diag/FromChars.h"
#include "engine/diag/Log.h"
#include "engine/diag/Trace.h"
#include "engine/thread/Worker.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <ctime>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int intKind = 0;
constexpr int stringKind = 1;
// Long enough to outlast a save of another instance, short enough not to stall start-up.
constexpr int busyTimeoutMs = 1000;

// One prepared statement, finalized when it goes out of scope.
class Statement {
public:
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
    const int primary = result & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string Text(sqlite3_stmt* statement, int column) {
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
    if (text.size() > longest) {
        text.resize(longest);
        text += "...";
    }
    return text;
}

// An advisory lock held while a store is opened, so that no copy sees another's half-made file.
// Gives up after a while rather than wait on a copy that hangs; the OS releases it if one dies.
class OpenTurn {
public:
    explicit OpenTurn(const fs::path& lockFile) {
        fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        for (int attempt = 0; fd >= 0 && attempt < 200; ++attempt) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~OpenTurn() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    OpenTurn(const OpenTurn&) = delete;
    OpenTurn& operator=(const OpenTurn&) = delete;

private:
    int fd = -1;
};

// A store moved aside: "<file>.broken-<time>" or "<file>.broken-<time>-<number>".
struct MovedAside {
    long long time = 0;
    long long number = 1;
    std::string name;
};

std::vector<MovedAside> MovedAsideCopies(const fs::path& file) {
    const std::string prefix = file.filename().string() + ".broken-";
    std::vector<MovedAside> copies;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || name.ends_with("-wal") || name.ends_with("-shm")) {
            continue;
        }
        const std::string_view rest = std::string_view(name).substr(prefix.size());
        const char* last = rest.data() + rest.size();
        MovedAside copy{0, 1, name};
        auto [end, failed] = FromChars(rest.data(), last, copy.time);
        if (failed != std::errc()) {
            continue;
        }
        if (end != last) {
            auto [numberEnd, numberFailed] = FromChars(end + 1, last, copy.number);
            if (*end != '-' || numberFailed != std::errc() || numberEnd != last) {
                continue;
            }
        }
        copies.push_back(std::move(copy));
    }
    return copies;
}

// The store file and its folder entry reach the disk, as a commit with full sync leaves them.
void MakeDurable(const fs::path& file) {
    for (const fs::path& path : {file, file.parent_path()}) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
}

} // namespace

Settings::Settings(Log& logTo, Trace* traceTo) : log(logTo), trace(traceTo) {}

Settings::~Settings() {
    Close();
}

void Settings::Close() {
    Flush();
    if (db != nullptr) {
        sqlite3_close_v2(db);
        db = nullptr;
    }
}

void Settings::OpenFailed(const std::string& why) {
    if (retryWhy)
        *retryWhy = why;
    else
        log.Error("Stored settings kept in memory only, " + why);
}

void Settings::Open(const fs::path& dataDir, bool background) {
    Close();
    writer.reset();
    salvaged.clear();
    folder = dataDir;
    inBackground = background;
    std::error_code error;
    fs::create_directories(dataDir, error);
    if (error) {
        OpenFailed("cannot create " + dataDir.string() + ": " + error.message());
        return;
    }
    const fs::path file = dataDir / "settings.db";
    // Copies opening one folder together take turns, so an empty file seen here was left so.
    const OpenTurn turn(dataDir / "settings.db.lock");
    // SQLite takes an empty file for a new store; one that had been saved to is lost, so say so.
    std::error_code missing;
    const fs::path wal = file.string() + "-wal";
    if (fs::exists(file, missing) && fs::file_size(file, missing) == 0 && !missing &&
        (!fs::exists(wal, missing) || fs::file_size(wal, missing) == 0)) {
        log.Error("Stored settings were empty (zero bytes), starting with fresh ones: " + file.string());
    }
    std::string why;
    OpenResult result = OpenDatabase(file, why);
    if (result == OpenResult::Damaged) {
        if (!salvaged.empty()) {
            why += "; " + std::to_string(salvaged.size()) + " readable settings carried over";
        }
        if (!MoveAside(file, why)) {
            return;
        }
        PruneMovedAside(file);
        result = OpenDatabase(file, why);
        if (result == OpenResult::Opened) {
            CarrySalvaged();
        }
    }
    salvaged.clear();
    if (result != OpenResult::Opened) {
        OpenFailed("cannot open them: " + why);
    } else if (background) {
        writer = std::make_unique<Worker>(WorkerMode::Thread);
        writer->Post([file]() -> std::function<void()> {
            MakeDurable(file);
            return nullptr;
        });
    } else {
        MakeDurable(file);
    }
}

Settings::OpenResult Settings::OpenDatabase(const fs::path& file, std::string& why) {
    const int opened =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK) {
        why = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(opened);
        Close();
        return MeansDamaged(opened) ? OpenResult::Damaged : OpenResult::Failed;
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    // Opening only reads a store that is there; a fresh one is made without waiting for the disk
    // at each step, and made durable as a whole before the first save (MakeDurable).
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    auto fail = [&](int result) {
        why = sqlite3_errmsg(db);
        Close();
        return MeansDamaged(result) ? OpenResult::Damaged : OpenResult::Failed;
    };
    // Checks come first and only read: a damaged file is moved aside exactly as it was found.
    {
        // The full check: the quick one leaves out whether the keys' index agrees with the rows, and
        // a save through a wrong index writes under another key. A store of a few rows checks at once.
        Statement check(db, "PRAGMA integrity_check");
        if (!check.Ok()) {
            // A small store's check fails with a plain error or out of memory only where the file's
            // own header or schema cannot be read (a schema format no SQLite knows, sizes no file
            // of ours has).
            const int result = check.Result();
            return fail(result == SQLITE_ERROR || result == SQLITE_NOMEM ? SQLITE_NOTADB : result);
        }
        const int result = sqlite3_step(check.Get());
        if (result != SQLITE_ROW) {
            return fail(result);
        }
        const std::string verdict = Text(check.Get(), 0);
        if (verdict != "ok") {
            why = "integrity check: " + OneLine(verdict);
            ReadRows(salvaged);
            Close();
            return OpenResult::Damaged;
        }
    }
    // A file SQLite can read but will not write (a newer write format in its header, or the file
    // itself write-protected) would refuse every save: its rows move into a fresh store.
    if (sqlite3_db_readonly(db, "main") == 1) {
        why = "the store can be read but not written";
        ReadRows(salvaged);
        Close();
        return OpenResult::Damaged;
    }
    if (const OpenResult created = CreateSchema(why); created != OpenResult::Opened) {
        Close();
        return created;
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

// Idempotent and in one transaction, so copies starting together on an empty folder all succeed.
Settings::OpenResult Settings::CreateSchema(std::string& why) {
    const int result = sqlite3_exec(db,
                                    "BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY "
                                    "KEY, kind INTEGER, value); COMMIT",
                                    nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        if (sqlite3_get_autocommit(db) == 0) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return MeansDamaged(result) ? OpenResult::Damaged : OpenResult::Failed;
    }
    return OpenResult::Opened;
}

Settings::OpenResult Settings::Load(std::string& why) {
    bool hasKey = false;
    bool hasKind = false;
    bool hasValue = false;
    {
        Statement columns(db, "PRAGMA table_info(settings)");
        if (!columns.Ok()) {
            why = sqlite3_errmsg(db);
            return MeansDamaged(columns.Result()) ? OpenResult::Damaged : OpenResult::Failed;
        }
        int result = SQLITE_ROW;
        while ((result = sqlite3_step(columns.Get())) == SQLITE_ROW) {
            const std::string name = Text(columns.Get(), 1);
            hasKey = hasKey || (name == "key" && sqlite3_column_int(columns.Get(), 5) == 1);
            hasKind = hasKind || name == "kind";
            hasValue = hasValue || name == "value";
        }
        if (result != SQLITE_DONE) {
            why = sqlite3_errmsg(db);
            return MeansDamaged(result) ? OpenResult::Damaged : OpenResult::Failed;
        }
    }
    if (!hasKey || !hasKind || !hasValue) {
        why = "the settings table has an unknown layout";
        return OpenResult::Damaged;
    }
    Rows stored;
    const int result = ReadRows(stored);
    if (result != SQLITE_DONE) {
        why = sqlite3_errmsg(db);
        if (MeansDamaged(result)) {
            salvaged = std::move(stored);
            return OpenResult::Damaged;
        }
        return OpenResult::Failed;
    }
    // Writes made before the store was opened are newer than what it holds. Not so when it is
    // opened late, after it could not be read at start: this run never saw what it holds and may
    // have written first-start values over them, so a stored value stays (a keep-highest write
    // still raises it).
    const bool late = retryWhy != nullptr;
    std::vector<std::string> gaveWay;
    for (const auto& [key, pending] : dirty) {
        if (late && !pending.keepHighest && stored.find(key) != stored.end()) {
            gaveWay.push_back(key);
        } else if (pending.value) {
            stored.insert_or_assign(key, *pending.value);
        } else {
            stored.erase(key);
        }
    }
    values = std::move(stored);
    for (const std::string& key : gaveWay) {
        dirty.erase(key);
    }
    if (!gaveWay.empty()) {
        log.Warning("Stored settings opened late: " + std::to_string(gaveWay.size()) +
                    " stored values kept over this run's writes");
    }
    return OpenResult::Opened;
}

// Every row that can be read, up to the first error; the result of the last step.
int Settings::ReadRows(Rows& out) {
    Statement rows(db, "SELECT key, kind, value FROM settings");
    if (!rows.Ok()) {
        return rows.Result();
    }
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
            out.insert_or_assign(std::move(key), Value{sqlite3_column_int64(row, 2)});
        } else if (kind == stringKind && type == SQLITE_TEXT) {
            out.insert_or_assign(std::move(key), Value{Text(row, 2)});
        } else {
            log.Warning("Stored setting ignored, its value does not match its kind: " + key);
        }
    }
    return result;
}

// The rows read from the damaged store go into the fresh one at once; writes made before the
// store was opened stay newer and unsaved.
void Settings::CarrySalvaged() {
    PendingRows carried;
    for (auto& [key, value] : salvaged) {
        if (dirty.find(key) == dirty.end()) {
            values.insert_or_assign(key, value);
            carried.insert_or_assign(key, Pending{value, false});
        }
    }
    std::string why;
    if (!carried.empty() && !Write(carried, why)) {
        log.Error("Stored settings: readable rows not carried into the fresh store: " + why);
    }
}

bool Settings::MoveAside(const fs::path& file, const std::string& why) {
    Close();
    // Named so that a later copy always sorts after the earlier ones, also within one second.
    const long long now = static_cast<long long>(std::time(nullptr));
    long long number = 0;
    for (const MovedAside& copy : MovedAsideCopies(file)) {
        if (copy.time == now) {
            number = std::max(number, copy.number);
        }
    }
    std::string target = file.string() + ".broken-" + std::to_string(now);
    if (number > 0) {
        target += "-" + std::to_string(number + 1);
    }
    std::error_code error;
    fs::rename(file, target, error);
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

// Keeps the three newest moved-aside stores (with their companions), so damage that repeats
// cannot fill the disk.
void Settings::PruneMovedAside(const fs::path& file) {
    constexpr std::size_t kept = 3;
    std::vector<MovedAside> copies = MovedAsideCopies(file);
    if (copies.size() <= kept) {
        return;
    }
    std::sort(copies.begin(), copies.end(), [](const MovedAside& a, const MovedAside& b) {
        return a.time != b.time ? a.time > b.time : a.number > b.number;
    });
    for (std::size_t i = kept; i < copies.size(); ++i) {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::error_code ignored;
            fs::remove(file.parent_path() / (copies[i].name + suffix), ignored);
        }
    }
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
    dirty.insert_or_assign(std::string(key), Pending{Value{static_cast<long long>(value)}, false});
    if (trace != nullptr) {
        trace->SettingInt(key, value);
    }
}

void Settings::SetIntKeepHighest(std::string_view key, int value) {
    SetInt(key, value);
    dirty.find(key)->second.keepHighest = true;
}

void Settings::SetString(std::string_view key, std::string_view value) {
    values.insert_or_assign(std::string(key), Value{std::string(value)});
    dirty.insert_or_assign(std::string(key), Pending{Value{std::string(value)}, false});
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
    dirty.insert_or_assign(std::string(key), Pending{std::nullopt, false});
}

void Settings::Save() {
    if (dirty.empty()) {
        return;
    }
    if (db == nullptr && !folder.empty()) {
        // The disk may have room again, or the folder be back: the store is tried afresh.
        std::string why;
        retryWhy = &why;
        Open(folder, inBackground);
        retryWhy = nullptr;
        if (db == nullptr) {
            Unsaved(why);
            return;
        }
    }
    PendingRows rows = std::move(dirty);
    dirty.clear();
    if (db == nullptr) {
        Rows none;
        Saved(true, "", rows, none);
        return;
    }
    if (!writer) {
        std::string why;
        const bool written = Write(rows, why);
        Rows kept = written ? KeptHighest(rows) : Rows{};
        Saved(written, why, rows, kept);
        return;
    }
    ++writing;
    for (const auto& row : rows) {
        ++keysWriting[row.first];
    }
    writer->Post([this, rows = std::move(rows)]() mutable -> std::function<void()> {
        std::string why;
        const bool written = Write(rows, why);
        Rows kept = written ? KeptHighest(rows) : Rows{};
        return
            [this, written, why = std::move(why), rows = std::move(rows), kept = std::move(kept)]() mutable {
                --writing;
                Saved(written, why, rows, kept);
                for (const auto& row : rows) {
                    if (auto at = keysWriting.find(row.first); at != keysWriting.end() && --at->second == 0) {
                        keysWriting.erase(at);
                    }
                }
            };
    });
}

void Settings::Poll() {
    if (writer) {
        writer->Deliver(false);
    }
}

void Settings::Flush() {
    if (writer) {
        writer->Deliver(true);
    }
}

// On the game thread, with a save's result. Writes made since the save was handed over, unsaved
// or in a later save, are newer than what it committed, and stay as they are.
void Settings::Saved(bool written, const std::string& why, PendingRows& rows, Rows& kept) {
    auto newer = [&](const std::string& key) {
        const auto at = keysWriting.find(key);
        return dirty.find(key) != dirty.end() || (at != keysWriting.end() && at->second > 1);
    };
    if (!written) {
        Unsaved(why);
        for (auto& [key, pending] : rows) {
            if (!newer(key)) {
                dirty.try_emplace(key, std::move(pending));
            }
        }
        return;
    }
    if (saveFailing) {
        log.Info("Stored settings saved again");
    }
    saveFailing = false;
    for (auto& [key, value] : kept) {
        if (!newer(key)) {
            values.insert_or_assign(key, std::move(value));
        }
    }
    if (trace != nullptr) {
        trace->Save();
    }
    if (db != nullptr && saved) {
        saved();
    }
}

void Settings::Unsaved(const std::string& why) {
    saveFailing = true;
    log.Error("Stored settings not saved: " + why + "; kept in memory, tried again at the next save");
    if (trace != nullptr) {
        trace->SaveFailed(why);
    }
}

// The store may have held a higher value than a keep-highest write; that one is the value now.
Settings::Rows Settings::KeptHighest(const PendingRows& rows) {
    Rows kept;
    Statement read(db, "SELECT value FROM settings WHERE key = ?1 AND kind = 0");
    if (!read.Ok()) {
        return kept;
    }
    for (const auto& [key, pending] : rows) {
        if (!pending.keepHighest) {
            continue;
        }
        sqlite3_reset(read.Get());
        sqlite3_bind_text(read.Get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(read.Get()) == SQLITE_ROW && sqlite3_column_type(read.Get(), 0) == SQLITE_INTEGER) {
            kept.insert_or_assign(key, Value{sqlite3_column_int64(read.Get(), 0)});
        }
    }
    return kept;
}

bool Settings::Write(const PendingRows& rows, std::string& why) {
    auto fail = [&] {
        why = sqlite3_errmsg(db);
        if (sqlite3_get_autocommit(db) == 0) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return false;
    };
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail();
    }
    {
        Statement write(db, "INSERT OR REPLACE INTO settings(key, kind, value) VALUES(?1, ?2, ?3)");
        // Inside the transaction, so the comparison sees what every other copy has committed.
        Statement raise(db, "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) ON CONFLICT(key) DO "
                            "UPDATE SET value = CASE WHEN kind = 0 AND typeof(value) = 'integer' AND value > "
                            "excluded.value THEN value ELSE excluded.value END, kind = excluded.kind");
        Statement erase(db, "DELETE FROM settings WHERE key = ?1");
        if (!write.Ok() || !raise.Ok() || !erase.Ok()) {
            return fail();
        }
        for (const auto& [key, pending] : rows) {
            const auto& value = pending.value;
            sqlite3_stmt* statement = !value ? erase.Get() : pending.keepHighest ? raise.Get() : write.Get();
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
            sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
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
