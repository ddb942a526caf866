#include "files/snapshot_tape_library.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/shared_library.h"
#include "platform/text.h"

namespace {

// What libspectrum reported through its error function since it was last taken.
std::string firstError;
std::string firstWarning;

libspectrum_error keepMessage(libspectrum_error error, const char* format, va_list arguments) {
    std::string& kept = error == LIBSPECTRUM_ERROR_WARNING ? firstWarning : firstError;
    if (kept.empty() && format != nullptr) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, arguments);
        kept = oneLine(text);
    }
    return error;
}

// libspectrum's memory. Its readers keep a page of a damaged file at the
// length its data gave (a .z80 page that expands to fewer than 16384 bytes,
// in a block grown for it and left partly unwritten), and some copy a whole
// page out of such a block. So every block it asks for is at least a page
// long and holds zeros beyond what it writes: nothing it or this program
// reads of a page lies outside the block or is left unset.
constexpr std::size_t SmallestBlock = 0x4000;

// Never destroyed: libspectrum may free blocks while the program ends, and
// the blocks its readers lose on some damaged files stay reachable here.
std::unordered_map<void*, std::size_t>& blockSizes() {
    static auto* sizes = new std::unordered_map<void*, std::size_t>;
    return *sizes;
}

void* newBlock(std::size_t size) {
    const std::size_t made = std::max(size, SmallestBlock);
    void* block = std::calloc(made, 1);
    if (block != nullptr) {
        blockSizes()[block] = made;
    }
    return block;
}

void* zeroedBlock(std::size_t count, std::size_t size) {
    if (size != 0 && count > static_cast<std::size_t>(-1) / size) {
        return nullptr;
    }
    return newBlock(count * size);
}

void* resizedBlock(void* block, std::size_t size) {
    if (block == nullptr) {
        return newBlock(size);
    }
    const auto known = blockSizes().find(block);
    // A block made before this allocator was set keeps the library's own rules.
    if (known == blockSizes().end()) {
        return std::realloc(block, size);
    }
    const std::size_t old = known->second;
    const std::size_t made = std::max(size, SmallestBlock);
    void* resized = std::realloc(block, made);
    if (resized == nullptr) {
        return nullptr;
    }
    blockSizes().erase(block);
    blockSizes()[resized] = made;
    if (made > old) {
        std::memset(static_cast<char*>(resized) + old, 0, made - old);
    }
    return resized;
}

void freeBlock(void* block) {
    if (block != nullptr) {
        blockSizes().erase(block);
        std::free(block);
    }
}

libspectrum_mem_vtable_t blockFunctions = {newBlock, zeroedBlock, resizedBlock, freeBlock};

// The value of one of libspectrum's capability constants; 0 when missing.
int capabilityOf(LibrarySymbols& symbols, const char* name) {
    const void* address = symbols.symbol(name);
    return address != nullptr ? *static_cast<const int*>(address) : 0;
}

struct LoadedLibrary {
    SpectrumLibrary functions{};
    std::string problem;
    bool usable = false;
};

LoadedLibrary load() {
    LoadedLibrary loaded;
    const char* chosen = std::getenv("SCRFIX_LIBSPECTRUM");
    const std::string fileName =
        chosen != nullptr && *chosen != '\0' ? chosen : SCRFIX_LIBSPECTRUM_FILE;
    std::string reason;
    const SharedLibrary library = openSharedLibrary(fileName, reason);
    if (library == nullptr) {
        loaded.problem = "libspectrum cannot be loaded: " + oneLine(reason.c_str());
        return loaded;
    }
    LibrarySymbols symbols(library, fileName);
    SpectrumLibrary& f = loaded.functions;
    symbols.function(f.identifyFileRaw, "libspectrum_identify_file_raw");
    symbols.function(f.identifyClass, "libspectrum_identify_class");
    symbols.function(f.machineCapabilities, "libspectrum_machine_capabilities");
    symbols.function(f.snapAlloc, "libspectrum_snap_alloc");
    symbols.function(f.snapFree, "libspectrum_snap_free");
    symbols.function(f.snapRead, "libspectrum_snap_read");
    symbols.function(f.snapMachine, "libspectrum_snap_machine");
    symbols.function(f.snapPages, "libspectrum_snap_pages");
    symbols.function(f.snapOut128MemoryPort, "libspectrum_snap_out_128_memoryport");
    symbols.function(f.snapOutScldDec, "libspectrum_snap_out_scld_dec");
    symbols.function(f.tapeAlloc, "libspectrum_tape_alloc");
    symbols.function(f.tapeFree, "libspectrum_tape_free");
    symbols.function(f.tapeRead, "libspectrum_tape_read");
    symbols.function(f.tapeIteratorInit, "libspectrum_tape_iterator_init");
    symbols.function(f.tapeIteratorNext, "libspectrum_tape_iterator_next");
    symbols.function(f.tapeBlockType, "libspectrum_tape_block_type");
    symbols.function(f.tapeBlockData, "libspectrum_tape_block_data");
    symbols.function(f.tapeBlockDataLength, "libspectrum_tape_block_data_length");
    f.capability128Memory = capabilityOf(symbols, "LIBSPECTRUM_MACHINE_CAPABILITY_128_MEMORY");
    f.capabilitySeMemory = capabilityOf(symbols, "LIBSPECTRUM_MACHINE_CAPABILITY_SE_MEMORY");
    f.capabilityTimexVideo = capabilityOf(symbols, "LIBSPECTRUM_MACHINE_CAPABILITY_TIMEX_VIDEO");
    decltype(&libspectrum_init) initialise = nullptr;
    symbols.function(initialise, "libspectrum_init");
    decltype(&libspectrum_mem_set_vtable) setMemoryFunctions = nullptr;
    symbols.function(setMemoryFunctions, "libspectrum_mem_set_vtable");
    auto* errorFunction =
        static_cast<libspectrum_error_function_t*>(symbols.symbol("libspectrum_error_function"));
    if (!symbols.missing().empty()) {
        loaded.problem = "libspectrum cannot be loaded: " + symbols.missing();
        closeSharedLibrary(library);
        return loaded;
    }
    // Messages go to this binding from the start, the initialisation's
    // included, and memory comes from it.
    *errorFunction = keepMessage;
    setMemoryFunctions(&blockFunctions);
    if (initialise() != LIBSPECTRUM_ERROR_NONE) {
        loaded.problem = "libspectrum cannot be initialised: " + takeSpectrumLibraryMessage();
        return loaded;
    }
    takeSpectrumLibraryMessage();
    loaded.usable = true;
    return loaded;
}

}  // namespace

const SpectrumLibrary* spectrumLibrary(std::string& problem) {
    static const LoadedLibrary loaded = load();
    if (!loaded.usable) {
        problem = loaded.problem;
        return nullptr;
    }
    return &loaded.functions;
}

std::string takeSpectrumLibraryMessage() {
    std::string message = !firstError.empty() ? firstError : firstWarning;
    firstError.clear();
    firstWarning.clear();
    return message;
}
