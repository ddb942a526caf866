/*
 * Holds the static tables the batch tool's command line is read from. One row per option gives its
 * value placeholder, kind, help line, choice list and handler. One row per command gives its
 * operand count, destination kind, extra options, help text, final check and runner. command_line
 * looks rows up through findCommand and findOption and asks optionsOf which options a command
 * takes. The option handlers test a value, write it into the Request and report a bad one through
 * failUsage.
 */
#include "cli/command_table.h"

#include <array>

#include "cli/command_runners.h"
#include "cli/usage_problem.h"
#include "screen/palettes.h"
#include "screen/picture_conversion.h"

namespace {

// The largest --scale. It matches the last entry of scales() and the range in applyScale's
// message, so the three have to change together.
constexpr int LargestScale = 8;

// readOperands has already checked that there are exactly three operands, so indexes 0 to 2 exist.
// CX and CY become request fields and only FILE becomes an input, so the standard-stream checks
// see that one alone.
void readFlipOperands(const std::vector<std::string>& operands, Request& request) {
    request.column = cellColumnOf(operands[0]);
    request.row = cellRowOf(operands[1]);
    request.inputs = {operands[2]};
}

// The value is always empty for a flag and is ignored.
void applyMono(Request& request, const std::string& /*value*/) {
    request.png.mono = true;
}

void applyGrid(Request& request, const std::string& /*value*/) {
    request.png.grid = true;
}

// The choices offered for --scale's Choice value; applyScale accepts the same range through
// numberIn with the bounds 1 and LargestScale.
std::vector<std::string_view> scales() {
    return {"1", "2", "3", "4", "5", "6", "7", "8"};
}

void applyScale(Request& request, const std::string& value) {
    // When numberIn yields nothing, the error names the range. "-1" reaches this test, because the
    // scan accepts a "-" followed by a digit as a value.
    const auto scale = numberIn(value, 1, LargestScale);
    if (!scale) {
        failUsage("--scale " + quoted(value) + " is not a number from 1 to 8");
    }
    request.png.scale = *scale;
}

void applyHighlight(Request& request, const std::string& value) {
    // The text is split at its first comma. "3,4" gives column text "3" and row text "4", while
    // "3,4,5" leaves "4,5" as the row text for cellRowOf. A text with no comma is refused.
    const std::size_t comma = value.find(',');
    if (comma == std::string::npos) {
        failUsage("--highlight " + quoted(value) + " is not CX,CY");
    }
    request.png.column = cellColumnOf(value.substr(0, comma));
    request.png.row = cellRowOf(value.substr(comma + 1));
}

std::vector<std::string_view> paletteNames() {
    // Names in the order palettes() lists them, for the usage error and the option's choices.
    std::vector<std::string_view> names;
    for (const Palette& palette : palettes()) {
        names.push_back(palette.name);
    }
    return names;
}

// "a, b, c": the values an option takes, for its usage error.
std::string commaList(const std::vector<std::string_view>& names) {
    // Example: {"none", "ordered"} gives "none, ordered". An empty list gives an empty string, as
    // the separator is added only once the list holds a name.
    std::string list;
    for (const std::string_view name : names) {
        list += (list.empty() ? "" : ", ") + std::string(name);
    }
    return list;
}

void applyPalette(Request& request, const std::string& value) {
    // Only the name is stored, once paletteNamed finds a palette by it.
    if (paletteNamed(value) == nullptr) {
        failUsage("--palette " + quoted(value) + " is not one of " + commaList(paletteNames()));
    }
    request.palette = value;
}

std::vector<std::string_view> ditherChoices() {
    // Copies the span into a vector so that it has the same type as the other choice lists.
    const std::span<const std::string_view> names = ditherNames();
    return {names.begin(), names.end()};
}

void applyDither(Request& request, const std::string& value) {
    // The name is kept only when ditherNamed accepts it, and the error lists the same names the
    // choices offer.
    if (!ditherNamed(value)) {
        failUsage("--dither " + quoted(value) + " is not one of " + commaList(ditherChoices()));
    }
    request.convert.dither = value;
}

// --fit, --fill and --stretch: one of them at most.
void applyGeometry(Request& request, const std::string& geometry) {
    // applyOptions calls each handler at most once, as the map's keys are unique, so this trips
    // only when two different ones of the three are given. In "--fit --stretch", --fit sets the
    // flag and --stretch fails. When none is given, the flag stays false and geometry keeps its
    // default.
    if (request.convert.geometryGiven) {
        failUsage("--fit, --fill and --stretch exclude each other");
    }
    request.convert.geometryGiven = true;
    request.convert.geometry = geometry;
}

std::vector<std::string_view> orders() {
    // The same two words applyOrder accepts.
    return {"linear", "rcs"};
}

void applyOrder(Request& request, const std::string& value) {
    // The name is stored as given once it is one of the two.
    if (value != "linear" && value != "rcs") {
        failUsage("--order " + quoted(value) + " is not linear or rcs");
    }
    request.pack.order = value;
}

std::vector<std::string_view> efforts() {
    // The choices offered for --effort, the range applyEffort checks.
    return {"1", "2", "3"};
}

void applyEffort(Request& request, const std::string& value) {
    const auto effort = numberIn(value, 1, 3);
    if (!effort) {
        failUsage("--effort " + quoted(value) + " is not a number from 1 to 3");
    }
    request.pack.effort = *effort;
}

// Each row gives the name, the value placeholder (empty for a flag, so scanArguments refuses a
// value for it), the value's kind, the help line, the function listing its choices or nullptr, and
// the handler or nullptr. -o, --in-place and -d have no handler: readDestination reads them from
// the scan. Names must differ, since findOption returns the first row with a name. Flags store
// true through small lambdas, and --fit, --fill and --stretch share applyGeometry.
constexpr OptionSpec Options[] = {
    {"-o", "OUT", ValueKind::File,
     "write the result to OUT (one input file only), or with - to standard output", nullptr,
     nullptr},
    {"--in-place", "", ValueKind::None, "replace each input file with its result", nullptr,
     nullptr},
    {"-d", "DIR", ValueKind::Folder, "write each result under its own name into the folder DIR",
     nullptr, nullptr},
    {"--mono", "", ValueKind::None, "the bare bitmap, grey on black, instead of the colours",
     nullptr, applyMono},
    {"--scale", "N", ValueKind::Choice, "N times the screen's 256 x 192 pixels (1 to 8, default 1)",
     scales, applyScale},
    {"--grid", "", ValueKind::None, "a blue line along the top and left edge of every cell",
     nullptr, applyGrid},
    {"--highlight", "CX,CY", ValueKind::Cell,
     "the cell in column CX and row CY in complemented colours", nullptr, applyHighlight},
    {"--smallest", "", ValueKind::None,
     "compress as hard as possible: files about a tenth smaller, ten times slower", nullptr,
     [](Request& request, const std::string&) { request.png.smallest = true; }},
    {"--fit", "", ValueKind::None,
     "scale the whole picture into 256 x 192, in proportion, centred on black (the default)",
     nullptr, [](Request& request, const std::string&) { applyGeometry(request, "fit"); }},
    {"--fill", "", ValueKind::None,
     "scale the picture to cover 256 x 192, in proportion, and keep its centre", nullptr,
     [](Request& request, const std::string&) { applyGeometry(request, "fill"); }},
    {"--stretch", "", ValueKind::None, "scale the picture to 256 x 192 whatever its proportions",
     nullptr, [](Request& request, const std::string&) { applyGeometry(request, "stretch"); }},
    {"--dither", "NAME", ValueKind::Choice,
     "none (the default), floyd-steinberg, atkinson or ordered", ditherChoices, applyDither},
    {"--png", "", ValueKind::None,
     "also write the result's picture as a PNG image, the screen's name with .png added", nullptr,
     [](Request& request, const std::string&) { request.convert.png = true; }},
    {"--order", "NAME", ValueKind::Choice,
     "the bitmap's byte order in the stream: linear, as in memory (the default), or rcs, column "
     "by column in each third",
     orders, applyOrder},
    {"--classic", "", ValueKind::None, "version 1 of ZX0, for older decoders (default version 2)",
     nullptr, [](Request& request, const std::string&) { request.pack.classic = true; }},
    {"--as-is", "", ValueKind::None, "the screen's bytes unchanged, just compressed", nullptr,
     [](Request& request, const std::string&) { request.pack.asIs = true; }},
    {"--effort", "N", ValueKind::Choice,
     "how long to search: 1 (the default, well under a second a screen), 2 or 3", efforts,
     applyEffort},
    {"--keep-screen", "", ValueKind::None,
     "also write the screen the stream holds, NAME.packed.scr beside the stream", nullptr,
     [](Request& request, const std::string&) { request.pack.keepScreen = true; }},
    {"--palette", "NAME", ValueKind::Choice,
     "the colours' levels: scrfix (this program's 127 and 255, png's default), fuse (192 and "
     "255, as most emulators show them, convert's default), skoolkit or wikipedia",
     paletteNames, applyPalette},
};

// The extra options png takes besides its destination options. Each name has to match a row of
// Options exactly, since optionsOf stores findOption's result for it. --palette appears here and
// for convert, with one handler for both.
constexpr std::string_view PngOptionNames[] = {"--mono",      "--scale",    "--grid",
                                               "--highlight", "--smallest", "--palette"};

// convert's options; --fit, --fill and --stretch are three rows that applyGeometry makes
// exclusive.
constexpr std::string_view ConvertOptionNames[] = {"--fit",     "--fill",   "--stretch",
                                                   "--palette", "--dither", "--png"};

// pack's options.
constexpr std::string_view PackOptionNames[] = {"--order", "--classic", "--as-is", "--effort",
                                                "--keep-screen"};
// unpack shares only --order and --classic with pack, so "unpack --effort 2" is refused as not
// applying to unpack.
constexpr std::string_view UnpackOptionNames[] = {"--order", "--classic"};

// The screen beside a stream on standard output has nowhere to go.
void checkPack(const Request& request) {
    // This runs after readDestination and the option handlers, so both keepScreen and output are
    // set by now; "-" as -o's value is standard output.
    if (request.pack.keepScreen && request.output == "-") {
        failUsage("--keep-screen writes a file beside the stream's: give -o OUT, not -o -");
    }
}

// The picture of a screen on standard output has nowhere to go.
void checkConvert(const Request& request) {
    // As in checkPack, a --png picture needs an output name to sit beside, which "-" does not
    // give.
    if (request.convert.png && request.output == "-") {
        failUsage("--png writes a file beside the screen's: give -o OUT, not -o -");
    }
}

// Rows come in this order from commandTable. In each row, operands -1 means at least one, else the
// exact count. readOperands nullptr makes every operand an input. destination picks the
// destination options the command takes and what readDestination checks, and options lists the
// extra option names. check runs last, after the handlers, and run is the runner. info, with
// Destination::None and no options, takes no option at all. split takes only -d and join only -o,
// and flip needs exactly three operands.
constexpr CommandSpec Commands[] = {
    {
        .name = "info",
        .summary = "describe each screen in one line",
        .synopsis = "FILE...",
        .reads = "scr",
        .operands = -1,
        .operandsNeeded = "at least one FILE",
        .readOperands = nullptr,
        .destination = Destination::None,
        .options = {},
        .help = R"(One line per screen: its number of distinct attributes, the cells whose
ink equals their paper, the bright and flash cells, and how many cells
Optimize would re-encode.)",
        .check = nullptr,
        .run = runInfo,
    },
    {
        .name = "optimize",
        .summary = "give a colour shared along a row the same role in each cell",
        .synopsis = "FILE... (-o OUT | -d DIR | --in-place)",
        .reads = "scr",
        .operands = -1,
        .operandsNeeded = "at least one FILE",
        .readOperands = nullptr,
        .destination = Destination::OutputFolderOrInPlace,
        .options = {},
        .help = R"(Re-encode cells so that a colour shared by neighbouring cells of a row
is ink in both or paper in both.)",
        .check = nullptr,
        .run = runOptimize,
    },
    {
        .name = "invert",
        .summary = "re-encode every cell",
        .synopsis = "FILE... (-o OUT | -d DIR | --in-place)",
        .reads = "scr",
        .operands = -1,
        .operandsNeeded = "at least one FILE",
        .readOperands = nullptr,
        .destination = Destination::OutputFolderOrInPlace,
        .options = {},
        .help = R"(Re-encode every cell: bitmap inverted, ink and paper exchanged.)",
        .check = nullptr,
        .run = runInvert,
    },
    {
        .name = "flip",
        .summary = "re-encode one cell",
        .synopsis = "CX CY FILE (-o OUT | -d DIR | --in-place)",
        .reads = "scr",
        .operands = 3,
        .operandsNeeded = "CX CY FILE",
        .readOperands = readFlipOperands,
        .destination = Destination::OutputFolderOrInPlace,
        .options = {},
        .help = R"(Re-encode the cell in column CX (0-31) and row CY (0-23).)",
        .check = nullptr,
        .run = runFlip,
    },
    {
        .name = "split",
        .summary = "write the bitmap and the attributes as two files",
        .synopsis = "FILE [-d DIR]",
        .reads = "scr",
        .operands = 1,
        .operandsNeeded = "one FILE",
        .readOperands = nullptr,
        .destination = Destination::Folder,
        .options = {},
        .help = R"(Write the bitmap to NAME.screen and the attributes to NAME.attr, NAME
being FILE's name without its folder, into DIR or the current folder.)",
        .check = nullptr,
        .run = runSplit,
    },
    {
        .name = "join",
        .summary = "put a bitmap file and an attribute file together",
        .synopsis = "BITMAP ATTR -o OUT",
        .reads = "screen attr",
        .operands = 2,
        .operandsNeeded = "BITMAP and ATTR",
        .readOperands = nullptr,
        .destination = Destination::Output,
        .options = {},
        .help = R"(Put a 6144-byte bitmap file and a 768-byte attribute file together
into the screen file OUT.)",
        .check = nullptr,
        .run = runJoin,
    },
    {
        .name = "png",
        .summary = "write each screen's picture as a PNG image",
        .synopsis = "FILE... [-o OUT.png | -d DIR] [--mono] [--scale N] [--grid] [--highlight "
                    "CX,CY] [--smallest] [--palette NAME]",
        .reads = "scr",
        .operands = -1,
        .operandsNeeded = "at least one FILE",
        .readOperands = nullptr,
        .destination = Destination::OutputOrFolder,
        .options = PngOptionNames,
        .help = R"(Write each screen's picture as a PNG image, NAME.png in DIR or the
current folder (-o names it when there is one FILE): in colour, or with
--mono the bare bitmap, grey on black; N times the screen's 256 x 192
pixels (1 to 8, default 1); with --grid a blue line along the top and
left edge of every cell; with --highlight one cell in complemented
colours. The PNG is indexed colour at the smallest bit depth its colours
need; --smallest compresses it as hard as possible.)",
        .check = nullptr,
        .run = runPng,
    },
    {
        .name = "extract",
        .summary = "write the screens inside snapshots and tapes",
        .synopsis = "FILE... [-o OUT | -d DIR]",
        .reads = "sna z80 szx tap tzx",
        .operands = -1,
        .operandsNeeded = "at least one FILE",
        .readOperands = nullptr,
        .destination = Destination::OutputOrFolder,
        .options = {},
        .help = R"(Write the screens inside ZX Spectrum snapshots (.sna, .z80, .szx; 48K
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
        .check = nullptr,
        .run = runExtract,
    },
    {
        .name = "from-png",
        .summary = "turn pictures of screens back into screen files",
        .synopsis = "IMAGE... [-o OUT | -d DIR]",
        .reads = "png",
        .operands = -1,
        .operandsNeeded = "at least one FILE",
        .readOperands = nullptr,
        .destination = Destination::OutputOrFolder,
        .options = {},
        .help = R"(Turn each PNG picture back into a screen file, NAME.scr in DIR or the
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
        .check = nullptr,
        .run = runFromPng,
    },
    {
        .name = "convert",
        .summary = "turn any picture into the screen that shows it best",
        .synopsis = "IMAGE... [-o OUT | -d DIR] [--fit | --fill | --stretch] [--palette NAME] "
                    "[--dither NAME] [--png]",
        .reads = "png jpg jpeg gif bmp webp tif tiff",
        .operands = -1,
        .operandsNeeded = "at least one IMAGE",
        .readOperands = nullptr,
        .destination = Destination::OutputOrFolder,
        .options = ConvertOptionNames,
        .help = R"(Turn each picture (PNG, JPEG, GIF's first frame, BMP, WebP or TIFF,
read by libvips, which convert loads when it runs) into a screen file,
NAME.scr in DIR or the current folder, NAME being the picture's name
without its folder and its last extension (-o names it when there is one
IMAGE). The picture is turned as its EXIF orientation says, composited
over black where it is transparent, and scaled to 256 x 192 in linear
light (--fit, the default: whole and in proportion, centred on black;
--fill: covering the screen, the centre kept; --stretch: whatever its
proportions). Each pixel's error is the CIEDE2000 difference between the
scaled picture's colour and the colour shown, both in CIELAB under D65,
with the colours at the palette's levels (--palette, default fuse: 192
and 255, as most emulators show them).
  --dither none (the default): every legal attribute of each cell is
    tried: bright off or on, times every pair of the eight colours, one
    colour twice included; each pixel shows the nearer colour of the
    pair, and the attribute of least error over the cell's 64 pixels is
    kept. No other attribute gives that cell a lower error.
  --dither floyd-steinberg, atkinson or ordered: a cell's pair is chosen
    by how the cell looks once dithered with it. Every legal pair is
    rated by how well mixtures of its two colours can give the cell's
    pixels; the 16 best rated are each dithered over the cell, and the
    one whose dithered cell, blurred (Gaussian, sigma 1 pixel, in linear
    light), differs least from the picture blurred alike is kept. Floyd-
    Steinberg and Atkinson carry each pixel's remaining error on to the
    pixels after it, across cell borders; ordered compares each pixel
    with an 8 x 8 Bayer threshold.
