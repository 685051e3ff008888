#pragma once

#include "engine/storage/Settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Every value of a store as one JSON text and back, for a front end that keeps a second copy of
// the store outside its file (the web page's localStorage): {"generation": N, "values": {...}},
// N being the count of saves the copy was made at.
struct SettingsCopy {
    std::uint64_t generation = 0;
    Settings::Rows values;
};

std::string SettingsCopyText(const SettingsCopy& copy);
// Nullopt for a text that is no such copy: not JSON, too large, a value of no stored kind.
std::optional<SettingsCopy> ReadSettingsCopy(std::string_view text);
// Makes settings hold exactly values, and saves.
void ReplaceAllValues(Settings& settings, const Settings::Rows& values);
