#include "files/picture_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "files/picture_library.h"
#include "screen/layout.h"

namespace {

constexpr std::array<std::string_view, 3> GeometryNames = {"fit", "fill", "stretch"};
constexpr std::array<Geometry, 3> Geometries = {Geometry::Fit, Geometry::Fill, Geometry::Stretch};

// libvips' readers that this program accepts, and the format each reads.
struct Reader {
    std::string_view className;
    std::string_view format;
};
constexpr Reader Readers[] = {
    {"VipsForeignLoadPngBuffer", "PNG"},   {"VipsForeignLoadJpegBuffer", "JPEG"},
    {"VipsForeignLoadNsgifBuffer", "GIF"}, {"VipsForeignLoadGifBuffer", "GIF"},
    {"VipsForeignLoadWebpBuffer", "WebP"}, {"VipsForeignLoadTiffBuffer", "TIFF"},
    {"VipsForeignLoadMagickBuffer", "BMP"}, {"VipsForeignLoadMagick6Buffer", "BMP"},
    {"VipsForeignLoadMagick7Buffer", "BMP"}};

constexpr std::string_view NotAPicture = "not a PNG, JPEG, GIF, BMP, WebP or TIFF picture";

// 100000000 as "100 million", other counts in digits.
std::string countOf(std::uint64_t count) {
    return count % 1'000'000 == 0 ? std::to_string(count / 1'000'000) + " million"
                                  : std::to_string(count);
}

bool startsAsBmp(const std::uint8_t* data, std::size_t size) {
    return size >= 2 && data[0] == 'B' && data[1] == 'M';
}

// An image of libvips, released when it goes.
class Image {
  public:
    explicit Image(const PictureLibrary& library, VipsImage* image = nullptr)
        : library_(library), image_(image) {}
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    ~Image() { reset(nullptr); }

