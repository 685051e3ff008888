// The desktop's opener: xdg-open, and xdg-mime to ask for a market handler.
#include "engine/diag/Log.h"
#include "engine/system/System.h"

#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// True means only that xdg-open was started. Its exit status is dropped when ReapChildren collects
// it.
bool System::Launch(std::string_view url) {
    ReapChildren();
    std::string program = "xdg-open";
    std::string address(url);
    std::vector<char*> argv{program.data(), address.data(), nullptr};
    pid_t pid = 0;
    const int failure = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (failure != 0) {
        log.Warning("Could not open address: " + address + " (" + std::strerror(failure) + ")");
        return false;
    }
    children.push_back(pid);
    return true;
}

bool System::HasMarketHandler() {
    if (marketHandler)
        return *marketHandler;
    // Stored before anything can fail, so a failed pipe is remembered as "no handler" and not
    // tried again.
    marketHandler = false;
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end, and it closes the read end it has
    // no use for.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string program = "xdg-mime", query = "query", kind = "default", type = "x-scheme-handler/market";
    std::vector<char*> argv{program.data(), query.data(), kind.data(), type.data(), nullptr};
    pid_t pid = 0;
    const int failure = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end, or the read below would never see the end of the
    // output.
    close(out[1]);
    std::string answer;
    if (failure == 0) {
        char buffer[256];
        for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0 && answer.size() < 4096;)
            answer.append(buffer, static_cast<size_t>(got));
        waitpid(pid, nullptr, 0);
    }
    close(out[0]);
    // xdg-mime prints the default program's desktop entry, or nothing when there is none, so blank
    // output means no handler.
    marketHandler = answer.find_first_not_of(" \t\r\n") != std::string::npos;
    return *marketHandler;
}

void System::ReapChildren() {
    // With WNOHANG, waitpid answers 0 while the process still runs, and that entry stays; a
    // collected process or an error removes it.
    std::erase_if(children, [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}
