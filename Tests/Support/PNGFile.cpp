/*
 * Decodes a PNG in libpng's two steps: the header gives the size the caller's vector needs, then
 * the pixels are read into it.
 */
#include "Tests/Support/PNGFile.h"

#include <png.h>

#include <cstring>

bool ReadPNGFile(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    // Failing here leaves all outputs untouched.
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    width = int(image.width);
    height = int(image.height);
    rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
}