    VipsImage* get() const { return image_; }
    // Where an operation writes its result; the old image is released.
    VipsImage** out() {
        reset(nullptr);
        return &image_;
    }
    void reset(VipsImage* image) {
        if (image_ != nullptr) {
            library_.unreference(image_);
        }
        image_ = image;
    }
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

int rounded(double value, int least, int most) {
    return std::clamp(static_cast<int>(std::lround(value)), least, most);
}

Placement placementOf(int width, int height, Geometry geometry) {
    Placement p{0, 0, width, height, 0, 0, ScreenWidth, ScreenHeight};
    const double across = static_cast<double>(ScreenWidth) / width;
    const double down = static_cast<double>(ScreenHeight) / height;
    if (geometry == Geometry::Fit) {
        const double scale = std::min(across, down);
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

// Full scale of an alpha band of this format.
double alphaScale(VipsBandFormat format) {
    switch (format) {
        case VIPS_FORMAT_UCHAR:
        case VIPS_FORMAT_CHAR:
            return 255.0;
        case VIPS_FORMAT_USHORT:
        case VIPS_FORMAT_SHORT:
            return 65535.0;
        default:
            return 1.0;
    }
}

class PictureScaler {
  public:
    explicit PictureScaler(const PictureLibrary& library) : vips_(library) {}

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
        if (startsAsBmp(data, size)) {
            std::string problem;
            if (!loadBmpReader(problem)) {
                return problem;
            }
        }
        const char* className = vips_.findLoadBuffer(data, size);
        takePictureLibraryError();
        const Reader* reader = nullptr;
        for (const Reader& candidate : Readers) {
            if (className != nullptr && candidate.className == className) {
                reader = &candidate;
            }
        }
        // ImageMagick reads many formats; only BMP is taken from it.
        if (reader == nullptr || (reader->format == "BMP" && !startsAsBmp(data, size))) {
            return std::string(NotAPicture);
        }
        image.reset(vips_.imageFromBuffer(data, size, "", "fail_on", VIPS_FAIL_ON_ERROR, nullptr));
        if (image.get() == nullptr) {
            const std::string reason = takePictureLibraryError();
            return "not a readable " + std::string(reader->format) + " picture" +
                   ": " +
                   (reason.empty() ? std::string("its header cannot be read") : reason);
        }
        const int width = vips_.width(image.get());
        const int height = vips_.height(image.get());
        if (width <= 0 || height <= 0) {
            return "a picture of no pixels";
        }
        const std::uint64_t pixels = static_cast<std::uint64_t>(width) * height;
        if (pixels > largestPixels) {
            return "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels, more than the " + countOf(largestPixels) + " that are read";
        }
        return {};
    }

    std::string scale(Image& image, Geometry geometry, ScaledPicture& picture) {
        Image step(vips_);
        if (vips_.autorotate(image.get(), step.out(), nullptr) != 0) {
            return failure();
        }
        image.swap(step);
        picture.width = vips_.width(image.get());
        picture.height = vips_.height(image.get());
        const Placement place = placementOf(picture.width, picture.height, geometry);
        if (vips_.extractArea(image.get(), step.out(), place.cropLeft, place.cropTop,
                              place.cropWidth, place.cropHeight, nullptr) != 0) {
            return failure();
        }
        image.swap(step);
        if (!linearOverBlack(image)) {
            return failure();
        }
        if (vips_.resize(image.get(), step.out(),
                         static_cast<double>(place.width) / place.cropWidth, "vscale",
                         static_cast<double>(place.height) / place.cropHeight, "kernel",
                         VIPS_KERNEL_LANCZOS3, nullptr) != 0) {
            return failure();
        }
        image.swap(step);
        // Rounding may leave the scaled picture a pixel larger than its place.
        if (vips_.extractArea(image.get(), step.out(), 0, 0,
                              std::min(place.width, vips_.width(image.get())),
                              std::min(place.height, vips_.height(image.get())), nullptr) != 0 ||
            vips_.embed(step.get(), image.out(), place.left, place.top, ScreenWidth, ScreenHeight,
                        "extend", VIPS_EXTEND_BLACK, nullptr) != 0) {
            return failure();
        }
        return copyPixels(image, picture);
    }

    // The picture's colours in linear light as floats, times the opacity
    // where there is an alpha band.
    bool linearOverBlack(Image& image) {
        Image colour(vips_);
        Image alpha(vips_);
        const int bands = vips_.bands(image.get());
        if (vips_.hasAlpha(image.get())) {
            const double full = alphaScale(vips_.format(image.get()));
            Image band(vips_);
            if (vips_.extractBand(image.get(), band.out(), bands - 1, nullptr) != 0 ||
                vips_.linear1(band.get(), alpha.out(), 1.0 / full, 0.0, nullptr) != 0 ||
                vips_.extractBand(image.get(), colour.out(), 0, "n", bands - 1, nullptr) != 0) {
                return false;
            }
        } else {
            colour.swap(image);
        }
        Image linear(vips_);
        if (vips_.colourspace(colour.get(), linear.out(), VIPS_INTERPRETATION_scRGB, nullptr) !=
            0) {
            return false;
        }
        if (alpha.get() != nullptr) {
            return vips_.multiply(linear.get(), alpha.get(), image.out(), nullptr) == 0;
        }
        image.swap(linear);
        return true;
    }

    std::string copyPixels(Image& image, ScaledPicture& picture) {
        Image floats(vips_);
        if (vips_.cast(image.get(), floats.out(), VIPS_FORMAT_FLOAT, nullptr) != 0) {
            return failure();
        }
        std::size_t size = 0;
        void* memory = vips_.writeToMemory(floats.get(), &size);
        if (memory == nullptr) {
            return failure();
        }
        const std::size_t pixels = std::size_t{ScreenWidth} * ScreenHeight;
        const int bands = vips_.bands(floats.get());
        if (bands != 3 || size != pixels * 3 * sizeof(float)) {
            vips_.free(memory);
            return "the picture's colours are not red, green and blue";
        }
        picture.pixels.resize(pixels);
        const auto* values = static_cast<const float*>(memory);
        for (std::size_t i = 0; i < pixels; ++i) {
            picture.pixels[i] = {std::clamp(values[3 * i], 0.0f, 1.0f),
                                 std::clamp(values[3 * i + 1], 0.0f, 1.0f),
                                 std::clamp(values[3 * i + 2], 0.0f, 1.0f)};
        }
        vips_.free(memory);
        return {};
    }

    static std::string failure() {
        const std::string reason = takePictureLibraryError();
        return "the picture cannot be read: " + (reason.empty() ? std::string("libvips failed") : reason);
    }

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

std::span<const std::string_view> geometryNames() {
    return GeometryNames;
}

ScaledPicture readScaledPicture(const std::uint8_t* data, std::size_t size, Geometry geometry,
                                std::uint64_t largestPixels) {
    ScaledPicture picture;
    const PictureLibrary* library = pictureLibrary(picture.problem);
    if (library == nullptr) {
        return picture;
    }
    return PictureScaler(*library).read(data, size, geometry, largestPixels);
}
