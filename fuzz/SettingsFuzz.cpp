// The stored-settings store, the input being the database file found in the data folder: the
// game starts on it whatever it holds (a damaged one moved aside, its readable rows carried
// over), reads every value it had without fault, and a value it stores then is kept for the next
// start.
#include "engine/diag/Log.h"
#include "engine/storage/Settings.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/Sandbox.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Keys the game reads at start, whatever kind of value the file gives them.
constexpr const char* gameKeys[] = {"ScoreOfTheHighes", "appStartedNumber", "parentalGate", "promotionServer",
                                    "localVersionPromotion"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Sandbox sandbox;
    sandbox.Clear();
    std::ofstream(sandbox.path / "settings.db", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Log log;
    // FUZZ_LOG=1 shows the store's own lines when an input is replayed.
    log.SetEnabled(std::getenv("FUZZ_LOG") != nullptr);
    {
        Settings settings(log, nullptr);
        settings.Open(sandbox.path);
        for (const char* key : gameKeys) {
            if (settings.HasKey(key)) {
                (void)settings.GetInt(key);
                (void)settings.GetString(key);
            }
        }
        const int best = settings.GetInt("ScoreOfTheHighes");
        settings.SetIntKeepHighest("ScoreOfTheHighes", best < 1000 ? 1000 : best);
        settings.SetString("fuzzKept", "kept");
        settings.Save();
        Check(!settings.HasUnsaved(), "a save left writes unsaved");
    }
    Settings again(log, nullptr);
    again.Open(sandbox.path);
    Check(again.GetString("fuzzKept") == "kept", "a stored string was lost by the next start");
    Check(again.GetInt("ScoreOfTheHighes") >= 1000, "a stored best score was lost by the next start");
    return 0;
}
