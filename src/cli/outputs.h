// Where the batch companion's results go, and what they may not replace.
//
// Every output is written whole or not at all (platform/file_contents.h). No
// output may be one of the run's input files (only --in-place writes over
// inputs), and no file is written twice in one run: two inputs whose results
// would get the same name must not leave only the second, silently. The
// temporary file that an interrupted run left beside a file being written
// is reported.
#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_contents.h"

class OutputFiles {
  public:
    // `inputs`: every input file of the run (see lookUpInputs()).
    explicit OutputFiles(std::set<FileIdentity> inputs) : inputs_(std::move(inputs)) {}

    // Writes the bytes to `output`, or to standard output for "-"; a refusal
    // or failure is reported on its own line. True when the file was written.
    bool writeFile(const std::string& output, const std::uint8_t* data, std::int64_t length);

    // A line of results (info's) on standard output.
    void printLine(const std::string& line);

    // Whether a write to standard output failed: it was reported, once, and
    // nothing more was written there.
    bool standardOutputFailed() const { return standardOutputFailed_; }

    // Replaces the input file `input` with its result (--in-place).
    bool replaceInput(const std::string& input, const std::uint8_t* data, std::int64_t length);

  private:
    // Replaces the file, reporting a failure and any leftover beside it.
    bool replace(const std::string& name, const std::uint8_t* data, std::int64_t length);
    bool writeStandardOutputOnce(std::span<const std::uint8_t> bytes);

    bool standardOutputFailed_ = false;
    std::set<FileIdentity> inputs_;
    std::set<FileIdentity> written_;
};

// The run's input names, each looked up once.
struct InputFiles {
    // The names without the repeats of a file already among them, by any
    // name (the same device and inode): a file given twice is done once. A
    // name that leads to nothing is kept, to be reported.
    std::vector<std::string> distinct;
    // The files the names lead to.
    std::set<FileIdentity> files;
};
InputFiles lookUpInputs(const std::vector<std::string>& inputs);

// `name` inside `folder`; just `name` when the folder is empty (the current folder).
std::string inFolder(const std::string& folder, const std::string& name);

// True for the empty text (the current folder) and an existing folder; any
// other is reported.
bool isUsableFolder(const std::string& folder);
