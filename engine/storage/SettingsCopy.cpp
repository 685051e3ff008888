#include "engine/storage/SettingsCopy.h"

#include <climits>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

// A few dozen settings take a few kilobytes; anything far larger is no copy of this store.
constexpr std::size_t maxCopyBytes = 1 << 20;

} // namespace

std::string SettingsCopyText(const SettingsCopy& copy) {
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : copy.values)
        std::visit([&values, &key = key](const auto& v) { values[key] = v; }, value);
    const nlohmann::json text = {{"generation", copy.generation}, {"values", values}};
    // A string that is not UTF-8 is kept with its bad bytes replaced rather than lost whole.
    return text.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<SettingsCopy> ReadSettingsCopy(std::string_view text) {
    if (text.size() > maxCopyBytes)
        return std::nullopt;
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || !json.contains("generation") || !json["generation"].is_number_unsigned() ||
        !json.contains("values") || !json["values"].is_object())
        return std::nullopt;
    SettingsCopy copy;
    copy.generation = json["generation"].get<std::uint64_t>();
    for (const auto& [key, value] : json["values"].items()) {
        // Whole numbers as the store's own SetInt writes them, or strings.
        if (value.is_number_integer() && value.get<long long>() >= INT_MIN &&
            value.get<long long>() <= INT_MAX)
            copy.values.emplace(key, value.get<long long>());
        else if (value.is_string())
            copy.values.emplace(key, value.get<std::string>());
        else
            return std::nullopt;
    }
    return copy;
}

void ReplaceAllValues(Settings& settings, const Settings::Rows& values) {
    std::vector<std::string> gone;
    for (const auto& [key, value] : settings.Values())
        if (values.find(key) == values.end())
            gone.push_back(key);
    for (const std::string& key : gone)
        settings.DeleteKey(key);
    for (const auto& [key, value] : values) {
        if (const auto* number = std::get_if<long long>(&value))
            settings.SetInt(key, static_cast<int>(*number));
        else
            settings.SetString(key, std::get<std::string>(value));
    }
    settings.Save();
}
