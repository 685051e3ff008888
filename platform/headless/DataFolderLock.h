#pragma once

#include <filesystem>
#include <string>

// One running copy per data folder: an advisory lock on a file in it, released when this object
// goes or the process dies.
class DataFolderLock {
public:
    explicit DataFolderLock(const std::filesystem::path& dataDir);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // False when another copy holds the folder.
    bool Held() const { return held; }
    // Set when the lock could not be tried at all (no folder, no permission): the copy runs on.
    const std::string& Problem() const { return problem; }

private:
    int fd = -1;
    bool held = false;
    std::string problem;
};
