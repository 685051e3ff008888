#pragma once

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Every line of a trace file, parsed; a line that is not JSON fails the calling test when parsed.
inline std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string text; std::getline(in, text);) {
        lines.push_back(nlohmann::json::parse(text));
    }
    return lines;
}

// The lines of one kind.
inline std::vector<nlohmann::json> LinesOfKind(const std::vector<nlohmann::json>& lines,
                                               const std::string& kind) {
    std::vector<nlohmann::json> found;
    for (const auto& line : lines) {
        if (line.value("kind", "") == kind) {
            found.push_back(line);
        }
    }
    return found;
}
