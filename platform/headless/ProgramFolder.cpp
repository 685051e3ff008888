/*
 * Reads the link Linux keeps at /proc/self/exe, so the answer does not depend on the working
 * directory.
 */
#include "platform/headless/ProgramFolder.h"

#include <system_error>

std::filesystem::path ProgramFolder(std::string& error) {
    std::error_code ec;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        error = "cannot tell where the program lies: " + ec.message();
        return {};
    }
    return program.parent_path();
}
