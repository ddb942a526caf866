/*
 * Turns a picture file held in memory into the screen-sized ScaledPicture. readScaledPicture
 * fetches the lazily loaded libvips table and hands the bytes to PictureScaler. Its open()
 * identifies the format from the loader class libvips picks, reads the header and refuses empty or
 * oversized pictures. Its scale() then turns the picture as its orientation says, crops it for
 * fill, converts it to 8- or 16-bit sRGB and copies out the samples. It then resamples them in
 * linear light with this program's own code and lays them on a black screen. Image owns each
 * intermediate VipsImage, so that an early return releases it.
 */
#include "files/picture_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "files/picture_library.h"
#include "files/picture_resampling.h"
#include "screen/layout.h"

namespace {

// The two arrays are parallel: a name's index selects the geometry at the same index, so they must
// be kept in the same order.
constexpr std::array<std::string_view, 3> GeometryNames = {"fit", "fill", "stretch"};
constexpr std::array<Geometry, 3> Geometries = {Geometry::Fit, Geometry::Fill, Geometry::Stretch};

// libvips' readers that this program accepts, and the format each reads.
struct Reader {
    std::string_view className;
    std::string_view format;
};
// One format can have several loader classes (two for GIF, three for the ImageMagick variants), so
// each class libvips may choose is mapped to its format; a class not listed here is refused.
constexpr Reader Readers[] = {
    {"VipsForeignLoadPngBuffer", "PNG"},    {"VipsForeignLoadJpegBuffer", "JPEG"},
    {"VipsForeignLoadNsgifBuffer", "GIF"},  {"VipsForeignLoadGifBuffer", "GIF"},
    {"VipsForeignLoadWebpBuffer", "WebP"},  {"VipsForeignLoadTiffBuffer", "TIFF"},
    {"VipsForeignLoadMagickBuffer", "BMP"}, {"VipsForeignLoadMagick6Buffer", "BMP"},
    {"VipsForeignLoadMagick7Buffer", "BMP"}};

constexpr std::string_view NotAPicture = "not a PNG, JPEG, GIF, BMP, WebP or TIFF picture";

// 100000000 as "100 million", other counts in digits.
std::string countOf(std::uint64_t count) {
    // For example, 100000000 gives "100 million", while 2500000 is not a whole number of millions
    // and gives "2500000".
    return count % 1'000'000 == 0 ? std::to_string(count / 1'000'000) + " million"
                                  : std::to_string(count);
}

// A BMP file begins with the two bytes "BM"; the test decides whether to load the BMP module, and
// whether an ImageMagick loader's choice is accepted.
bool startsAsBmp(const std::uint8_t* data, std::size_t size) {
    return size >= 2 && data[0] == 'B' && data[1] == 'M';
}

// An image of libvips, released when it goes.
class Image {
  public:
    // Keeps a reference to the function table, which must outlive the image; copying is deleted so
    // that each image is unreferenced exactly once.
    explicit Image(const PictureLibrary& library, VipsImage* image = nullptr)
        : library_(library), image_(image) {}
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    ~Image() { reset(nullptr); }

    VipsImage* get() const { return image_; }
    // Where an operation writes its result; the old image is released.
    VipsImage** out() {
        // Releasing first means that a libvips operation writing through the returned pointer
        // never leaks the image held before.
        reset(nullptr);
        return &image_;
    }
    void reset(VipsImage* image) {
        if (image_ != nullptr) {
            library_.unreference(image_);
        }
        image_ = image;
    }
    // Only the image pointers are exchanged; both objects must use the same library.
    void swap(Image& other) { std::swap(image_, other.image_); }

  private:
    const PictureLibrary& library_;
    VipsImage* image_;
};

// The part of the picture that is scaled and where it goes on the screen.
struct Placement {
    int cropLeft = 0;
    int cropTop = 0;
    int cropWidth = 0;
    int cropHeight = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// For example, 256.4 rounds to 256, and 0.3 rounds to 0 and is then raised to the lower limit of
// 1.
int rounded(double value, int least, int most) {
    return std::clamp(static_cast<int>(std::lround(value)), least, most);
}

// On a 256 x 192 screen a 1000 x 500 picture gives across 0.256 and down 0.384. Fit scales by
// 0.256 to 256 x 128 at top 32. Fill scales by 0.384 and crops 667 x 500 from left 166. Stretch
// keeps the whole picture and the whole screen.
Placement placementOf(int width, int height, Geometry geometry) {
    // These starting values are the stretch case: the whole picture scaled to the whole screen.
    Placement p{0, 0, width, height, 0, 0, ScreenWidth, ScreenHeight};
    const double across = static_cast<double>(ScreenWidth) / width;
    const double down = static_cast<double>(ScreenHeight) / height;
    if (geometry == Geometry::Fit) {
        const double scale = std::min(across, down);
        // The lower limit of 1 keeps a very thin picture at least one pixel across.
        p.width = rounded(width * scale, 1, ScreenWidth);
        p.height = rounded(height * scale, 1, ScreenHeight);
        p.left = (ScreenWidth - p.width) / 2;
        p.top = (ScreenHeight - p.height) / 2;
    } else if (geometry == Geometry::Fill) {
        const double scale = std::max(across, down);
        p.cropWidth = rounded(ScreenWidth / scale, 1, width);
        p.cropHeight = rounded(ScreenHeight / scale, 1, height);
        p.cropLeft = (width - p.cropWidth) / 2;
        p.cropTop = (height - p.cropHeight) / 2;
    }
    return p;
}

class PictureScaler {
  public:
    explicit PictureScaler(const PictureLibrary& library) : vips_(library) {}

