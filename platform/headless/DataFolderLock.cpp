/*
 * Creates the data folder if needed, then takes an exclusive flock on a file in it that lasts as
 * long as the descriptor stays open.
 */
#include "platform/headless/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

DataFolderLock::DataFolderLock(const std::filesystem::path& dataDir) {
    std::error_code error;
    std::filesystem::create_directories(dataDir, error);
    const std::filesystem::path file = dataDir / "balloonpop.lock";
    fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        problem = "cannot open " + file.string() + ": " + std::strerror(errno);
        held = true;
        return;
    }
    // LOCK_NB makes a second copy fail at once with EWOULDBLOCK, leaving held false and problem
    // empty, instead of waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        held = true;
    } else if (errno != EWOULDBLOCK) {
        problem = "cannot lock " + file.string() + ": " + std::strerror(errno);
        held = true;
    }
}

DataFolderLock::~DataFolderLock() {
    if (fd >= 0)
        ::close(fd);
}
