// Packs a catalogue folder (CrosspromotionData.json and the pictures it names) into the
// promotion archive "crosspromotionsettings" and its "Version.xml", as the game reads them.
#include "engine/assets/Assets.h"
#include "engine/diag/Log.h"
#include "engine/net/AssetArchive.h"
#include "promotion/CrosspromotionAsset.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <zip.h>

namespace {

// Written beside the target and renamed over it, so a server never hands out half a file.
bool WriteAtomically(const std::filesystem::path& target, const std::string& text) {
    // The suffix is appended to the whole name, so "Version.xml" is written as "Version.xml.part"
    // in the same folder, which keeps the rename within one file system.
    std::filesystem::path temporary = target;
    temporary += ".part";
    {
        // The inner block closes the stream before the rename, and the flush brings a failed write
        // to light while the old target is still in place.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, target, ec);
    return !ec;
}

// Builds the archive beside the target and renames it as the last step, so on any failure the
// target keeps its former content and error says what went wrong.
bool WriteArchive(const std::filesystem::path& folder, const std::set<std::string>& entries,
                  const std::filesystem::path& target, std::string& error) {
    std::filesystem::path temporary = target;
    temporary += ".part";
    std::error_code ec;
    // ZIP_EXCL makes zip_open fail on an existing file, so a leftover from an interrupted run has
    // to go first.
    std::filesystem::remove(temporary, ec);
    int code = 0;
    zip_t* zip = zip_open(temporary.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!zip) {
        error = "cannot create " + temporary.string();
        return false;
    }
    for (const std::string& name : entries) {
        std::string path = (folder / name).string();
        // Start 0 and length -1 take the whole file. libzip reads the data only in zip_close, so
        // the pictures must stay in place until then.
        zip_source_t* source = zip_source_file(zip, path.c_str(), 0, -1);
        if (!source || zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // A successful zip_file_add takes over the source; after a failed one it still belongs
            // to the caller.
            if (source)
                zip_source_free(source);
            // The message is built before zip_discard, which frees the archive that zip_strerror
            // reads from.
            error = "cannot add " + path + ": " + zip_strerror(zip);
            zip_discard(zip);
            return false;
        }
    }
    // A failed zip_close leaves the handle open, so it still has to be discarded.
    if (zip_close(zip) != 0) {
        error = std::string("cannot write the archive: ") + zip_strerror(zip);
        zip_discard(zip);
        return false;
    }
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        error = "cannot rename the archive into place: " + ec.message();
        return false;
    }
    return true;
}

} // namespace

// Returns 2 for bad arguments, 1 when the catalogue or the output fails, and 0 on success, even
// with warnings.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: promotion-pack CATALOGUE_FOLDER OUT_FOLDER VERSION\n"
                     "Checks the catalogue as the game would and writes OUT_FOLDER/crosspromotionsettings\n"
                     "and OUT_FOLDER/Version.xml announcing VERSION (a whole number, 1 or more).\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::filesystem::path out = argv[2];
    std::string_view versionText = argv[3];
    int version = 0;
    auto [end, parseError] =
        std::from_chars(versionText.data(), versionText.data() + versionText.size(), version);
    // The number must use up the whole text: "12a" parses as 12 but stops at the "a" and is
    // refused, as are "0", "-3" and values too large for an int.
    if (parseError != std::errc() || end != versionText.data() + versionText.size() || version < 1) {
        std::cerr << "promotion-pack: the version must be a whole number of 1 or more\n";
        return 2;
    }
    Log log;
    Assets assets({}, log);
    AssetFolder source(folder, CatalogueLimits::maxTotalBytes);
    CrosspromotionAsset asset(source, assets, "");
    std::string error;
    // Loading comes before any output, so a catalogue that fails leaves the output folder
    // untouched.
    if (!asset.LoadAll(error)) {
        std::cerr << "promotion-pack: " << folder.string() << ": " << error << "\n";
        return 1;
    }
    for (const std::string& line : asset.Skipped())
        std::cerr << "promotion-pack: warning: " << line
                  << " has a store identifier that is not a package name\n";
    // Only what the catalogue names goes into the archive.
    std::set<std::string> entries{std::string(CrosspromotionAsset::assetName) + ".json"};
    // The set folds a picture named twice into one entry; zip_file_add would refuse the second, as
    // no overwrite flag is given.
    for (const std::string& picture : asset.Pictures())
        entries.insert(picture);
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    // The archive goes first, so Version.xml never announces a version whose archive could not be
    // written.
    if (!WriteArchive(folder, entries, out / "crosspromotionsettings", error)) {
        std::cerr << "promotion-pack: " << error << "\n";
        return 1;
    }
    const std::string versionXml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Promotion PromotionVersion=\"" +
        std::to_string(version) + "\"/>\n";
    if (!WriteAtomically(out / "Version.xml", versionXml)) {
        std::cerr << "promotion-pack: cannot write " << (out / "Version.xml").string() << "\n";
        return 1;
    }
    // The count includes the JSON file: three different pictures give 4 entries.
    std::cout << "promotion-pack: " << entries.size() << " entries, version " << version << ", in "
              << out.string() << "\n";
    return 0;
}