    // Any problem clears the pixels, so a refused picture has none; width and height may already
    // be set when a failure comes after the rotation.
    ScaledPicture read(const std::uint8_t* data, std::size_t size, Geometry geometry,
                       std::uint64_t largestPixels) {
        ScaledPicture picture;
        Image image(vips_);
        picture.problem = open(data, size, largestPixels, image);
        if (picture.problem.empty()) {
            picture.problem = scale(image, geometry, picture);
        }
        if (!picture.problem.empty()) {
            picture.pixels.clear();
        }
        return picture;
    }

  private:
    // The file's image, its header read, its pixels not yet decoded.
    std::string open(const std::uint8_t* data, std::size_t size, std::uint64_t largestPixels,
                     Image& image) {
        // The ImageMagick module is loaded before libvips is asked for a loader, so that its BMP
        // loader can be among those found.
        if (startsAsBmp(data, size)) {
            std::string problem;
            if (!loadBmpReader(problem)) {
                return problem;
            }
        }
        const char* className = vips_.findLoadBuffer(data, size);
        // Discards whatever findLoadBuffer left in the error buffer, so that a later failure's
        // message is the only one there.
        takePictureLibraryError();
        const Reader* reader = nullptr;
        for (const Reader& candidate : Readers) {
            // A null class name means that libvips found no loader; the class names are distinct,
            // so at most one entry matches.
            if (className != nullptr && candidate.className == className) {
                reader = &candidate;
            }
        }
        // ImageMagick reads many formats; only BMP is taken from it.
        if (reader == nullptr || (reader->format == "BMP" && !startsAsBmp(data, size))) {
            return std::string(NotAPicture);
        }
        // fail_on set to error makes a decoding error fail the read, instead of giving a partly
        // decoded image.
        image.reset(vips_.imageFromBuffer(data, size, "", "fail_on", VIPS_FAIL_ON_ERROR, nullptr));
        if (image.get() == nullptr) {
            const std::string reason = takePictureLibraryError();
            return "not a readable " + std::string(reader->format) + " picture" + ": " +
                   (reason.empty() ? std::string("its header cannot be read") : reason);
        }
        const int width = vips_.width(image.get());
        const int height = vips_.height(image.get());
        if (width <= 0 || height <= 0) {
            return "a picture of no pixels";
        }
        // The product is taken in 64 bits, since two large int dimensions could overflow an int.
        const std::uint64_t pixels = static_cast<std::uint64_t>(width) * height;
        // For example, with the default limit a 12000 x 9000 picture (108 million pixels) is
        // refused before its pixels are decoded.
        if (pixels > largestPixels) {
            return "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels, more than the " + countOf(largestPixels) + " that are read";
        }
        return {};
    }

    std::string scale(Image& image, Geometry geometry, ScaledPicture& picture) {
        Image step(vips_);
        // Each operation writes into step, which then swaps into image; the previous stage is
        // released the next time step.out() is called, or when step goes.
        if (vips_.autorotate(image.get(), step.out(), nullptr) != 0) {
            return failure();
        }
        image.swap(step);
        // The size is taken after the rotation, so a picture turned a quarter turn reports its
        // turned size.
        picture.width = vips_.width(image.get());
        picture.height = vips_.height(image.get());
        const Placement place = placementOf(picture.width, picture.height, geometry);
        // For fit and stretch the crop is the whole picture.
        if (vips_.extractArea(image.get(), step.out(), place.cropLeft, place.cropTop,
                              place.cropWidth, place.cropHeight, nullptr) != 0) {
            return failure();
        }
        image.swap(step);
        // sRGB samples, 16 bits where the picture has more than 8.
        const bool eightBit = vips_.format(image.get()) == VIPS_FORMAT_UCHAR;
        // colourspace reads image and writes into step, then cast reads step and writes into
        // image; image.out() releases the cropped image only after colourspace has used it.
        if (vips_.colourspace(image.get(), step.out(),
                              eightBit ? VIPS_INTERPRETATION_sRGB : VIPS_INTERPRETATION_RGB16,
                              nullptr) != 0 ||
            vips_.cast(step.get(), image.out(), eightBit ? VIPS_FORMAT_UCHAR : VIPS_FORMAT_USHORT,
                       nullptr) != 0) {
            return failure();
        }
        const int bands = vips_.bands(image.get());
        const bool alpha = vips_.hasAlpha(image.get()) != 0;
        // Checked after the conversion; a picture that still has fewer than three bands cannot
        // give red, green and blue.
        if (bands < 3) {
            return "the picture's colours are not red, green and blue";
        }
        std::size_t size = 0;
        // Copies the cropped, converted image into one buffer of `size` bytes, which is freed with
        // g_free once it has been scaled.
        void* memory = vips_.writeToMemory(image.get(), &size);
        if (memory == nullptr) {
            return failure();
        }
        const LinearImage scaled = scaledSamples(memory, bands, alpha, eightBit, place);
        vips_.free(memory);
        placeOnScreen(scaled, place, picture);
        return {};
    }

