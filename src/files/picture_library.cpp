/*
 * Loads libvips at run time the first time any entry point asks for it, resolving each needed
 * function by name into a PictureLibrary table kept in a function-local static, so the loading and
 * its outcome happen once. load() opens the file, looks up every symbol, points VIPSHOME at a
 * folder without modules, initialises libvips and silences its lesser VIPS log messages; any
 * failure leaves the record unusable, with a one-line reason. The BMP reader is opened separately
 * and lazily, through GModule, from the same library handle. takePictureLibraryError reads and
 * clears libvips' error buffer, so callers take it straight after a failing call.
 */
#include "files/picture_library.h"

#include <cstdlib>

#include "platform/shared_library.h"
#include "platform/text.h"

namespace {

// A log handler that drops the message; it is installed below for the VIPS domain's warnings and
// lesser levels.
void ignoreMessage(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// The outcome of one attempt to load: the function table, the open handle, the file that was
// opened, and the reason when the library is not usable.
struct LoadedLibrary {
    PictureLibrary functions{};
    SharedLibrary library = nullptr;
    std::string fileName;
    std::string problem;
    // Set only at the very end of load(), once every symbol was found and vips_init succeeded.
    bool usable = false;
};

LoadedLibrary load() {
    LoadedLibrary loaded;
    const char* chosen = std::getenv("SCRFIX_LIBVIPS");
    // An unset or empty SCRFIX_LIBVIPS falls back to the file name fixed at build time.
    loaded.fileName = chosen != nullptr && *chosen != '\0' ? chosen : SCRFIX_LIBVIPS_FILE;
    std::string reason;
    loaded.library = openSharedLibrary(loaded.fileName, reason);
    if (loaded.library == nullptr) {
        loaded.problem = "libvips cannot be loaded: " + oneLine(reason.c_str());
        return loaded;
    }
    // All the lookups run first, and one check of symbols.missing() afterwards turns its text into
    // the reason.
    LibrarySymbols symbols(loaded.library, loaded.fileName);
    PictureLibrary& f = loaded.functions;
    symbols.function(f.errorBuffer, "vips_error_buffer");
    symbols.function(f.errorClear, "vips_error_clear");
    symbols.function(f.findLoadBuffer, "vips_foreign_find_load_buffer");
    symbols.function(f.imageFromBuffer, "vips_image_new_from_buffer");
    symbols.function(f.width, "vips_image_get_width");
    symbols.function(f.height, "vips_image_get_height");
    symbols.function(f.bands, "vips_image_get_bands");
    symbols.function(f.format, "vips_image_get_format");
    symbols.function(f.hasAlpha, "vips_image_hasalpha");
    symbols.function(f.autorotate, "vips_autorot");
    symbols.function(f.extractArea, "vips_extract_area");
    symbols.function(f.colourspace, "vips_colourspace");
    symbols.function(f.cast, "vips_cast");
    symbols.function(f.writeToMemory, "vips_image_write_to_memory");
    symbols.function(f.unreference, "g_object_unref");
    symbols.function(f.free, "g_free");
    // These three are needed only for set-up here, so they are kept out of PictureLibrary.
    decltype(&vips_init) initialise = nullptr;
    symbols.function(initialise, "vips_init");
    decltype(&g_setenv) setEnvironment = nullptr;
    symbols.function(setEnvironment, "g_setenv");
    decltype(&g_log_set_handler) setLogHandler = nullptr;
    symbols.function(setLogHandler, "g_log_set_handler");
    if (!symbols.missing().empty()) {
        loaded.problem = "libvips cannot be loaded: " + symbols.missing();
        closeSharedLibrary(loaded.library);
        return loaded;
    }
    // libvips loads the modules of the folder under VIPSHOME: pointed at a
    // folder that has none, it loads none (unless the user chose one).
    setEnvironment("VIPSHOME", SCRFIX_LIBVIPS_NO_MODULES, FALSE);
    // The environment variable is set before vips_init, which is when libvips reads it; a
    // failure's reason is in libvips' error buffer.
    if (initialise("scrfix") != 0) {
        loaded.problem = "libvips cannot be initialised: " + oneLine(f.errorBuffer());
        return loaded;
    }
    // Errors and critical messages are not routed here, so they keep GLib's default handling.
    setLogHandler("VIPS",
                  static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE |
                                              G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG),
                  ignoreMessage, nullptr);
    loaded.usable = true;
    return loaded;
}

LoadedLibrary& loadedLibrary() {
    // A function-local static, so load() runs on the first call only, and every later call returns
    // the same record, whether it succeeded or failed.
    static LoadedLibrary loaded = load();
    return loaded;
}

// The outcome of the one attempt to open the BMP module.
struct BmpReader {
    bool loaded = false;
    std::string problem;
};

BmpReader loadModule() {
    BmpReader reader;
    LoadedLibrary& library = loadedLibrary();
    decltype(&g_module_open) openModule = nullptr;
    // g_module_open is looked up in the same handle that libvips was loaded from.
    LibrarySymbols symbols(library.library, library.fileName);
    symbols.function(openModule, "g_module_open");
    if (!symbols.missing().empty()) {
        reader.problem = "BMP files cannot be read: " + symbols.missing();
        return reader;
    }
    // GModule, unlike a plain dlopen, runs the module's set-up, which
    // registers its readers with libvips.
    if (openModule(SCRFIX_LIBVIPS_BMP_MODULE, G_MODULE_BIND_LOCAL) == nullptr) {
        reader.problem = "BMP files cannot be read: libvips' ImageMagick module " +
                         std::string(SCRFIX_LIBVIPS_BMP_MODULE) + " cannot be loaded";
        return reader;
    }
    reader.loaded = true;
    return reader;
}

}  // namespace

// The returned pointer points into the static record, so it stays valid for the rest of the
// program; `problem` is written only on failure.
const PictureLibrary* pictureLibrary(std::string& problem) {
    const LoadedLibrary& loaded = loadedLibrary();
    if (!loaded.usable) {
        problem = loaded.problem;
        return nullptr;
    }
    return &loaded.functions;
}

bool loadBmpReader(std::string& problem) {
    // Static, so the module is opened at most once, and its outcome is replayed on every later
    // call.
    static const BmpReader reader = loadModule();
    problem = reader.problem;
    return reader.loaded;
}

std::string takePictureLibraryError() {
    const LoadedLibrary& loaded = loadedLibrary();
    // `functions` starts value-initialised, so this is null when the library never opened, and
    // then there is no buffer to read.
    if (loaded.functions.errorBuffer == nullptr) {
        return {};
    }
    std::string message = oneLine(loaded.functions.errorBuffer());
    // Clearing the buffer keeps this message from being carried into the next one taken.
    loaded.functions.errorClear();
    return message;
}
