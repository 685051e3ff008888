#pragma once

#include <cstdint>
#include <filesystem>

class Log;
class Settings;

// The stored settings kept by the browser the moment they change. The store's file lives on IDBFS
// and is copied into IndexedDB after every save, a copy that a reload or a closed tab can cut
// short; so every save also leaves all values in localStorage, which the browser keeps at once.
// Each save counts a generation, written beside the file and into the copy; at start the newer
// of the two is the store.
class WebStore {
public:
    // Before the game opens the store in dataDir: the localStorage copy carried in when it is newer.
    void Restore(const std::filesystem::path& dataDir, Log& log);
    // Keeps settings as they are now and after each of its saves.
    void Keep(Settings& settings);

private:
    void Saved(const Settings& settings);
    std::filesystem::path folder;
    std::uint64_t generation = 0;
};
