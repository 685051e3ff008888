/*
 * Keeps downloaded archives in a folder, named by the SHA-256 hash of their address and their
 * version. LoadFromCacheOrDownload answers a stored file at once, or starts a download and lists
 * it in pending. The caller shares the result object and sees it become done when Poll finds the
 * request finished and Store moves the file into place, so a download needs regular calls to Poll
 * to complete.
 */
#include "platform/net/DownloadCache.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <system_error>
#include <unistd.h>

namespace {

std::string HashOf(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    // Two hex digits a byte, 175 becoming "af", give a name that fits a file whatever signs the
    // address holds.
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// The rename is only lasting once the folder itself is on disk.
void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

DownloadCache::DownloadCache(std::filesystem::path cacheFolder, WebRequests& webRequests) : web(webRequests) {
    SetFolder(std::move(cacheFolder));
}

void DownloadCache::SetFolder(std::filesystem::path value) {
    folder = std::move(value);
    std::error_code ec;
    // A folder that does not exist yet is left alone; EnsureFolder makes it at the first ask.
    if (folder.empty() || !std::filesystem::is_directory(folder, ec))
        return;
    // Downloads cut short by an earlier run.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".part")
            std::filesystem::remove(entry.path(), ec);
}

std::filesystem::path DownloadCache::EntryFile(std::string_view url, int version) const {
    return folder / (HashOf(url) + "." + std::to_string(version) + ".archive");
}

bool DownloadCache::EnsureFolder(std::string& error) {
    if (folder.empty()) {
        error = "no cache folder";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        error = "cannot make the cache folder " + folder.string();
        return false;
    }
    return true;
}

std::shared_ptr<const CachedArchive> DownloadCache::LoadFromCacheOrDownload(std::string_view url, int version,
                                                                            const WebRequestLimits& limits) {
    auto result = std::make_shared<CachedArchive>();
    std::string error;
    if (!EnsureFolder(error)) {
        // Failure comes back as a finished result, so callers need no null check.
        result->error = error;
        result->done = true;
        return result;
    }
    std::filesystem::path file = EntryFile(url, version);
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
        result->file = file;
        result->fromCache = true;
        result->done = true;
        return result;
    }
    std::filesystem::path temporary = file;
    // Appended, not swapped for the old extension, so Store gets the final name back by dropping
    // the last one.
    temporary += ".part";
    Pending entry{result, web.Download(url, temporary, limits), temporary, HashOf(url)};
    pending.push_back(std::move(entry));
    return result;
}

void DownloadCache::Poll() {
    for (size_t i = 0; i < pending.size();) {
        if (pending[i].request->IsDone()) {
            // Taken off the list before it is stored; the next entry slides into place i, so i
            // stays.
            Pending done = std::move(pending[i]);
            pending.erase(pending.begin() + static_cast<long>(i));
            Store(done);
        } else {
            ++i;
        }
    }
}

void DownloadCache::Store(Pending& entry) {
    CachedArchive& result = *entry.result;
    std::error_code ec;
    result.done = true;
    if (!entry.request->Error().empty()) {
        result.error = entry.request->Error();
        std::filesystem::remove(entry.temporary, ec);
        return;
    }
    std::filesystem::path file = entry.temporary;
    // Worked out from the entry's own path because SetFolder may have changed folder since the
    // ask.
    file.replace_extension();
    std::filesystem::rename(entry.temporary, file, ec);
    if (ec) {
        result.error = "cannot store the archive: " + ec.message();
        std::filesystem::remove(entry.temporary, ec);
        return;
    }
    const std::filesystem::path entryFolder = file.parent_path();
    SyncFolder(entryFolder);
    result.file = file;
    // One version per address: the new one replaces the others.
    for (const auto& other : std::filesystem::directory_iterator(entryFolder, ec)) {
        std::string name = other.path().filename().string();
        // The dot ends the hash, and the extension test spares another version's download still
        // under way, whose name ends in ".part".
        if (other.path() != file && name.starts_with(entry.key + ".") &&
            other.path().extension() == ".archive") {
            // An old version that cannot be removed does not spoil the new result.
            std::error_code removeError;
            std::filesystem::remove(other.path(), removeError);
        }
    }
}
