#pragma once

#include "engine/diag/Trace.h"
#include "tests/support/TempDir.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Every line of a trace file, parsed; a line that is not JSON fails the calling test when parsed.
inline std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& file) {
    std::fflush(nullptr);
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

// How many lines of the kind carry every member of fields with the same value.
inline int CountLines(const std::vector<nlohmann::json>& lines, const std::string& kind,
                      const nlohmann::json& fields = nlohmann::json::object()) {
    int n = 0;
    for (const auto& line : LinesOfKind(lines, kind)) {
        bool match = true;
        for (const auto& [key, value] : fields.items())
            match = match && line.contains(key) && line[key] == value;
        n += match;
    }
    return n;
}

// The texts of the log lines at that level ("" for every level), in order.
inline std::vector<std::string> LogTexts(const std::vector<nlohmann::json>& lines,
                                         const std::string& level = "") {
    std::vector<std::string> texts;
    for (const auto& line : LinesOfKind(lines, "log"))
        if (level.empty() || line.value("level", "") == level)
            texts.push_back(line.value("text", ""));
    return texts;
}

// A trace into a file of its own temporary folder, read back while the run goes on.
struct TraceFile {
    TempDir dir;
    std::filesystem::path path = dir.path / "trace.jsonl";
    Trace trace{path.string()};

    std::vector<nlohmann::json> Lines() const { return ReadTrace(path); }
    int Count(const std::string& kind, const nlohmann::json& fields = nlohmann::json::object()) const {
        return CountLines(Lines(), kind, fields);
    }
    std::vector<std::string> Logs(const std::string& level = "") const { return LogTexts(Lines(), level); }
};