Which colour is ink follows from-png's rule, so Optimize finds nothing
to re-encode; nothing flashes. One line per picture on standard output
(standard error when the screen goes there): its name, its size, the
mean error per pixel and the mean error of both pictures blurred, which
is how a dithered screen is seen from a distance. --png also writes the
screen's picture as NAME.scr.png. A file that is not one of the six
formats, a picture of no pixels or of more than 100 million, gives no
file.)",
        .check = checkConvert,
        .run = runConvert,
    },
    {
        .name = "pack",
        .summary = "compress screens into ZX0 streams, smaller than as they are",
        .synopsis = "FILE... [-o OUT | -d DIR] [--order linear|rcs] [--classic] [--as-is] "
                    "[--effort N] [--keep-screen]",
        .reads = "scr",
        .operands = -1,
        .operandsNeeded = "at least one FILE",
        .readOperands = nullptr,
        .destination = Destination::OutputOrFolder,
        .options = PackOptionNames,
        .help = R"(Compress each screen into a ZX0 stream, NAME.zx0 in DIR or the current
folder, NAME being FILE's name without its folder and its last extension
(-o names it when there is one FILE): a bare stream, as games keep their
screens, which the format's own Z80 decoders unpack into screen memory;
version 2 of the format, or version 1 with --classic. The encoder is
optimal: no valid stream with offsets up to 32640 is shorter.
A screen shows the same picture in many encodings: which of a cell's two
colours is ink, the bitmap of a cell whose ink equals its paper, the ink
of a clear cell and the paper of a full one when they do not flash, the
bright bit where all a cell shows is black, the flash bit where ink
equals paper. pack searches them for the one whose stream is shortest,
measured with the encoder itself, and keeps the screen as it is when
nothing is shorter (--as-is: no search). The stream holds a screen that
shows exactly the input's picture in both flash phases: every stream is
decoded again and compared before it is written. --keep-screen also
writes that screen as NAME.packed.scr (a +3DOS header kept), so that
screen and stream match. --order rcs stores the bitmap column by column
in each third, which compresses better and needs a decoder that knows
that order. One line per screen on standard output (standard error when
the stream goes there): the name, 6912 -> the stream's bytes, their share
of 6912, and how many cells were re-encoded.)",
        .check = checkPack,
        .run = runPack,
    },
    {
        .name = "unpack",
        .summary = "decode ZX0 streams back into screen files",
        .synopsis = "FILE... [-o OUT | -d DIR] [--order linear|rcs] [--classic]",
        .reads = "zx0",
        .operands = -1,
        .operandsNeeded = "at least one FILE",
        .readOperands = nullptr,
        .destination = Destination::OutputOrFolder,
        .options = UnpackOptionNames,
        .help = R"(Decode each ZX0 stream back into a screen file, NAME.scr in DIR or the
current folder, NAME being FILE's name without its folder and its last
extension (-o names it when there is one FILE), taking --order and
--classic as pack does. A stream that is damaged (cut short, copying from
before its start, with bytes after its end) or that does not hold exactly
6912 bytes gives no file.)",
        .check = nullptr,
        .run = runUnpack,
    },
};

}  // namespace

