#include "engine/net/DownloadCache.h"

#include <chrono>
#include <fcntl.h>
#include <openssl/evp.h>
#include <random>
#include <system_error>
#include <unistd.h>

namespace {

std::string HashOf(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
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

DownloadCache::DownloadCache(std::filesystem::path cacheFolder, WebRequests& webRequests, bool wait,
                             WorkerMode mode)
    : web(webRequests), owner(std::to_string(::getpid()) + "-" + std::to_string(std::random_device()())),
      waitEachFrame(wait), worker(mode) {
    SetFolder(std::move(cacheFolder));
}

void DownloadCache::SetFolder(std::filesystem::path value) {
    folder = std::move(value);
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec))
        return;
    // Downloads cut short by an earlier run; another program's download under way is younger.
    const auto stale =
        std::filesystem::file_time_type::clock::now() - std::chrono::minutes(staleTemporaryMinutes);
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code entryError;
        if (entry.path().extension() == ".part" && entry.last_write_time(entryError) < stale && !entryError)
            std::filesystem::remove(entry.path(), entryError);
    }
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
    // Its own name, so neither a second download here nor one of another program sharing the
    // folder writes into the same file.
    std::filesystem::path temporary = file;
    temporary += "." + owner + "-" + std::to_string(++downloads) + ".part";
    Pending entry{result, web.Download(url, temporary, limits), temporary, file};
    pending.push_back(std::move(entry));
    return result;
}

void DownloadCache::Poll() {
    worker.Deliver(waitEachFrame);
    for (size_t i = 0; i < pending.size();) {
        if (pending[i].request->IsDone()) {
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
    const std::filesystem::path& file = entry.file;
    std::filesystem::rename(entry.temporary, file, ec);
    if (ec) {
        result.error = "cannot store the archive: " + ec.message();
        std::filesystem::remove(entry.temporary, ec);
        return;
    }
    SyncFolder(file.parent_path());
    result.file = file;
}

void DownloadCache::KeepOnlyVersion(std::string_view url, int version) {
    if (folder.empty())
        return;
    const std::string key = HashOf(url) + ".";
    const std::filesystem::path keep = EntryFile(url, version);
    std::error_code ec;
    for (const auto& other : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = other.path().filename().string();
        if (other.path() != keep && name.starts_with(key) && other.path().extension() == ".archive") {
            std::error_code removeError;
            std::filesystem::remove(other.path(), removeError);
        }
    }
}

std::shared_ptr<OpenedArchive> DownloadCache::OpenArchive(std::filesystem::path file, std::size_t totalLimit,
                                                          std::size_t maxEntries) {
    auto result = std::make_shared<OpenedArchive>();
    worker.Post([result, file = std::move(file), totalLimit, maxEntries]() -> std::function<void()> {
        auto archive = std::make_shared<AssetArchive>(totalLimit);
        std::string error;
        if (!archive->Open(file, maxEntries, error))
            archive.reset();
        return [result, archive, error] {
            result->archive = archive;
            result->error = error;
            result->done = true;
        };
    });
    return result;
}
