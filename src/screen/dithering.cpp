/*
 * Turns a 256 x 192 picture in linear light into one palette slot per pixel, one cell at a time.
 * ditheredSlots runs a Ditherer over the cells row by row. For each cell, bestRatedPairs narrows
 * the legal pairs, and ditherCell dithers the cell with each of them into a scratch DitheredCell.
 * blurredCellError then scores each trial against the blurred picture, and keep commits the
 * winner. Committing writes the slots, updates shown_, which later scores read, and adds the error
 * the winner sent past the cell's edges to carried_, which later cells start from.
 */
#include "screen/dithering.h"

#include <algorithm>
#include <limits>
#include <span>

#include "screen/gaussian_blur.h"
#include "screen/layout.h"

namespace {

constexpr int Side = 8;
constexpr int CellPixels = Side * Side;
constexpr int Width = ScreenWidth;
constexpr int Height = ScreenHeight;

// Two palette slots of one brightness; equal for a one-colour cell.
struct Pair {
    int first = 0;
    int second = 0;
};

// The share of a pixel's error sent dx columns right and dy rows down; dx may be negative.
struct DiffusionWeight {
    int dx;
    int dy;
    float weight;
};

// The shares sum to 1, so all of a pixel's error is passed on.
constexpr DiffusionWeight FloydSteinbergWeights[] = {
    {1, 0, 7.0f / 16}, {-1, 1, 3.0f / 16}, {0, 1, 5.0f / 16}, {1, 1, 1.0f / 16}};
// Six shares of 1/8 sum to 3/4, so a quarter of each error is dropped.
constexpr DiffusionWeight AtkinsonWeights[] = {{1, 0, 1.0f / 8},  {2, 0, 1.0f / 8},
                                               {-1, 1, 1.0f / 8}, {0, 1, 1.0f / 8},
                                               {1, 1, 1.0f / 8},  {0, 2, 1.0f / 8}};

// Used as (value + 0.5) / 64, so the thresholds lie strictly between 0 and 1. A pixel halfway
// along its pair shows the second colour where the value is 31 or less, which is 4 pixels in every
// row, 32 of the 64.
constexpr int Bayer[Side][Side] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

// The error a cell's dithering works on: its own 8 x 8 pixels and what goes
// on from them, one column to the left, two to the right and two rows below.
constexpr int WindowLeft = 1;
// Columns -1..9 of the cell: Atkinson sends error two columns right, and both dithers send it one
// column left on the next row; rows 0..9 because Atkinson reaches two rows down.
constexpr int WindowColumns = WindowLeft + Side + 2;
constexpr int WindowRows = Side + 2;
using ErrorWindow = std::array<std::array<LinearRgb, WindowColumns>, WindowRows>;

// The carried error of the whole picture has the same margins.
constexpr int CarriedColumns = Width + WindowLeft + 2;
constexpr int CarriedRows = Height + 2;

struct DitheredCell {
    std::array<std::uint8_t, CellPixels> slots{};
    ErrorWindow carried{};
};

LinearRgb operator+(const LinearRgb& a, const LinearRgb& b) {
    return {a.red + b.red, a.green + b.green, a.blue + b.blue};
}
LinearRgb operator-(const LinearRgb& a, const LinearRgb& b) {
    return {a.red - b.red, a.green - b.green, a.blue - b.blue};
}
LinearRgb operator*(float factor, const LinearRgb& a) {
    return {factor * a.red, factor * a.green, factor * a.blue};
}
float dot(const LinearRgb& a, const LinearRgb& b) {
    return a.red * b.red + a.green * b.green + a.blue * b.blue;
}
LinearRgb clampedToUnit(const LinearRgb& a) {
    return {std::clamp(a.red, 0.0f, 1.0f), std::clamp(a.green, 0.0f, 1.0f),
            std::clamp(a.blue, 0.0f, 1.0f)};
}

// Every legal pair whose colours no earlier pair has.
std::vector<Pair> legalPairs(const PaletteColours& colours) {
    // Exact equality in linear light, so only slots with identical colours count as the same.
    const auto same = [&colours](int a, int b) {
        const LinearRgb difference = colours.linear[a] - colours.linear[b];
        return dot(difference, difference) == 0.0f;
    };
    std::vector<Pair> pairs;
    // Non-bright pairs come first, then bright; with j starting at i, one-colour pairs (i, i) are
    // included.
    for (int bright = 0; bright < 2; ++bright) {
        for (int i = 0; i < 8; ++i) {
            for (int j = i; j < 8; ++j) {
                const Pair pair{bright * 8 + i, bright * 8 + j};
                // A pair repeats an earlier one if its colours match in either order. For example,
                // slots 0 and 8 are both black in every palette of palettes.cpp, so bright (8, 8)
                // repeats (0, 0) and is dropped.
                const bool seen = std::any_of(pairs.begin(), pairs.end(), [&](const Pair& p) {
                    return (same(p.first, pair.first) && same(p.second, pair.second)) ||
                           (same(p.first, pair.second) && same(p.second, pair.first));
                });
                if (!seen) {
                    pairs.push_back(pair);
                }
            }
        }
    }
    return pairs;
}

// The CIELAB colours of one cell's pixels, row by row, one array a component.
struct CellColours {
    std::array<float, CellPixels> lightness{};
    std::array<float, CellPixels> a{};
    std::array<float, CellPixels> b{};

