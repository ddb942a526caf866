// libvips, loaded into the program only when a picture is converted, so
// that the batch tool starts without it and its many dependencies.
//
// The functions are looked up by name in the library (its file name is
// fixed at build time; the environment variable SCRFIX_LIBVIPS names another
// file instead). Once loaded, the library stays loaded and is initialised
// once, without the optional modules it would load from its module folder
// (PDF, HEIF, JPEG XL, OpenSlide and ImageMagick readers, most of its
// start-up time): the ImageMagick module, its only BMP reader, is loaded when
// a BMP file is read. Its warnings are kept from the terminal.
#pragma once

#include <vips/vips.h>

#include <string>

// The part of libvips that reading pictures needs.
struct PictureLibrary {
    decltype(&vips_error_buffer) errorBuffer;
    decltype(&vips_error_clear) errorClear;
    decltype(&vips_foreign_find_load_buffer) findLoadBuffer;
    decltype(&vips_image_new_from_buffer) imageFromBuffer;
    decltype(&vips_image_get_width) width;
    decltype(&vips_image_get_height) height;
    decltype(&vips_image_get_bands) bands;
    decltype(&vips_image_get_format) format;
    decltype(&vips_image_hasalpha) hasAlpha;
    decltype(&vips_autorot) autorotate;
    decltype(&vips_extract_area) extractArea;
    decltype(&vips_colourspace) colourspace;
    decltype(&vips_cast) cast;
    decltype(&vips_image_write_to_memory) writeToMemory;
    decltype(&g_object_unref) unreference;
    decltype(&g_free) free;
};

// The library, loaded and initialised on the first call; null when it
// cannot be loaded, with the reason in `problem` (the same on every call).
const PictureLibrary* pictureLibrary(std::string& problem);

// Loads libvips' ImageMagick module, which reads BMP files; false, with the
// reason, when it cannot be loaded. Loaded once; later calls repeat the answer.
bool loadBmpReader(std::string& problem);

// libvips' error message since the last call, on one line; clears it.
std::string takePictureLibraryError();
