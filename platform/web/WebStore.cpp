/*
 * Keeps two copies of the settings in step by a save counter and picks the newer one at start.
 * Restore must run before Keep, because it sets the folder and the counter that Saved goes on
 * from.
 */
#include "platform/web/WebStore.h"

#include "engine/diag/Log.h"
#include "engine/storage/Settings.h"
#include "engine/storage/SettingsCopy.h"

#include <cstdlib>
#include <emscripten/emscripten.h>
#include <fstream>
#include <string>

namespace {

constexpr const char* generationFile = "store-generation";

// A missing or unreadable file counts as generation 0, so any numbered copy is newer.
std::uint64_t ReadGeneration(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::uint64_t value = 0;
    return in >> value ? value : 0;
}

std::string LocalCopy() {
    char* text = reinterpret_cast<char*>(EM_ASM_INT({
        const text = Module.storeCopy();
        return text ? stringToNewUTF8(text) : 0;
    }));
    if (!text)
        return {};
    std::string out(text);
    // stringToNewUTF8 allocates with malloc, so the text is freed here.
    std::free(text);
    return out;
}

} // namespace

void WebStore::Restore(const std::filesystem::path& dataDir, Log& log) {
    folder = dataDir;
    const std::uint64_t onDisk = ReadGeneration(folder / generationFile);
    generation = onDisk;
    const std::string text = LocalCopy();
    if (text.empty())
        return;
    const std::optional<SettingsCopy> copy = ReadSettingsCopy(text);
    if (!copy) {
        log.Warning("Store: the localStorage copy is unreadable; the IndexedDB store is kept");
        return;
    }
    // On a tie the disk wins: a copy at 7 replaces a store at 6, but not one at 7.
    if (copy->generation <= onDisk)
        return;
    Settings settings(log, nullptr);
    settings.Open(folder);
    ReplaceAllValues(settings, copy->values);
    generation = copy->generation;
    log.Info("Store: the localStorage copy (save " + std::to_string(copy->generation) +
             ") is newer than IndexedDB's (save " + std::to_string(onDisk) + ") and is the store now");
}

void WebStore::Keep(Settings& settings) {
    // The callback holds this object and settings by reference, so both must outlive the saves.
    settings.OnSaved([this, &settings] { Saved(settings); });
    Saved(settings);
}

void WebStore::Saved(const Settings& settings) {
    ++generation;
    const std::string text = SettingsCopyText({generation, settings.Values()});
    std::ofstream(folder / generationFile, std::ios::trunc) << generation << "\n";
    EM_ASM({ Module.storeSaved(UTF8ToString($0), $1); }, text.c_str(), static_cast<double>(generation));
}
