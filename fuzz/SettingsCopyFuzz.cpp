// The second copy of the stored settings a web page keeps in localStorage, the input being that
// copy's text: it is read or refused without fault, a copy read is written back to the same
// values, and a store given its values holds exactly them at the next start.
#include "engine/diag/Log.h"
#include "engine/storage/Settings.h"
#include "engine/storage/SettingsCopy.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/Sandbox.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto copy = ReadSettingsCopy(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!copy)
        return 0;
    const auto again = ReadSettingsCopy(SettingsCopyText(*copy));
    Check(again && again->generation == copy->generation && again->values == copy->values,
          "a copy written back reads as other values");
    static const Sandbox sandbox;
    sandbox.Clear();
    Log log;
    // FUZZ_LOG=1 shows the store's own lines when an input is replayed.
    log.SetEnabled(std::getenv("FUZZ_LOG") != nullptr);
    {
        Settings settings(log, nullptr);
        settings.Open(sandbox.path);
        settings.SetString("fuzzGone", "gone");
        ReplaceAllValues(settings, copy->values);
    }
    Settings reopened(log, nullptr);
    reopened.Open(sandbox.path);
    Check(reopened.Values() == copy->values, "the store does not hold the copy's values at the next start");
    return 0;
}