    // Pixel k is row k / 8, column k % 8 of cell (cx, cy) in the Width-wide picture; the doubles
    // are narrowed to float for ciede2000ManyFloat.
    void gather(const LabPicture& picture, int cx, int cy) {
        for (int k = 0; k < CellPixels; ++k) {
            const std::size_t at =
                static_cast<std::size_t>(cy * Side + k / Side) * Width + cx * Side + k % Side;
            lightness[k] = static_cast<float>(picture.lightness[at]);
            a[k] = static_cast<float>(picture.a[at]);
            b[k] = static_cast<float>(picture.b[at]);
        }
    }
    FloatLabColumns columns() const { return {lightness.data(), a.data(), b.data()}; }
};

class Ditherer {
  public:
    // carried_ starts at zero, and shown_ starts as the picture itself, so cells not yet done are
    // scored as their own colours.
    Ditherer(const std::vector<LinearRgb>& picture, const LabPicture& blurredPicture,
             const PaletteColours& colours, Dither dither)
        : picture_(picture),
          blurredPicture_(blurredPicture),
          colours_(colours),
          dither_(dither),
          pairs_(legalPairs(colours)),
          carried_(static_cast<std::size_t>(CarriedColumns) * CarriedRows),
          shown_(picture),
          slots_(picture.size()) {}

    std::vector<std::uint8_t> run() {
        // Error only moves right and down, so in this order each cell's incoming error is complete
        // when the cell is reached.
        for (int cy = 0; cy < CellRows; ++cy) {
            for (int cx = 0; cx < CellColumns; ++cx) {
                ditherBestPair(cx, cy);
            }
        }
        return slots_;
    }

  private:
    void ditherBestPair(int cx, int cy) {
        cellTarget_.gather(blurredPicture_, cx, cy);
        DitheredCell best;
        DitheredCell trial;
        double leastError = std::numeric_limits<double>::infinity();
        for (const Pair& pair : bestRatedPairs(cx, cy)) {
            // ditherCell clears trial's window and writes all 64 slots, so nothing from the
            // previous pair remains.
            ditherCell(cx, cy, pair, trial);
            const double error = blurredCellError(cx, cy, trial);
            // Strict <, so on a tie the earlier, better rated pair stays.
            if (error < leastError) {
                leastError = error;
                best = trial;
            }
        }
        // Must run before the next cell, whose window reads carried_ and whose blur reads shown_.
        keep(cx, cy, best);
    }

    // The CandidatePairs pairs whose segments pass nearest the cell's pixels.
    std::vector<Pair> bestRatedPairs(int cx, int cy) const {
        // Uses the picture's own pixels, without carried error. along is clamped to the segment,
        // so past either end the distance is to that end, and a one-colour pair (length 0)
        // measures to its colour. For example, with ends black and white (length 3), pixel (0.2,
        // 0.5, 0.8) gives along 0.5 and away (-0.3, 0, 0.3), which adds 0.18.
        std::vector<std::pair<float, int>> rated;
        rated.reserve(pairs_.size());
        for (std::size_t i = 0; i < pairs_.size(); ++i) {
            const LinearRgb& start = colours_.linear[pairs_[i].first];
            const LinearRgb direction = colours_.linear[pairs_[i].second] - start;
            const float length = dot(direction, direction);
            float sum = 0;
            for (int r = 0; r < Side; ++r) {
                for (int c = 0; c < Side; ++c) {
                    const LinearRgb offset = pixel(cx * Side + c, cy * Side + r) - start;
                    const float along =
                        length > 0 ? std::clamp(dot(offset, direction) / length, 0.0f, 1.0f) : 0.0f;
                    const LinearRgb away = offset - along * direction;
                    sum += dot(away, away);
                }
            }
            rated.emplace_back(sum, static_cast<int>(i));
        }
        const std::size_t kept = std::min<std::size_t>(CandidatePairs, rated.size());
        // Sorts (sum, index) pairs, so the lowest sums come first and ties go to the earlier pair;
        // with fewer legal pairs than CandidatePairs, all are kept.
        std::partial_sort(rated.begin(), rated.begin() + static_cast<std::ptrdiff_t>(kept),
                          rated.end());
        std::vector<Pair> best;
        for (std::size_t i = 0; i < kept; ++i) {
            best.push_back(pairs_[static_cast<std::size_t>(rated[i].second)]);
        }
        return best;
    }

