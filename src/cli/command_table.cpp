#include "cli/command_table.h"

#include <array>

#include "cli/command_runners.h"
#include "cli/usage_problem.h"

namespace {

constexpr int LargestScale = 8;

void readFlipOperands(const std::vector<std::string>& operands, Request& request) {
    request.column = cellColumnOf(operands[0]);
    request.row = cellRowOf(operands[1]);
    request.inputs = {operands[2]};
}

void applyMono(Request& request, const std::string& /*value*/) {
    request.png.mono = true;
}

void applyGrid(Request& request, const std::string& /*value*/) {
    request.png.grid = true;
}

void applyScale(Request& request, const std::string& value) {
    const auto scale = numberIn(value, 1, LargestScale);
    if (!scale) {
        failUsage("--scale " + quoted(value) + " is not a number from 1 to 8");
    }
    request.png.scale = *scale;
}

void applyHighlight(Request& request, const std::string& value) {
    const std::size_t comma = value.find(',');
    if (comma == std::string::npos) {
        failUsage("--highlight " + quoted(value) + " is not CX,CY");
    }
    request.png.column = cellColumnOf(value.substr(0, comma));
    request.png.row = cellRowOf(value.substr(comma + 1));
}

constexpr OptionSpec Options[] = {
    {"-o", "OUT",
     "write the result to OUT (one input file only); a tape's further screens go to OUT with "
     "-2, -3, ... before its extension",
     nullptr},
    {"--in-place", "", "replace each input file with its result", nullptr},
    {"-d", "DIR", "the folder for the split files, pictures or screens", nullptr},
    {"--mono", "", "the bare bitmap, grey on black, instead of the colours", applyMono},
    {"--scale", "N", "N times the screen's 256 x 192 pixels (1 to 8, default 1)", applyScale},
    {"--grid", "", "a blue line along the top and left edge of every cell", applyGrid},
    {"--highlight", "CX,CY", "the cell in column CX and row CY in complemented colours",
     applyHighlight},
};

constexpr std::string_view PngOptionNames[] = {"--mono", "--scale", "--grid", "--highlight"};

constexpr CommandSpec Commands[] = {
    {"info",
     "FILE...",
     -1,
     "at least one FILE",
     nullptr,
     Destination::None,
     {},
     R"(One line per screen: its number of distinct attributes, the cells whose
ink equals their paper, the bright and flash cells, and how many cells
Optimize would re-encode.)",
     runInfo},
    {"optimize",
     "FILE... (-o OUT | --in-place)",
     -1,
     "at least one FILE",
     nullptr,
     Destination::OutputOrInPlace,
     {},
     R"(Re-encode cells so that a colour shared by neighbouring cells of a row
is ink in both or paper in both.)",
     runOptimize},
    {"invert",
     "FILE... (-o OUT | --in-place)",
     -1,
     "at least one FILE",
     nullptr,
     Destination::OutputOrInPlace,
     {},
     R"(Re-encode every cell: bitmap inverted, ink and paper exchanged.)",
     runInvert},
    {"flip",
     "CX CY FILE (-o OUT | --in-place)",
     3,
     "CX CY FILE",
     readFlipOperands,
     Destination::OutputOrInPlace,
     {},
     R"(Re-encode the cell in column CX (0-31) and row CY (0-23).)",
     runFlip},
    {"split",
     "FILE [-d DIR]",
     1,
     "one FILE",
     nullptr,
     Destination::Folder,
     {},
     R"(Write the bitmap to NAME.screen and the attributes to NAME.attr, NAME
being FILE's name without its folder, into DIR or the current folder.)",
     runSplit},
    {"join",
     "BITMAP ATTR -o OUT",
     2,
     "BITMAP and ATTR",
     nullptr,
     Destination::Output,
     {},
     R"(Put a 6144-byte bitmap file and a 768-byte attribute file together
into the screen file OUT.)",
     runJoin},
    {"png", "FILE... [-o OUT.png | -d DIR] [--mono] [--scale N] [--grid] [--highlight CX,CY]", -1,
     "at least one FILE", nullptr, Destination::OutputOrFolder, PngOptionNames,
     R"(Write each screen's picture as a PNG image, NAME.png in DIR or the
current folder (-o names it when there is one FILE): in colour, or with
--mono the bare bitmap, grey on black; N times the screen's 256 x 192
pixels (1 to 8, default 1); with --grid a blue line along the top and
left edge of every cell; with --highlight one cell in complemented
colours.)",
     runPng},
    {"extract",
     "FILE... [-o OUT | -d DIR]",
     -1,
     "at least one FILE",
     nullptr,
     Destination::OutputOrFolder,
     {},
     R"(Write the screens inside ZX Spectrum snapshots (.sna, .z80, .szx; 48K
and 128K machines) and tape images (.tap, .tzx), read through
libspectrum, to NAME.scr in DIR or the current folder, NAME being
FILE's name without its folder and its last extension (-o names it
when there is one FILE). A snapshot gives the screen its machine
shows: RAM page 5 (0x4000), or on a 128K machine page 7 when bit 3 of
the last value written to port 0x7FFD is set (on a Timex machine the
second screen when it shows that one; a hi-colour or hi-res display
fails). A tape gives every data block of exactly 6912 bytes besides
its flag and checksum bytes, in tape order: NAME.scr, NAME-2.scr,
NAME-3.scr, ...; a tape without one fails. The extension, in any
case, chooses the type; a file with another extension is read when
libspectrum identifies it as one of the five. A damaged, truncated or
compressed file gives no file.)",
     runExtract},
    {"from-png",
     "IMAGE... [-o OUT | -d DIR]",
     -1,
     "at least one FILE",
     nullptr,
     Destination::OutputOrFolder,
     {},
     R"(Turn each PNG picture back into a screen file, NAME.scr in DIR or the
current folder, NAME being the image's name without its folder and a
trailing .png (-o names it when there is one IMAGE). The picture is
256 x 192 pixels, or N times that in both directions (N from 2 to 8)
with every N x N block one colour, as png --scale N writes it; of any
PNG colour type and bit depth, fully opaque. Each channel of a pixel
counts as off from 0 to 24, lit from 103 to 231 and bright lit from
232 to 255, so that palettes drawing the colours at 127, 192, 197,
205 or 215 and 255 are all read; a channel from 25 to 102, or bright
and non-bright lit channels in one pixel, is far from every colour.
Each 8 x 8 cell shows at most two colours, both bright or both not
(black goes with either). The screen shows the picture's colour at
every pixel; a cell is bright when it shows a bright colour other than
black, and never flashes. Cells are encoded along each row from the
left, each after the cell on its left:
  two colours: a colour that is the left cell's paper stays paper,
    else one that is the left cell's ink stays ink, else the colour
    with more pixels is paper (on a tie the lower colour number); the
    bitmap is set where the ink is;
  one colour: the left cell's ink stays ink, with every bit set, on
    the left cell's paper; any other colour is paper with a clear
    bitmap, under the left cell's ink (at column 0 white ink, black on
    white paper).
