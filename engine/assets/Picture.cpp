/*
 * Reads PNG data from memory through libpng's simplified API, with BeginRead as the shared first
 * step that parses the header and enforces the pixel limit.
 */
#include "engine/assets/Picture.h"

#include <png.h>

namespace {

// On success the image still holds libpng's read state, so the caller must either finish the read
// or free it. On failure nothing is left to release.
bool BeginRead(std::string_view bytes, std::size_t maxPixels, png_image& image, std::string& error) {
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = std::string("not a PNG picture: ") + image.message;
        return false;
    }
    // Widened before multiplying: 100000 by 100000 is 10000000000, which would wrap in 32 bits.
    const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
    if (image.width == 0 || image.height == 0 || pixels > maxPixels) {
        error = "picture of " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                " pixels is larger than allowed";
        png_image_free(&image);
        return false;
    }
    return true;
}

} // namespace

bool ReadPngSize(std::string_view bytes, std::size_t maxPixels, int& width, int& height, std::string& error) {
    png_image image{};
    if (!BeginRead(bytes, maxPixels, image, error))
        return false;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    png_image_free(&image);
    return true;
}

bool DecodePng(std::string_view bytes, std::size_t maxPixels, Picture& out, std::string& error) {
    png_image image{};
    if (!BeginRead(bytes, maxPixels, image, error))
        return false;
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    // RGBA takes 4 bytes per pixel, so a 2x3 picture needs 24. The stride of 0 passed below means
    // rows packed without gaps.
    out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        error = std::string("damaged PNG picture: ") + image.message;
        // Clears the size and any partly written rows, so a failed decode leaves an empty picture.
        out = {};
        return false;
    }
    return true;
}
