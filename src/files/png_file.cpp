#include "files/png_file.h"

#include <libdeflate.h>
#include <png.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <unordered_map>

namespace {

// libpng hands the encoded bytes over in pieces; they are appended here.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    try {
        out->insert(out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

void flushNothing(png_structp /*png*/) {}

// libdeflate's levels. Level 7, the quick one: on the real screens the
// files are 8% larger than at level 10 (180,428 bytes for 77 screens at
// scale 1; SkoolKit's hold 176,907) in a seventh of the time, about
// 0.3 ms a screen, which keeps a single png quicker than it was before it
// compressed at all well. Level 12, the smallest, parses near-optimally in
// several passes: 163,183 bytes, about 5 ms a screen.
int levelOf(PngCompression compression) {
    return compression == PngCompression::Smallest ? 12 : 7;
}

constexpr int LargestPaletteSize = 256;

// The image data of a PNG file, compressed as one zlib stream; empty when it
// cannot be made.
std::vector<std::uint8_t> compressed(const std::vector<std::uint8_t>& rows,
                                     PngCompression compression) {
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(levelOf(compression));
    if (compressor == nullptr) {
        return {};
    }
    // Room for the worst case, of which only what is written is touched.
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor, rows.size());
    const auto room = std::make_unique_for_overwrite<std::uint8_t[]>(bound);
    const std::size_t size =
        libdeflate_zlib_compress(compressor, rows.data(), rows.size(), room.get(), bound);
    libdeflate_free_compressor(compressor);
    return {room.get(), room.get() + size};
}

// The smallest bit depth that holds an index of every colour.
int bitDepthFor(std::size_t colours) {
    return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
}

// The rows of indices packed at the bit depth (the first pixel in the top
// bits of a byte), each behind filter byte 0, "none". Only a row's last byte
// may be part empty; its spare bits are 0.
template <int Depth>
void packRows(const IndexedImage& image, std::size_t rowBytes, std::uint8_t* out) {
    constexpr std::size_t PerByte = 8 / Depth;
    const auto width = static_cast<std::size_t>(image.width);
    const std::size_t wholeBytes = width / PerByte;
    const std::uint8_t* indices = image.indices.data();
    for (int y = 0; y < image.height; ++y, indices += width) {
        *out++ = 0;
        for (std::size_t byte = 0; byte < wholeBytes; ++byte) {
            unsigned int packed = 0;
            for (std::size_t k = 0; k < PerByte; ++k) {
                packed = (packed << Depth) | indices[byte * PerByte + k];
            }
            *out++ = static_cast<std::uint8_t>(packed);
        }
        if (wholeBytes < rowBytes) {
            unsigned int packed = 0;
            for (std::size_t k = 0, x = wholeBytes * PerByte; k < PerByte; ++k, ++x) {
                packed = (packed << Depth) | (x < width ? indices[x] : 0u);
            }
            *out++ = static_cast<std::uint8_t>(packed);
        }
    }
}

std::vector<std::uint8_t> packedRows(const IndexedImage& image, int depth) {
    const std::size_t width = static_cast<std::size_t>(image.width);
    const std::size_t rowBytes = (width * static_cast<std::size_t>(depth) + 7) / 8;
    std::vector<std::uint8_t> rows((rowBytes + 1) * static_cast<std::size_t>(image.height));
    switch (depth) {
        case 1:
            packRows<1>(image, rowBytes, rows.data());
            break;
        case 2:
            packRows<2>(image, rowBytes, rows.data());
            break;
        case 4:
            packRows<4>(image, rowBytes, rows.data());
            break;
        default:
            packRows<8>(image, rowBytes, rows.data());
            break;
    }
    return rows;
}

// RGB rows, each behind filter byte 0.
std::vector<std::uint8_t> rgbRows(const RgbImage& image) {
    const std::size_t rowBytes = std::size_t{3} * static_cast<std::size_t>(image.width);
    std::vector<std::uint8_t> rows;
    rows.reserve((rowBytes + 1) * static_cast<std::size_t>(image.height));
    for (std::size_t y = 0; y < static_cast<std::size_t>(image.height); ++y) {
        rows.push_back(0);
        rows.insert(rows.end(), image.bytes.begin() + static_cast<std::ptrdiff_t>(y * rowBytes),
                    image.bytes.begin() + static_cast<std::ptrdiff_t>((y + 1) * rowBytes));
    }
    return rows;
}

// What a PNG file is made of besides its chunks' framing.
struct PngParts {
    int width;
    int height;
    int bitDepth;
    int colourType;
    const std::vector<std::uint8_t>* palette;  // RGB triples; null for none
    const std::vector<std::uint8_t>* imageData;
};

// libpng writes the signature, the header and the palette, then the image
// data as one IDAT chunk and the IEND chunk. It reports a failure by a long
// jump back to the setjmp() here: no object with a destructor may be created
// between the two, so everything with one lives in the caller.
bool writeParts(const PngParts& parts, std::vector<std::uint8_t>& out,
                std::vector<png_color>& colours) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(parts.width),
                 static_cast<png_uint_32>(parts.height), parts.bitDepth, parts.colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (parts.palette != nullptr) {
        png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    }
    png_write_info(png, info);
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), parts.imageData->data(),
                    parts.imageData->size());
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::vector<std::uint8_t> pngOf(const PngParts& parts) {
    if (parts.imageData->empty()) {
        return {};
    }
    std::vector<png_color> colours;
    if (parts.palette != nullptr) {
        for (std::size_t i = 0; i + 2 < parts.palette->size(); i += 3) {
            colours.push_back(
                {(*parts.palette)[i], (*parts.palette)[i + 1], (*parts.palette)[i + 2]});
        }
    }
    std::vector<std::uint8_t> out;
    if (!writeParts(parts, out, colours)) {
        return {};
    }
    return out;
}

