#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

class Log;
class Trace;
class Worker;
struct sqlite3;

// Stored settings: integers and strings by key, kept in SQLite in the data folder. Writes stay
// in memory until Save, which commits them in one transaction. A damaged store is moved aside
// with one error line (the three newest such copies are kept) and replaced by a fresh one that
// holds the rows that could still be read. Saves may be committed on a writer thread of their
// own, so that no frame waits for the disk; their results come back in Poll. A save that cannot
// reach the disk (a full disk, a store that could not be opened) says so and keeps its writes;
// every later save tries again, opening the store first when it could not be opened before.
class Settings {
public:
    Settings(Log& log, Trace* trace);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Opens (or creates) dataDir/settings.db; without a call the store lives in memory only. With
    // background, each save is committed on the writer thread.
    void Open(const std::filesystem::path& dataDir, bool background = false);

    bool HasKey(std::string_view key) const;
    int GetInt(std::string_view key, int fallback = 0) const;
    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    void SetInt(std::string_view key, int value);
    // Like SetInt, but the save keeps whichever is higher, this value or the one the store holds
    // by then (another copy of the app may have saved a higher one); the kept one reads back.
    void SetIntKeepHighest(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    // Commits unsaved writes; nothing to do when there are none. A save counts as made (traced,
    // handed to OnSaved) once the commit has reached the disk: at once, or for a background save
    // in the Poll after it did. A failed one is logged and its writes stay unsaved.
    void Save();
    // Frame phase 1: takes the results of the background saves that are done.
    void Poll();
    // Waits for every background save so far and takes its result.
    void Flush();
    bool HasUnsaved() const { return !dirty.empty() || writing > 0; }
    // Whether the last save with something to write failed, its writes still waiting.
    bool SaveFailing() const { return saveFailing; }
    // Called after each save that reached the file, for a front end that keeps the file elsewhere
    // too (a web page copies it into the browser's storage).
    void OnSaved(std::function<void()> handler) { saved = std::move(handler); }

    using Value = std::variant<long long, std::string>;
    using Rows = std::map<std::string, Value, std::less<>>;
    // Every value as the game reads it now, saved or not, for such a front end's own copy.
    const Rows& Values() const { return values; }

private:
    struct Pending {
        std::optional<Value> value; // nullopt: deleted
        bool keepHighest = false;
    };
    using PendingRows = std::map<std::string, Pending, std::less<>>;
    // Damaged: the file is not a sound store and may be moved aside. Failed: it may be sound but
    // cannot be used now (locked, no permission), so it is left alone.
    enum class OpenResult { Opened, Damaged, Failed };
    OpenResult OpenDatabase(const std::filesystem::path& file, std::string& why);
    OpenResult CreateSchema(std::string& why);
    OpenResult Load(std::string& why);
    int ReadRows(Rows& out);
    bool MoveAside(const std::filesystem::path& file, const std::string& why);
    void PruneMovedAside(const std::filesystem::path& file);
    void CarrySalvaged();
    bool Write(const PendingRows& rows, std::string& why);
    // After a commit: the values the store kept for the keep-highest writes among rows.
    Rows KeptHighest(const PendingRows& rows);
    void Saved(bool written, const std::string& why, PendingRows& rows, Rows& kept);
    void Close();
    // Opening failed for this reason: logged, or kept for the save that retried it.
    void OpenFailed(const std::string& why);
    void Unsaved(const std::string& why);
    Log& log;
    Trace* trace;
    sqlite3* db = nullptr;
    Rows values;
    PendingRows dirty;
    Rows salvaged; // read from a damaged store, for the fresh one
    std::function<void()> saved;
    // Only the writer thread uses db while a background save runs; Open and Close wait for it.
    std::unique_ptr<Worker> writer;
    int writing = 0; // background saves not yet taken back
    // Per key, how many of those hold it: a later one holds a newer write than the earlier ones.
    std::map<std::string, int, std::less<>> keysWriting;
    // The folder and mode Open was given; an empty folder for a store meant to live in memory.
    std::filesystem::path folder;
    bool inBackground = false;
    // Set while a save retries opening: its reason goes to the save's failure line.
    std::string* retryWhy = nullptr;
    bool saveFailing = false;
};
