// Shared libraries opened while the program runs, for optional features
// whose library the program does not need in order to start.
#pragma once

#include <string>
#include <utility>

// An open shared library; null for none.
using SharedLibrary = void*;

// Opens the library by its file name ("libexample.so.1"), found where the
// system's loader looks, or by a path. Null when it cannot be opened, with
// the system's reason in `problem`.
SharedLibrary openSharedLibrary(const std::string& fileName, std::string& problem);

// The address of the function or variable `name` in the library; null when
// the library has none of that name (or the library is null).
void* sharedLibrarySymbol(SharedLibrary library, const std::string& name);

// Closes the library; its addresses must not be used afterwards. Null is ignored.
void closeSharedLibrary(SharedLibrary library);

// Looks up, one name at a time, what a feature needs from an open library;
// the first name missing is remembered, so that a caller asks for every name
// and then checks once.
class LibrarySymbols {
  public:
    LibrarySymbols(SharedLibrary library, std::string fileName)
        : library_(library), fileName_(std::move(fileName)) {}

    // The address of `name`; null when it is missing.
    void* symbol(const char* name);

    // Sets `pointer` to the function `name`; null when it is missing.
    template <typename Pointer>
    void function(Pointer& pointer, const char* name) {
        pointer = reinterpret_cast<Pointer>(symbol(name));
    }

    // "FILE has no NAME" for the first name missing; empty while none is.
    const std::string& missing() const { return missing_; }

  private:
    SharedLibrary library_;
    std::string fileName_;
    std::string missing_;
};