So a colour shared by neighbouring cells keeps its role, ink never
equals paper, and Optimize finds nothing to re-encode. A picture that
is not a PNG, of another size, with a block of mixed colours, a
transparent pixel, a colour far from every Spectrum colour, or a cell
of three colours or of bright and non-bright colours, gives no file;
a cell's failure names the first failing cell as (CX, CY) and how
many fail.)",
     runFromPng},
};

}  // namespace

std::span<const CommandSpec> commandTable() {
    return Commands;
}

std::span<const OptionSpec> optionTable() {
    return Options;
}

const CommandSpec* findCommand(std::string_view name) {
    for (const CommandSpec& command : Commands) {
        if (command.name == name) {
            return &command;
        }
    }
    return nullptr;
}

const OptionSpec* findOption(std::string_view name) {
    for (const OptionSpec& option : Options) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

std::vector<const OptionSpec*> optionsOf(const CommandSpec& command) {
    std::vector<std::string_view> names;
    switch (command.destination) {
        case Destination::OutputOrInPlace:
            names = {"-o", "--in-place"};
            break;
        case Destination::OutputOrFolder:
            names = {"-o", "-d"};
            break;
        case Destination::Folder:
            names = {"-d"};
            break;
        case Destination::Output:
            names = {"-o"};
            break;
        case Destination::None:
            break;
    }
    names.insert(names.end(), command.options.begin(), command.options.end());
    std::vector<const OptionSpec*> options;
    for (const std::string_view name : names) {
        options.push_back(findOption(name));
    }
    return options;
}
