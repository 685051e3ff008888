// The catalogue asset with its pictures, as an archive or the built-in folder hands them over:
// the input is the JSON entry, then each picture after a line "=picture=", given in turn to the
// picture names the catalogue asks for.
#include "fuzz/support/CatalogueCheck.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view separator = "\n=picture=\n";

// Entries from memory: the JSON under the catalogue's name, the pictures by first asking.
class MemorySource : public AssetSource {
public:
    explicit MemorySource(std::string_view input) : AssetSource(CatalogueLimits::maxTotalBytes) {
        for (;;) {
            const std::size_t at = input.find(separator);
            parts.emplace_back(input.substr(0, at));
            if (at == std::string_view::npos)
                break;
            input.remove_prefix(at + separator.size());
        }
    }

protected:
    bool ReadEntry(const std::string& name, std::size_t limit, std::string& out,
                   std::string& error) override {
        std::string_view part;
        if (name == std::string(CrosspromotionAsset::assetName) + ".json") {
            part = parts[0];
        } else {
            auto [it, added] = pictures.emplace(name, pictures.size() + 1);
            if (it->second >= parts.size()) {
                error = "no entry " + name;
                return false;
            }
            part = parts[it->second];
        }
        out = std::string(part.substr(0, limit + 1));
        return true;
    }

private:
    std::vector<std::string_view> parts;
    std::map<std::string, std::size_t> pictures;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Log log;
    log.SetEnabled(false);
    MemorySource source(std::string_view(reinterpret_cast<const char*>(data), size));
    LoadAndCheckCatalogue(source, log);
    return 0;
}
