/*
 * Keeps the filesystem root path it is built with.
 */
#pragma once

#include <filesystem>

class Assets {
public:
    explicit Assets(std::filesystem::path root);

private:
    std::filesystem::path root;
};