    void ditherCell(int cx, int cy, const Pair& pair, DitheredCell& cell) const {
        ErrorWindow& window = cell.carried;
        // Cleared so that every entry outside the cell holds only what this trial sends there,
        // which keep later adds to carried_.
        window = ErrorWindow{};
        for (int r = 0; r < Side; ++r) {
            for (int c = 0; c < Side; ++c) {
                window[r][WindowLeft + c] = carriedAt(cx * Side + c, cy * Side + r);
            }
        }
        const LinearRgb& first = colours_.linear[pair.first];
        const LinearRgb& second = colours_.linear[pair.second];
        const LinearRgb direction = second - first;
        const float length = dot(direction, direction);
        for (int r = 0; r < Side; ++r) {
            for (int c = 0; c < Side; ++c) {
                LinearRgb& error = window[r][WindowLeft + c];
                // Limited before choosing, so the error passed on is measured from the limited
                // colour and any excess beyond 0..1 is not carried.
                const LinearRgb wanted = clampedToUnit(pixel(cx * Side + c, cy * Side + r) + error);
                error = LinearRgb{};
                const LinearRgb offset = wanted - first;
                bool showsSecond = false;
                if (dither_ == Dither::Ordered) {
                    // along is not clamped: below 0 always shows first, above 1 always second, and
                    // a one-colour pair, with along 0, always shows first.
                    const float along = length > 0 ? dot(offset, direction) / length : 0.0f;
                    showsSecond = along > (static_cast<float>(Bayer[r][c]) + 0.5f) / CellPixels;
                } else {
                    const LinearRgb fromSecond = wanted - second;
                    // On a tie, the pixel shows the first colour.
                    showsSecond = dot(fromSecond, fromSecond) < dot(offset, offset);
                }
                cell.slots[r * Side + c] =
                    static_cast<std::uint8_t>(showsSecond ? pair.second : pair.first);
                if (dither_ != Dither::Ordered) {
                    carry(window, c, r, wanted - (showsSecond ? second : first));
                }
            }
        }
    }

    void carry(ErrorWindow& window, int c, int r, const LinearRgb& error) const {
        const std::span<const DiffusionWeight> weights =
            dither_ == Dither::Atkinson ? std::span<const DiffusionWeight>(AtkinsonWeights)
                                        : std::span<const DiffusionWeight>(FloydSteinbergWeights);
        for (const DiffusionWeight& w : weights) {
            int toColumn = c + w.dx;
            const int toRow = r + w.dy;
            // The cell on the left is done: its share goes straight down.
            if (toColumn < 0 && toRow < Side) {
                toColumn = 0;
            }
            LinearRgb& to = window[toRow][WindowLeft + toColumn];
            to = to + w.weight * error;
        }
    }

