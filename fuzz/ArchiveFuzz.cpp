// The catalogue archive as the download cache hands it to the loader: a zip file opened through
// libzip, its catalogue and pictures read by their plain names within the caps.
#include "fuzz/support/CatalogueCheck.h"
#include "fuzz/support/Sandbox.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Sandbox sandbox;
    const auto file = sandbox.path / "crosspromotionsettings";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    AssetArchive archive(CatalogueLimits::maxTotalBytes);
    std::string error;
    if (!archive.Open(file, CatalogueLimits::maxEntries, error)) {
        Check(!error.empty(), "a refused archive without a reason");
        return 0;
    }
    Log log;
    log.SetEnabled(false);
    LoadAndCheckCatalogue(archive, log);
    return 0;
}