// A span over the static array, valid for the whole run, with the rows in their declared order.
std::span<const CommandSpec> commandTable() {
    return Commands;
}

// A span over the static option rows, in their declared order.
std::span<const OptionSpec> optionTable() {
    return Options;
}

// A linear, case-sensitive search for an exact name: "PNG" or "pn" gives nullptr, which
// readCommand reports as an unknown command.
const CommandSpec* findCommand(std::string_view name) {
    for (const CommandSpec& command : Commands) {
        if (command.name == name) {
            return &command;
        }
    }
    return nullptr;
}

// An exact match on the whole name, so a joined value must be split off first, as splitJoinedValue
// does; nullptr for a name not in the table.
const OptionSpec* findOption(std::string_view name) {
    for (const OptionSpec& option : Options) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

std::vector<const OptionSpec*> optionsOf(const CommandSpec& command) {
    // Builds the options a command takes: the destination options its kind allows, then its own
    // names. For png that gives -o and -d followed by the six png options, eight in all. For info
    // the list is empty.
    std::vector<std::string_view> names;
    // These sets match what readDestination checks: OutputFolderOrInPlace allows all three, Folder
    // only -d, Output only -o, None nothing.
    switch (command.destination) {
        case Destination::OutputFolderOrInPlace:
            names = {"-o", "-d", "--in-place"};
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
    // Destination options come first, then the command's own, in the order its list gives.
    names.insert(names.end(), command.options.begin(), command.options.end());
    std::vector<const OptionSpec*> options;
    for (const std::string_view name : names) {
        // The pointers are the table's own rows, which is what lets takes() compare addresses.
        options.push_back(findOption(name));
    }
    return options;
}