// The highest of the indices, 0 for none: 32 at a time in a vector (two
// SSE registers on any x86-64), so that a large picture costs microseconds.
std::uint8_t highestIndex(const std::vector<std::uint8_t>& indices) {
    using Bytes = std::uint8_t __attribute__((vector_size(32)));
    Bytes highest{};
    std::size_t at = 0;
    for (; at + sizeof(Bytes) <= indices.size(); at += sizeof(Bytes)) {
        Bytes block;
        std::memcpy(&block, indices.data() + at, sizeof block);
        highest = highest > block ? highest : block;
    }
    std::uint8_t result = 0;
    for (std::size_t lane = 0; lane < sizeof(Bytes); ++lane) {
        result = std::max(result, highest[lane]);
    }
    for (; at < indices.size(); ++at) {
        result = std::max(result, indices[at]);
    }
    return result;
}

bool consistent(const IndexedImage& image) {
    const std::size_t colours = image.palette.size() / 3;
    if (image.width < 1 || image.height < 1 || image.palette.size() % 3 != 0 || colours < 1 ||
        colours > LargestPaletteSize ||
        image.indices.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        return false;
    }
    return highestIndex(image.indices) < colours;
}

// The image's colours in the order they first appear and each pixel's index
// among them; none when it has more than 256 colours.
std::optional<IndexedImage> indexed(const RgbImage& image) {
    IndexedImage result{image.width, image.height, {}, {}};
    result.indices.reserve(image.bytes.size() / 3);
    std::unordered_map<std::uint32_t, std::uint8_t> indexOf;
    for (std::size_t i = 0; i + 2 < image.bytes.size(); i += 3) {
        const std::uint32_t colour = (std::uint32_t{image.bytes[i]} << 16) |
                                     (std::uint32_t{image.bytes[i + 1]} << 8) | image.bytes[i + 2];
        auto found = indexOf.find(colour);
        if (found == indexOf.end()) {
            if (indexOf.size() == LargestPaletteSize) {
                return std::nullopt;
            }
            found = indexOf.emplace(colour, static_cast<std::uint8_t>(indexOf.size())).first;
            result.palette.insert(result.palette.end(),
                                  {image.bytes[i], image.bytes[i + 1], image.bytes[i + 2]});
        }
        result.indices.push_back(found->second);
    }
    return result;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const IndexedImage& image, PngCompression compression) {
    if (!consistent(image)) {
        return {};
    }
    const int depth = bitDepthFor(image.palette.size() / 3);
    const std::vector<std::uint8_t> data = compressed(packedRows(image, depth), compression);
    return pngOf({image.width, image.height, depth, PNG_COLOR_TYPE_PALETTE, &image.palette, &data});
}

