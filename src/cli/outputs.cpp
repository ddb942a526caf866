/*
 * OutputFiles sends each result to standard output, or replaces a file whole through
 * replaceFileContents. It refuses a name that leads to one of the run's inputs or to a file it has
 * already written this run. Its state is the inputs' identities from lookUpInputs, the identities
 * written so far, and whether standard output has failed. lookUpInputs runs first, so its set can
 * be given to the constructor. replaceInput skips both checks, for --in-place.
 */
#include "cli/outputs.h"

#include <optional>

#include "cli/reports.h"
#include "platform/file_contents.h"
#include "platform/standard_streams.h"

bool OutputFiles::replace(const std::string& name, const std::uint8_t* data, std::int64_t length) {
    std::string leftover;
    const FileError error =
        replaceFileContents(name, {data, static_cast<std::size_t>(length)}, &leftover);
    // A temporary file left by an earlier run is reported whether this write succeeds or fails.
    if (!leftover.empty()) {
        reportFileFailure(leftover,
                          "left by an interrupted run; the file it was replacing is "
                          "whole and this one is not needed");
    }
    if (error) {
        reportFileFailure(name, "cannot be written: " + error.reason());
        return false;
    }
    return true;
}

InputFiles lookUpInputs(const std::vector<std::string>& inputs) {
    InputFiles looked;
    for (const std::string& input : inputs) {
        const std::optional<FileIdentity> identity = fileIdentity(input);
        // A name with no identity (nothing there) is always kept so it can be reported later. A
        // name whose file is already in the set is dropped: "a.scr" then "./a.scr" keeps only
        // "a.scr".
        if (!identity || looked.files.insert(*identity).second) {
            looked.distinct.push_back(input);
        }
    }
    return looked;
}

bool OutputFiles::writeStandardOutputOnce(std::span<const std::uint8_t> bytes) {
    // After one failure nothing more is written to standard output, so the failure is reported
    // only once.
    if (standardOutputFailed_) {
        return false;
    }
    if (const FileError error = writeStandardOutput(bytes)) {
        standardOutputFailed_ = true;
        reportFileFailure("standard output", "cannot be written: " + error.reason());
        return false;
    }
    return true;
}

void OutputFiles::printLine(const std::string& line) {
    const std::string text = line + "\n";
    // The result is not returned; the caller learns of a failure from standardOutputFailed().
    writeStandardOutputOnce({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

bool OutputFiles::writeFile(const std::string& output, const std::uint8_t* data,
                            std::int64_t length) {
    if (output == "-") {
        return writeStandardOutputOnce({data, static_cast<std::size_t>(length)});
    }
    // Only a file that exists can be checked; a name that leads to nothing passes to replace.
    if (const std::optional<FileIdentity> existing = fileIdentity(output)) {
        if (inputs_.count(*existing) != 0) {
            reportFileFailure(output, "is also an input file (only --in-place writes over inputs)");
            return false;
        }
        if (written_.count(*existing) != 0) {
            reportFileFailure(output, "was already written in this run by another input");
            return false;
        }
    }
    if (!replace(output, data, length)) {
        return false;
    }
    // The replacement is a new file, so its identity is taken once it is there.
    if (const std::optional<FileIdentity> identity = fileIdentity(output)) {
        written_.insert(*identity);
    }
    return true;
}

bool OutputFiles::replaceInput(const std::string& input, const std::uint8_t* data,
                               std::int64_t length) {
    // Neither inputs_ nor written_ is checked or updated, since the input itself is the file to
    // replace.
    return replace(input, data, length);
}

std::string inFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    // Both "out" and "out/" with "x.scr" give "out/x.scr", with no doubled slash.
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool isUsableFolder(const std::string& folder) {
    if (folder.empty()) {
        return true;
    }
    const PathKind kind = pathKind(folder);
    if (kind != PathKind::Folder) {
        // PathKind::Nothing gives "no such folder"; any other kind that is not a folder gives "is
        // not a folder".
        reportFileFailure(folder, kind == PathKind::Nothing ? "no such folder" : "is not a folder");
        return false;
    }
    return true;
}
