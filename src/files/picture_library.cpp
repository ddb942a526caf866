#include "files/picture_library.h"

#include <cstdlib>

#include "platform/shared_library.h"

namespace {

// libvips' text on one line: control characters become spaces, and the
// spaces at the end go.
std::string oneLine(const char* text) {
    std::string line(text != nullptr ? text : "");
    for (char& c : line) {
        if (static_cast<unsigned char>(c) < 32 || c == 127) {
            c = ' ';
        }
    }
    const std::size_t end = line.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : line.substr(0, end + 1);
}

void ignoreMessage(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// Looks up every name; the first one missing makes the reason.
class Loader {
  public:
    Loader(SharedLibrary library, const std::string& fileName)
        : library_(library), fileName_(fileName) {}

    template <typename Pointer>
    void function(Pointer& pointer, const char* name) {
        pointer = reinterpret_cast<Pointer>(sharedLibrarySymbol(library_, name));
        if (pointer == nullptr && missing_.empty()) {
            missing_ = fileName_ + " has no " + name;
        }
    }
    const std::string& missing() const { return missing_; }

  private:
    SharedLibrary library_;
    std::string fileName_;
    std::string missing_;
};

struct LoadedLibrary {
    PictureLibrary functions{};
    SharedLibrary library = nullptr;
    std::string fileName;
    std::string problem;
    bool usable = false;
};

LoadedLibrary load() {
    LoadedLibrary loaded;
    const char* chosen = std::getenv("SCRFIX_LIBVIPS");
    loaded.fileName = chosen != nullptr && *chosen != '\0' ? chosen : SCRFIX_LIBVIPS_FILE;
    std::string reason;
    loaded.library = openSharedLibrary(loaded.fileName, reason);
    if (loaded.library == nullptr) {
        loaded.problem = "libvips cannot be loaded: " + oneLine(reason.c_str());
        return loaded;
    }
    Loader loader(loaded.library, loaded.fileName);
    PictureLibrary& f = loaded.functions;
    loader.function(f.errorBuffer, "vips_error_buffer");
    loader.function(f.errorClear, "vips_error_clear");
    loader.function(f.findLoadBuffer, "vips_foreign_find_load_buffer");
    loader.function(f.imageFromBuffer, "vips_image_new_from_buffer");
    loader.function(f.width, "vips_image_get_width");
    loader.function(f.height, "vips_image_get_height");
    loader.function(f.bands, "vips_image_get_bands");
    loader.function(f.format, "vips_image_get_format");
    loader.function(f.hasAlpha, "vips_image_hasalpha");
    loader.function(f.autorotate, "vips_autorot");
    loader.function(f.extractArea, "vips_extract_area");
    loader.function(f.colourspace, "vips_colourspace");
    loader.function(f.cast, "vips_cast");
    loader.function(f.writeToMemory, "vips_image_write_to_memory");
    loader.function(f.unreference, "g_object_unref");
    loader.function(f.free, "g_free");
    decltype(&vips_init) initialise = nullptr;
    loader.function(initialise, "vips_init");
    decltype(&g_setenv) setEnvironment = nullptr;
    loader.function(setEnvironment, "g_setenv");
    decltype(&g_log_set_handler) setLogHandler = nullptr;
    loader.function(setLogHandler, "g_log_set_handler");
    if (!loader.missing().empty()) {
        loaded.problem = "libvips cannot be loaded: " + loader.missing();
        closeSharedLibrary(loaded.library);
        return loaded;
    }
    // libvips loads the modules of the folder under VIPSHOME: pointed at a
    // folder that has none, it loads none (unless the user chose one).
    setEnvironment("VIPSHOME", SCRFIX_LIBVIPS_NO_MODULES, FALSE);
    if (initialise("scrfix") != 0) {
        loaded.problem = "libvips cannot be initialised: " + oneLine(f.errorBuffer());
        return loaded;
    }
    setLogHandler("VIPS",
                  static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE |
                                              G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG),
                  ignoreMessage, nullptr);
    loaded.usable = true;
    return loaded;
}

LoadedLibrary& loadedLibrary() {
    static LoadedLibrary loaded = load();
    return loaded;
}

struct BmpReader {
    bool loaded = false;
    std::string problem;
};

BmpReader loadModule() {
    BmpReader reader;
    LoadedLibrary& library = loadedLibrary();
    decltype(&g_module_open) openModule = nullptr;
    Loader loader(library.library, library.fileName);
    loader.function(openModule, "g_module_open");
    if (!loader.missing().empty()) {
        reader.problem = "BMP files cannot be read: " + loader.missing();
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

const PictureLibrary* pictureLibrary(std::string& problem) {
    const LoadedLibrary& loaded = loadedLibrary();
    if (!loaded.usable) {
        problem = loaded.problem;
        return nullptr;
    }
    return &loaded.functions;
}

bool loadBmpReader(std::string& problem) {
    static const BmpReader reader = loadModule();
    problem = reader.problem;
    return reader.loaded;
}

std::string takePictureLibraryError() {
    const LoadedLibrary& loaded = loadedLibrary();
    if (loaded.functions.errorBuffer == nullptr) {
        return {};
    }
    std::string message = oneLine(loaded.functions.errorBuffer());
    loaded.functions.errorClear();
    return message;
}
