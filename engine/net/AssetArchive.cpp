/*
 * Reads named entries from a zip archive or a folder under size limits. The base class's Read
 * checks the name, works out the limit and keeps the remaining total, while each subclass's
 * ReadEntry only fetches bytes. ReadEntry may return more than the limit, and Read takes that as
 * the sign of an entry that is too large. An AssetArchive needs a successful Open before its first
 * Read.
 */
#include "engine/net/AssetArchive.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <zip.h>

bool AssetSource::IsPlainName(std::string_view name) {
    // Refusing a leading dot rules out "..", and the character test below rules out slashes.
    // AssetFolder relies on both when it joins the name to its root.
    if (name.empty() || name.size() > 128 || name[0] == '.')
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == '.';
    });
}

bool AssetSource::Read(std::string_view name, std::size_t maxBytes, std::string& out, std::string& error) {
    out.clear();
    if (!IsPlainName(name)) {
        error = "not a plain entry name: " + std::string(name);
        return false;
    }
    // With 100 bytes left in total and a maxBytes of 500, the limit is 100.
    const std::size_t limit = std::min(maxBytes, totalLeft);
    if (!ReadEntry(std::string(name), limit, out, error))
        return false;
    if (out.size() > limit) {
        out.clear();
        error = "entry " + std::string(name) + " is larger than " + std::to_string(limit) + " bytes";
        // With nothing left, each later limit is 0 and only empty entries can still be read.
        totalLeft = 0;
        return false;
    }
    totalLeft -= out.size();
    return true;
}

AssetArchive::~AssetArchive() {
    if (archive)
        zip_discard(static_cast<zip_t*>(archive));
}

bool AssetArchive::Open(const std::filesystem::path& file, std::size_t maxEntries, std::string& error) {
    int code = 0;
    zip_t* opened = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!opened) {
        zip_error_t why;
        zip_error_init_with_code(&why, code);
        error = std::string("not a readable archive: ") + zip_error_strerror(&why);
        zip_error_fini(&why);
        return false;
    }
    const zip_int64_t entries = zip_get_num_entries(opened, 0);
    if (entries < 0 || static_cast<zip_uint64_t>(entries) > maxEntries) {
        error = "archive of " + std::to_string(entries) + " entries, more than " + std::to_string(maxEntries);
        zip_discard(opened);
        return false;
    }
    // Stored only after the checks passed, so ReadEntry and the destructor see either null or an
    // open archive.
    archive = opened;
    return true;
}

bool AssetArchive::ReadEntry(const std::string& name, std::size_t limit, std::string& out,
                             std::string& error) {
    auto* zip = static_cast<zip_t*>(archive);
    if (!zip) {
        error = "no archive open";
        return false;
    }
    zip_int64_t index = zip_name_locate(zip, name.c_str(), ZIP_FL_ENC_RAW);
    if (index < 0) {
        error = "no entry " + name;
        return false;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A stated size over the limit is refused before anything is unpacked, and this leaves the
    // total untouched. A missing size is left to the loop below.
    if (zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
        (stat.valid & ZIP_STAT_SIZE) && stat.size > limit) {
        error = "entry " + name + " is larger than " + std::to_string(limit) + " bytes";
        return false;
    }
    zip_file_t* entry = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
    if (!entry) {
        error = std::string("cannot read entry ") + name + ": " + zip_strerror(zip);
        return false;
    }
    // The stored size may lie; read one byte past the cap to see it.
    char buffer[16384];
    bool ok = true;
    // An entry of exactly limit bytes goes round once more and gets 0, the end. A longer one
    // leaves the loop with more than limit bytes, by at most one buffer.
    while (out.size() <= limit) {
        zip_int64_t got = zip_fread(entry, buffer, sizeof buffer);
        if (got < 0) {
            error = std::string("damaged entry ") + name + ": " + zip_file_strerror(entry);
            ok = false;
            break;
        }
        if (got == 0)
            break;
        out.append(buffer, static_cast<std::size_t>(got));
    }
    zip_fclose(entry);
    return ok;
}

bool AssetFolder::ReadEntry(const std::string& name, std::size_t limit, std::string& out,
                            std::string& error) {
    std::ifstream in(root / name, std::ios::binary);
    if (!in) {
        error = "no entry " + name;
        return false;
    }
    char buffer[16384];
    // The last block is usually short: read then sets the fail state, which ends the loop, and
    // gcount tells how many bytes did arrive.
    while (out.size() <= limit && in) {
        in.read(buffer, sizeof buffer);
        out.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    return true;
}
