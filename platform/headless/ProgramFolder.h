#pragma once

#include <filesystem>
#include <string>

// The folder the running program lies in, the base of its own files wherever it was installed;
// empty, with error set, when the system cannot tell (as in a browser).
std::filesystem::path ProgramFolder(std::string& error);