    // The CIEDE2000 difference between the cell blurred as dithered and the
    // picture blurred, summed over the cell.
    double blurredCellError(int cx, int cy, const DitheredCell& cell) const {
        // Gives blurredPicture's result at the cell's 64 pixels. It builds a 14 x 14 patch
        // reaching 3 pixels past each side, with coordinates clamped as blurredPicture clamps
        // them, then blurs along rows for the cell's 8 columns and then along columns.
        constexpr int PatchSide = Side + 2 * BlurRadius;
        const int left = cx * Side;
        const int top = cy * Side;
        LinearRgb patch[PatchSide][PatchSide];
        for (int pr = 0; pr < PatchSide; ++pr) {
            const int y = std::clamp(top + pr - BlurRadius, 0, Height - 1);
            for (int pc = 0; pc < PatchSide; ++pc) {
                const int x = std::clamp(left + pc - BlurRadius, 0, Width - 1);
                const bool inCell = x >= left && x < left + Side && y >= top && y < top + Side;
                // The trial's slots inside the cell; outside it, shown_, which holds kept colours
                // for done cells and the picture elsewhere.
                patch[pr][pc] = inCell ? colours_.linear[cell.slots[(y - top) * Side + x - left]]
                                       : shown_[static_cast<std::size_t>(y) * Width + x];
            }
        }
        const auto& weights = gaussianWeights();
        LinearRgb rows[PatchSide][Side];
        for (int pr = 0; pr < PatchSide; ++pr) {
            for (int c = 0; c < Side; ++c) {
                LinearRgb sum;
                for (int k = 0; k <= 2 * BlurRadius; ++k) {
                    sum = sum + weights[k] * patch[pr][c + k];
                }
                rows[pr][c] = sum;
            }
        }
        std::array<LinearRgb, CellPixels> blurred;
        for (int r = 0; r < Side; ++r) {
            for (int c = 0; c < Side; ++c) {
                LinearRgb sum;
                for (int k = 0; k <= 2 * BlurRadius; ++k) {
                    sum = sum + weights[k] * rows[r + k][c];
                }
                blurred[r * Side + c] = sum;
            }
        }
        std::array<double, CellPixels> lightness;
        std::array<double, CellPixels> a;
        std::array<double, CellPixels> b;
        // Converted in double, then narrowed to float to match cellTarget_ for ciede2000ManyFloat.
        labFromLinearMany(blurred.data(), CellPixels, lightness.data(), a.data(), b.data());
        CellColours dithered;
        for (int k = 0; k < CellPixels; ++k) {
            dithered.lightness[k] = static_cast<float>(lightness[k]);
            dithered.a[k] = static_cast<float>(a[k]);
            dithered.b[k] = static_cast<float>(b[k]);
        }
        std::array<float, CellPixels> differences;
        ciede2000ManyFloat(dithered.columns(), cellTarget_.columns(), CellPixels,
                           differences.data());
        double error = 0;
        for (float difference : differences) {
            error += difference;
        }
        return error;
    }

    void keep(int cx, int cy, const DitheredCell& cell) {
        for (int r = 0; r < WindowRows; ++r) {
            // Covers window columns -1..9 and rows 0..9. The cell's own entries are reset, having
            // been consumed, and every other entry is added to what earlier cells sent there; for
            // example, the right two columns of rows 0..7 go to the next cell's first two columns.
            for (int c = -WindowLeft; c < WindowColumns - WindowLeft; ++c) {
                const bool inCell = r < Side && c >= 0 && c < Side;
                LinearRgb& to = carriedAt(cx * Side + c, cy * Side + r);
                to = inCell ? LinearRgb{} : to + cell.carried[r][WindowLeft + c];
            }
        }
        for (int r = 0; r < Side; ++r) {
            for (int c = 0; c < Side; ++c) {
                const std::size_t at =
                    static_cast<std::size_t>(cy * Side + r) * Width + cx * Side + c;
                slots_[at] = cell.slots[r * Side + c];
                // blurredCellError reads this colour when it scores neighbouring cells later.
                shown_[at] = colours_.linear[slots_[at]];
            }
        }
    }

    const LinearRgb& pixel(int x, int y) const {
        return picture_[static_cast<std::size_t>(y) * Width + x];
    }
    // x runs -1..257 and y 0..193. The WindowLeft offset puts x = -1 at the start of each
    // 259-entry row, so the margins never spill into a neighbouring row.
    LinearRgb& carriedAt(int x, int y) {
        return carried_[static_cast<std::size_t>(y) * CarriedColumns + x + WindowLeft];
    }
    const LinearRgb& carriedAt(int x, int y) const {
        return carried_[static_cast<std::size_t>(y) * CarriedColumns + x + WindowLeft];
    }

    const std::vector<LinearRgb>& picture_;
    const LabPicture& blurredPicture_;
    // The blurred picture's colours over the cell being done.
    CellColours cellTarget_;
    const PaletteColours& colours_;
    Dither dither_;
    std::vector<Pair> pairs_;
    // The error carried into each pixel, with margins for what leaves the picture.
    std::vector<LinearRgb> carried_;
    // The colour of each pixel done, the picture's where not yet done.
    std::vector<LinearRgb> shown_;
    std::vector<std::uint8_t> slots_;
};

}  // namespace

// The Ditherer lives only for this call, so its references to the arguments stay valid.
std::vector<std::uint8_t> ditheredSlots(const std::vector<LinearRgb>& picture,
                                        const LabPicture& blurredPicture,
                                        const PaletteColours& colours, Dither dither) {
    return Ditherer(picture, blurredPicture, colours, dither).run();
}