std::vector<std::uint8_t> encodePng(const RgbImage& image, PngCompression compression) {
    if (image.width < 1 || image.height < 1 ||
        image.bytes.size() != std::size_t{3} * static_cast<std::size_t>(image.width) *
                                  static_cast<std::size_t>(image.height)) {
        return {};
    }
    if (const std::optional<IndexedImage> fewColours = indexed(image)) {
        return encodePng(*fewColours, compression);
    }
    const std::vector<std::uint8_t> data = compressed(rgbRows(image), compression);
    return pngOf({image.width, image.height, 8, PNG_COLOR_TYPE_RGB, nullptr, &data});
}

namespace {

constexpr std::size_t SignatureSize = 8;

// The decoding in progress, reached from libpng's callbacks: plain data and
// pointers, since libpng's long jumps cross the callbacks.
struct Progress {
    const PngSizeCheck* checkSize;
    const PngPixelSink* sink;
    // Set by the header's callback.
    bool headerRead;
    int width;
    int height;
    bool interlaced;
    // A row narrowed to 8-bit RGBA for the sink; sized once the size is checked.
    std::vector<std::uint8_t>* rgba;
    int rowsExpected;
    int rowsDelivered;
    // The sink asked for no more rows.
    bool stopped;
    // The size check's reason, when it refused the picture.
    std::string* refusal;
    // libpng's first error message.
    char message[256];
};

void keepError(png_structp png, png_const_charp message) {
    auto* progress = static_cast<Progress*>(png_get_error_ptr(png));
    if (progress->message[0] == '\0') {
        std::snprintf(progress->message, sizeof progress->message, "%s", message);
    }
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// libpng's read and info structures, destroyed with their owner.
class PngReader {
  public:
    explicit PngReader(Progress& progress) {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &progress, keepError, ignoreWarning);
        if (png_ != nullptr) {
            info_ = png_create_info_struct(png_);
        }
    }
    ~PngReader() { png_destroy_read_struct(&png_, &info_, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool ready() const { return png_ != nullptr && info_ != nullptr; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

  private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

int sample16(const png_byte* sample) {
    return (sample[0] << 8) | sample[1];
}

// 16-bit RGBA, big-endian as libpng gives it, to 8-bit RGBA: colour rounded,
// alpha rounded down so that only 65535 gives 255.
void narrow(const png_byte* wide, int count, std::uint8_t* rgba) {
    const std::size_t samples = std::size_t{4} * static_cast<std::size_t>(count);
    for (std::size_t i = 0; i < samples; ++i) {
        const int value = sample16(wide + 2 * i);
        const bool alpha = i % 4 == 3;
        rgba[i] =
            static_cast<std::uint8_t>(alpha ? value * 255 / 65535 : (value * 255 + 32767) / 65535);
    }
}

struct Pass {
    int firstRow;
    int rowStep;
    int firstColumn;
    int columnStep;
};

Pass passOf(bool interlaced, int pass) {
    if (!interlaced) {
        return Pass{0, 1, 0, 1};
    }
    return Pass{PNG_PASS_START_ROW(pass), 1 << PNG_PASS_ROW_SHIFT(pass), PNG_PASS_START_COL(pass),
                1 << PNG_PASS_COL_SHIFT(pass)};
}

// 0 when the pass holds no pixel: libpng skips such a pass.
int passCount(int size, int first, int step) {
    return size > first ? (size - first + step - 1) / step : 0;
}

// The rows a picture holds: its height, or the rows of each pass of an
// interlaced picture that has pixels (libpng skips a pass without).
int rowsOf(const Progress& progress) {
    if (!progress.interlaced) {
        return progress.height;
    }
    int rows = 0;
    for (int pass = 0; pass < PNG_INTERLACE_ADAM7_PASSES; ++pass) {
        const Pass p = passOf(true, pass);
        if (passCount(progress.width, p.firstColumn, p.columnStep) > 0) {
            rows += passCount(progress.height, p.firstRow, p.rowStep);
        }
    }
    return rows;
}

// The header is read: the size is checked, and every picture becomes 16-bit
// RGBA, which holds every sample exactly. Only the chunks that make the
// pixels were read.
void headerRead(png_structp png, png_infop info) {
    auto* progress = static_cast<Progress*>(png_get_progressive_ptr(png));
    progress->width = static_cast<int>(png_get_image_width(png, info));
    progress->height = static_cast<int>(png_get_image_height(png, info));
    progress->interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    *progress->refusal = (*progress->checkSize)(progress->width, progress->height);
    if (!progress->refusal->empty()) {
        png_error(png, "refused");
    }
    png_set_expand_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_channels(png, info) != 4 || png_get_bit_depth(png, info) != 16) {
        png_error(png, "unexpected sample format");
    }
    try {
        progress->rgba->resize(static_cast<std::size_t>(progress->width) * 4);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
    progress->rowsExpected = rowsOf(*progress);
    progress->headerRead = true;
}

// A row of the picture, or of a pass of an interlaced one (the pass's pixels
// only, as interlace handling is off): `number` counts the rows of its pass.
void rowRead(png_structp png, png_bytep row, png_uint_32 number, int pass) {
    auto* progress = static_cast<Progress*>(png_get_progressive_ptr(png));
    if (row == nullptr || progress->stopped) {
        return;
    }
    const Pass p = passOf(progress->interlaced, pass);
    const int columns = passCount(progress->width, p.firstColumn, p.columnStep);
    narrow(row, columns, progress->rgba->data());
    const PngPixelRun run{p.firstRow + static_cast<int>(number) * p.rowStep, p.firstColumn,
                          p.columnStep, columns, progress->rgba->data()};
    ++progress->rowsDelivered;
    progress->stopped = !(*progress->sink)(run);
}

// libpng's progressive reader is given the whole file at once. Once it has
// the picture's last row it inflates no more image data: compressed data
// after the rows, however much it would inflate to, is skipped.
bool processFile(png_structp png, png_infop info, const std::uint8_t* data, std::size_t size) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_progressive_read_fn(png, png_get_error_ptr(png), headerRead, rowRead, nullptr);
    png_process_data(png, info, const_cast<png_bytep>(data), size);
    return true;
}

std::string damaged(const char* message) {
    return std::string("damaged PNG picture: ") + (message[0] != '\0' ? message : "libpng failed");
}

}  // namespace

std::string decodePng(const std::uint8_t* data, std::size_t size, const PngSizeCheck& checkSize,
                      const PngPixelSink& sink) {
    if (size < SignatureSize || png_sig_cmp(data, 0, SignatureSize) != 0) {
        return "not a PNG picture";
    }
    std::vector<std::uint8_t> rgba;
    std::string refusal;
    Progress progress{&checkSize, &sink, false, 0, 0, false, &rgba, 0, 0, false, &refusal, {}};
    PngReader reader(progress);
    if (!reader.ready()) {
        return "the picture cannot be decoded: out of memory";
    }
    if (!processFile(reader.png(), reader.info(), data, size)) {
        return refusal.empty() ? damaged(progress.message) : refusal;
    }
    if (!progress.stopped &&
        (!progress.headerRead || progress.rowsDelivered < progress.rowsExpected)) {
        return damaged("the file ends early");
    }
    return {};
}
