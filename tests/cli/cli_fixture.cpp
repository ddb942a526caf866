/*
 * Builds the screen fixtures and +3DOS headers the CLI tests feed in, and runs the built
 * scrfix-cli inside each test's own folder. Failures come back as exit code, standard output and
 * standard error.
 */
#include "cli_fixture.h"

#include <algorithm>

#include "support/run_program.h"
#include "support/screen_pattern.h"

Image patternImage(std::uint32_t seed) {
    return screenPattern(seed);
}

// The length goes little-endian into bytes 11 to 14. The default of 128 + 6912 = 7040 = 0x1B80
// gives 0x80, 0x1B, 0, 0. The checksum is the low byte of the sum of bytes 0 to 126.
Bytes plus3Header(std::uint32_t fileLength) {
    Bytes header(128, 0);
    const std::string signature = "PLUS3DOS\x1A";
    std::copy(signature.begin(), signature.end(), header.begin());
    header[9] = 1;  // issue
    for (int i = 0; i < 4; ++i) {
        header[11 + i] = static_cast<std::uint8_t>(fileLength >> (8 * i));
    }
    header[15] = 3;  // CODE
    // The screen's 6912 = 0x1B00 bytes are stored low byte first: 0x00, then 0x1B.
    header[16] = ScreenSize & 255;
    header[17] = ScreenSize >> 8;
    header[18] = 0x00;  // loaded at 16384
    header[19] = 0x40;
    unsigned sum = 0;
    for (int i = 0; i < 127; ++i) {
        sum += header[i];
    }
    header[127] = static_cast<std::uint8_t>(sum);
    return header;
}

Bytes bytesOf(const Image& image) {
    return Bytes(image.begin(), image.end());
}

Bytes concatenated(const Bytes& first, const Bytes& second) {
    Bytes bytes = first;
    bytes.insert(bytes.end(), second.begin(), second.end());
    return bytes;
}

CliResult CliTest::run(const std::vector<std::string>& arguments) const {
    const ProgramRun run = runProgram(SCRFIX_CLI_PATH, arguments, folder());
    // A negative exit code marks a run that did not finish normally. The failure is recorded, but
    // the result is still returned so the caller's own checks report too.
    if (run.exitCode < 0) {
        ADD_FAILURE() << "scrfix-cli did not finish normally";
    }
    return CliResult{run.exitCode, run.out, run.err};
}

CliResult CliTest::runWithStreams(const std::vector<std::string>& arguments,
                                  const std::string& input, const std::string& output) const {
    const ProgramRun run =
        runProgram(SCRFIX_CLI_PATH, arguments, folder(), 60, {}, StandardStreams{input, output});
    if (run.exitCode < 0) {
        ADD_FAILURE() << "scrfix-cli did not finish normally";
    }
    return CliResult{run.exitCode, run.out, run.err};
}

// For example ("a.scr", "no such file") gives "scrfix-cli: a.scr: no such file" with a newline.
std::string failureLine(const std::string& file, const std::string& reason) {
    return "scrfix-cli: " + file + ": " + reason + "\n";
}
