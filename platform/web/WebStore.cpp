#include "platform/web/WebStore.h"

#include "engine/diag/Log.h"
#include "engine/storage/Settings.h"

#include <climits>
#include <cstdlib>
#include <emscripten/emscripten.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

constexpr const char* generationFile = "store-generation";
// A few dozen settings take a few kilobytes; anything far larger was not written by this page.
constexpr std::size_t maxCopyBytes = 1 << 20;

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
    std::free(text);
    return out;
}

// The copy's values into settings, which then hold exactly them; false (nothing changed) for a
// copy this page did not write.
bool CarryIn(const nlohmann::json& values, Settings& settings) {
    for (const auto& [key, value] : values.items()) {
        const bool whole = value.is_number_integer() && value.get<long long>() >= INT_MIN &&
                           value.get<long long>() <= INT_MAX;
        if (!whole && !value.is_string())
            return false;
    }
    std::vector<std::string> gone;
    for (const auto& [key, value] : settings.Values())
        if (!values.contains(key))
            gone.push_back(key);
    for (const std::string& key : gone)
        settings.DeleteKey(key);
    for (const auto& [key, value] : values.items()) {
        if (value.is_string())
            settings.SetString(key, value.get<std::string>());
        else
            settings.SetInt(key, value.get<int>());
    }
    settings.Save();
    return true;
}

} // namespace

void WebStore::Restore(const std::filesystem::path& dataDir, Log& log) {
    folder = dataDir;
    const std::uint64_t onDisk = ReadGeneration(folder / generationFile);
    generation = onDisk;
    const std::string text = LocalCopy();
    if (text.empty())
        return;
    const auto copy =
        text.size() <= maxCopyBytes ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json();
    if (!copy.is_object() || !copy.contains("generation") || !copy["generation"].is_number_unsigned() ||
        !copy.contains("values") || !copy["values"].is_object()) {
        log.Warning("Store: the localStorage copy is unreadable; the IndexedDB store is kept");
        return;
    }
    const auto copied = copy["generation"].get<std::uint64_t>();
    if (copied <= onDisk)
        return;
    Settings settings(log, nullptr);
    settings.Open(folder);
    if (!CarryIn(copy["values"], settings)) {
        log.Warning(
            "Store: the localStorage copy holds a value of no stored kind; the IndexedDB store is kept");
        return;
    }
    generation = copied;
    log.Info("Store: the localStorage copy (save " + std::to_string(copied) +
             ") is newer than IndexedDB's (save " + std::to_string(onDisk) + ") and is the store now");
}

void WebStore::Keep(Settings& settings) {
    settings.OnSaved([this, &settings] { Saved(settings); });
    Saved(settings);
}

void WebStore::Saved(const Settings& settings) {
    ++generation;
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : settings.Values())
        std::visit([&values, &key = key](const auto& v) { values[key] = v; }, value);
    const nlohmann::json copy = {{"generation", generation}, {"values", values}};
    const std::string text = copy.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::ofstream(folder / generationFile, std::ios::trunc) << generation << "\n";
    EM_ASM({ Module.storeSaved(UTF8ToString($0), $1); }, text.c_str(), static_cast<double>(generation));
}
