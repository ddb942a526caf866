// Replacing a file whole or not at all, against a seam that makes any call
// of the replacement fail: for every kind of target the input chooses (none,
// a file with its mode and an extended attribute, a link to one, a link to
// nothing, a file with two hard links, a FIFO, a folder), every fault it
// chooses, and any contents, the target afterwards holds either its old
// contents, with everything about it as it was, or the new contents with
// its mode and attribute kept; a kind that cannot be replaced is refused
// and left alone; and no temporary file is left behind.

#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "contract.h"
#include "platform/file_contents.h"
#include "platform/file_faults.h"
#include "platform/file_replacement.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

enum class Target { None, File, LinkToFile, LinkToNothing, HardLinked, Fifo, Folder, Count };

const fs::path& scratch() {
    static const fs::path folder = [] {
        std::string name = (fs::temp_directory_path() / "scrfix-replacement-fuzz-XXXXXX").string();
        require(::mkdtemp(name.data()) != nullptr, "a scratch folder can be made");
        return fs::path(name);
    }();
    return folder;
}

Bytes contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write(const fs::path& file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

std::string attributeOf(const fs::path& file) {
    char value[64];
    const ssize_t size = ::getxattr(file.c_str(), "user.scrfix", value, sizeof value);
    return size < 0 ? std::string() : std::string(value, static_cast<std::size_t>(size));
}

bool temporaryLeft() {
    for (const auto& entry : fs::directory_iterator(scratch())) {
        const std::string name = entry.path().filename().string();
        if (isLeftoverName(name)) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const auto target = static_cast<Target>(
        input.ConsumeIntegralInRange<int>(0, static_cast<int>(Target::Count) - 1));
    const auto call = static_cast<FileCall>(input.ConsumeIntegralInRange<int>(0, 6));
    const int nth = input.ConsumeIntegralInRange<int>(0, 3);  // 0: no fault
    const int error = input.PickValueInArray({EIO, ENOSPC, EACCES, EDQUOT});
    const unsigned int mode = 0600u | input.ConsumeIntegralInRange<unsigned int>(0, 077);
    const Bytes old = input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange(0, 300));
    const Bytes fresh = input.ConsumeRemainingBytes<std::uint8_t>();

    fs::remove_all(scratch());
    fs::create_directory(scratch());
    const fs::path name = scratch() / "target";
    const fs::path holder = target == Target::LinkToFile ? scratch() / "held" : name;
    switch (target) {
        case Target::File:
        case Target::LinkToFile:
        case Target::HardLinked:
            write(holder, old);
            ::chmod(holder.c_str(), mode);
            ::setxattr(holder.c_str(), "user.scrfix", "kept", 4, 0);
            if (target == Target::LinkToFile) {
                fs::create_symlink("held", name);
            }
            if (target == Target::HardLinked) {
                fs::create_hard_link(holder, scratch() / "second");
            }
            break;
        case Target::LinkToNothing:
            fs::create_symlink("nowhere", name);
            break;
        case Target::Fifo:
            ::mkfifo(name.c_str(), 0600);
            break;
        case Target::Folder:
            fs::create_directory(name);
            break;
        case Target::None:
        case Target::Count:
            break;
    }

    if (nth > 0) {
        failFileCall(call, nth, error);
    }
    const FileError result = replaceFileContents(name.string(), fresh);
    stopFailingFileCalls();

    const bool replaceable =
        target == Target::None || target == Target::File || target == Target::LinkToFile;
    require(replaceable || result, "what a rename cannot replace is refused");
    if (!result) {
        require(contentsOf(holder) == fresh, "a replacement that succeeded left the new contents");
        if (target != Target::None) {
            require(
                (fs::status(holder).permissions() & fs::perms::all) == static_cast<fs::perms>(mode),
                "the mode is kept");
            require(attributeOf(holder) == "kept", "the extended attribute is kept");
        }
    } else if (target == Target::File || target == Target::LinkToFile ||
               target == Target::HardLinked) {
        require(contentsOf(holder) == old, "a failed replacement left the old contents");
        require(attributeOf(holder) == "kept", "a failed replacement left the attribute");
    } else if (target == Target::None) {
        require(!fs::exists(name), "a failed replacement of nothing left nothing");
    }
    if (target == Target::LinkToFile || target == Target::LinkToNothing) {
        require(fs::is_symlink(name), "a link stays a link");
    }
    if (target == Target::HardLinked) {
        require(contentsOf(scratch() / "second") == old, "the other name keeps the old contents");
    }
    require(!temporaryLeft(), "no temporary file is left");
    return 0;
}