    // The samples in linear light at their place's size.
    static LinearImage scaledSamples(const void* memory, int bands, bool alpha, bool eightBit,
                                     const Placement& place) {
        // Only red, green, blue and the alpha band are kept.
        const std::size_t pixels = static_cast<std::size_t>(place.cropWidth) * place.cropHeight;
        const int channels = alpha ? 4 : 3;
        std::vector<std::uint8_t> bytes;
        std::vector<std::uint16_t> words;
        const auto pick = [&](const auto* samples, auto& kept) {
            // When the band count already matches, the samples are used in place. Otherwise the
            // first three bands are copied and the last band is taken as alpha: with 5 bands and
            // alpha, bands 0, 1, 2 and 4 are kept.
            if (bands == channels) {
                return samples;
            }
            kept.resize(pixels * channels);
            for (std::size_t i = 0; i < pixels; ++i) {
                for (int c = 0; c < 3; ++c) {
                    kept[i * channels + c] = samples[i * bands + c];
                }
                if (alpha) {
                    kept[i * channels + 3] = samples[i * bands + bands - 1];
                }
            }
            // The copy is returned as a pointer of the same type as `samples`, so both branches of
            // the lambda agree.
            return static_cast<const decltype(samples)>(kept.data());
        };
        SrgbSamples samples{place.cropWidth, place.cropHeight, channels, nullptr, nullptr};
        if (eightBit) {
            samples.bytes = pick(static_cast<const std::uint8_t*>(memory), bytes);
        } else {
            samples.words = pick(static_cast<const std::uint16_t*>(memory), words);
        }
        // A box average as far as leaves the filter at least twice the size.
        const int across = std::max(1, place.cropWidth / (2 * place.width));
        // For example, a crop 4000 wide shown 256 wide gives 4000 / 512 = 7, so the box shrink
        // leaves 572 columns for Lanczos; a crop 400 wide gives 0, which is raised to 1, so there
        // is no box shrink.
        const int down = std::max(1, place.cropHeight / (2 * place.height));
        return lanczosScaled(linearBoxShrunk(samples, across, down), place.width, place.height);
    }

    static void placeOnScreen(const LinearImage& scaled, const Placement& place,
                              ScaledPicture& picture) {
        // Every screen pixel starts black, so the margins of fit stay black; the scaled pixels are
        // then written at the offset given by left and top.
        picture.pixels.assign(std::size_t{ScreenWidth} * ScreenHeight, LinearRgb{});
        for (int y = 0; y < scaled.height; ++y) {
            for (int x = 0; x < scaled.width; ++x) {
                const LinearRgb& p = scaled.pixels[static_cast<std::size_t>(y) * scaled.width + x];
                // Lanczos weights can be negative, so a result can fall below 0 or rise above 1
                // next to a sharp edge.
                picture.pixels[static_cast<std::size_t>(place.top + y) * ScreenWidth + place.left +
                               x] = {std::clamp(p.red, 0.0f, 1.0f), std::clamp(p.green, 0.0f, 1.0f),
                                     std::clamp(p.blue, 0.0f, 1.0f)};
            }
        }
    }

    // Takes libvips' message for the failed call, and clears the buffer as it does so.
    static std::string failure() {
        const std::string reason = takePictureLibraryError();
        return "the picture cannot be read: " +
               (reason.empty() ? std::string("libvips failed") : reason);
    }

    // A reference to the table held in the static record of picture_library.cpp.
    const PictureLibrary& vips_;
};

}  // namespace

std::optional<Geometry> geometryNamed(std::string_view name) {
    for (std::size_t i = 0; i < GeometryNames.size(); ++i) {
        if (GeometryNames[i] == name) {
            return Geometries[i];
        }
    }
    return std::nullopt;
}

// The span views the static array, so it stays valid for the whole program.
std::span<const std::string_view> geometryNames() {
    return GeometryNames;
}

ScaledPicture readScaledPicture(const std::uint8_t* data, std::size_t size, Geometry geometry,
                                std::uint64_t largestPixels) {
    ScaledPicture picture;
    // The reason is written straight into the result, which is returned with no pixels when the
    // library is not usable.
    const PictureLibrary* library = pictureLibrary(picture.problem);
    if (library == nullptr) {
        return picture;
    }
    return PictureScaler(*library).read(data, size, geometry, largestPixels);
}
