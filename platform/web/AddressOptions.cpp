/*
 * Builds the options by adding one address parameter at a time to the words accepted so far and
 * parsing the whole list again. A refused parameter therefore leaves both the list and the options
 * as they were.
 */
#include "platform/web/AddressOptions.h"

#include "scenes/AppScenes.h"

#include <algorithm>

namespace {

// An empty name passes because it means no scene was asked for.
bool KnownScene(const std::string& name) {
    const auto table = AppScenes();
    return name.empty() ||
           std::any_of(table.begin(), table.end(), [&name](const SceneInfo& s) { return s.name == name; });
}

} // namespace

RunOptions AddressOptions(int argc, const char* const* argv, std::vector<std::string>& warnings) {
    RunOptions options;
    std::vector<std::string> kept{argc > 0 ? argv[0] : "balloonpop"};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::string said =
            "ignored the address's parameter " + arg.substr(arg.starts_with("--") ? 2 : 0);
        // Works on a copy, which replaces kept only after both checks pass.
        std::vector<std::string> tried = kept;
        const size_t equals = arg.find('=');
        // Splits at the first equals sign only: "--name=a=b" becomes "--name" and "a=b".
        tried.push_back(arg.substr(0, equals));
        if (equals != std::string::npos)
            tried.push_back(arg.substr(equals + 1));
        std::vector<const char*> words;
        for (const std::string& word : tried)
            words.push_back(word.c_str());
        RunOptions candidate;
        std::string error;
        if (!ParseOptions(static_cast<int>(words.size()), words.data(), candidate, error)) {
            warnings.push_back(said + ": " + error);
            continue;
        }
        if (!KnownScene(candidate.scene)) {
            warnings.push_back(said + ": no scene called '" + candidate.scene + "'");
            continue;
        }
        kept = std::move(tried);
        options = std::move(candidate);
    }
    return options;
}
