#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A decoded picture: 8-bit RGBA rows, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

// Reads a PNG's size from its header alone; false with a reason when it is no PNG or has more
// than maxPixels.
bool ReadPngSize(std::string_view bytes, std::size_t maxPixels, int& width, int& height, std::string& error);

// Decodes a PNG through libpng. The size is read from the header first, so a picture of more
// than maxPixels is refused before any pixel memory is taken.
bool DecodePng(std::string_view bytes, std::size_t maxPixels, Picture& out, std::string& error);
