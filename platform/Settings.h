#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

class Log;
class Trace;
struct sqlite3;

// Stored settings: integers and strings by key, kept in SQLite in the data folder. Writes stay
// in memory until Save, which commits them in one transaction. A damaged store is moved aside
// with one error line and replaced by an empty one.
class Settings {
public:
    Settings(Log& log, Trace* trace);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Opens (or creates) dataDir/settings.db; without a call the store lives in memory only.
    void Open(const std::filesystem::path& dataDir);

    bool HasKey(std::string_view key) const;
    int GetInt(std::string_view key, int fallback = 0) const;
    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    // Commits unsaved writes; nothing to do when there are none.
    void Save();
    bool HasUnsaved() const { return !dirty.empty(); }

private:
    using Value = std::variant<long long, std::string>;
    // Damaged: the file is not a sound store and may be moved aside. Failed: it may be sound but
    // cannot be used now (locked, no permission), so it is left alone.
    enum class OpenResult { Opened, Damaged, Failed };
    OpenResult OpenDatabase(const std::filesystem::path& file, std::string& why);
    OpenResult Load(std::string& why);
    bool MoveAside(const std::filesystem::path& file, const std::string& why);
    bool WriteDirty(std::string& why);
    void Close();
    Log& log;
    Trace* trace;
    sqlite3* db = nullptr;
    std::map<std::string, Value, std::less<>> values;
    std::map<std::string, std::optional<Value>, std::less<>> dirty; // nullopt: deleted
};
