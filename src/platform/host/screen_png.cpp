// WriteIndexedPng with libpng: compressed, with as few bits per pixel as the colour map needs.
#include <png.h>

#include <cstdint>
#include <string>

#include "platform/host/headless.h"

bool WriteIndexedPng(const std::string& path, int width, int height, const uint8_t* indices,
                     const uint8_t* colour_map, int colours) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(colours);
  const bool written =
      png_image_write_to_file(&image, path.c_str(), 0, indices, width, colour_map) != 0;
  png_image_free(&image);
  return written;
}
