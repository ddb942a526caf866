#include "display/render.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "screen/processor.h"

namespace {

// The attribute every cell has on the bitmap pane: ink 7, paper 0, not bright.
constexpr std::uint8_t MonoAttribute = 7;
constexpr std::uint32_t GridPixel = panePixel(Rgb{0, 0, 255});
constexpr int LargestFastScale = 8;

// The ink and paper pixels of every attribute.
struct AttributePixels {
    std::uint32_t ink[256];
    std::uint32_t paper[256];
    constexpr AttributePixels() : ink(), paper() {
        for (int a = 0; a < 256; ++a) {
            ink[a] = panePixel(inkColour(static_cast<std::uint8_t>(a)));
            paper[a] = panePixel(paperColour(static_cast<std::uint8_t>(a)));
        }
    }
};
constexpr AttributePixels attributePixels;

// What one cell is drawn from: its eight bitmap bytes, the top row in the
// low byte (one register, not bytes in memory, which the vector code would
// read back whole before they were all written), and the two pixels its set
// and clear bits become.
struct CellSource {
    std::uint64_t rows;
    std::uint32_t ink;
    std::uint32_t paper;

    std::uint32_t row(int r) const { return static_cast<std::uint32_t>(rows >> (8 * r)) & 0xFFu; }
};

[[gnu::always_inline]] inline CellSource cellSource(ScreenView screen, const PaneStyle& style,
                                                    int cx, int cy) {
    CellSource source{};
    for (int r = 0; r < 8; ++r) {
        source.rows |= std::uint64_t{screen[static_cast<std::size_t>(cellRowOffset(cx, cy, r))]}
                       << (8 * r);
    }
    std::uint8_t attribute = style.kind == PaneKind::Mono
                                 ? MonoAttribute
                                 : screen[static_cast<std::size_t>(attributeOffset(cx, cy))];
    // 64 bits: no column and row a caller passes can overflow the cell index.
    if (32 * static_cast<std::int64_t>(style.row) + style.column == 32 * cy + cx) {
        attribute = static_cast<std::uint8_t>(255 - attribute);
    }
    source.ink = attributePixels.ink[attribute];
    source.paper = attributePixels.paper[attribute];
    return source;
}

// The part of a cell's box that lies inside the picture.
struct CellBox {
    std::uint32_t* top;  // the box's top-left pixel
    int width;
    int height;
};

// Eight 32-bit pixels, a vector the compiler keeps in one AVX2 register
// (two SSE registers in the copy for any x86-64 processor).
using EightPixels = std::uint32_t __attribute__((vector_size(32)));

// The bit of its byte that each picture pixel of a row shows, at a scale,
// eight pixels to a vector.
template <int Scale>
struct LaneBits {
    EightPixels of[Scale];
    constexpr LaneBits() : of() {
        for (int j = 0; j < Scale; ++j) {
            of[j] = EightPixels{bit(8 * j),     bit(8 * j + 1), bit(8 * j + 2), bit(8 * j + 3),
                                bit(8 * j + 4), bit(8 * j + 5), bit(8 * j + 6), bit(8 * j + 7)};
        }
    }
    static constexpr std::uint32_t bit(int pixel) { return 0x80u >> (pixel / Scale); }
};

// The row of pixels of a bitmap byte, worked out eight lanes at a time as
// paper ^ ((ink ^ paper) & set).
template <int Scale>
struct PixelRow {
    EightPixels eights[Scale];
};

template <int Scale>
[[gnu::always_inline]] inline PixelRow<Scale> pixelRow(const CellSource& source, int r) {
    static constexpr LaneBits<Scale> lanes;
    const std::uint32_t byte = source.row(r);
    const std::uint32_t difference = source.ink ^ source.paper;
    PixelRow<Scale> row;
    for (int j = 0; j < Scale; ++j) {
        const EightPixels set = (lanes.of[j] & byte) != 0;  // all ones where the bit is set
        row.eights[j] = source.paper ^ (difference & set);
    }
    return row;
}

// Stores the whole row at `out`.
template <int Scale>
[[gnu::always_inline]] inline void storeRow(const PixelRow<Scale>& row, std::uint32_t* out) {
    for (int j = 0; j < Scale; ++j) {
        std::memcpy(out + 8 * j, &row.eights[j], sizeof row.eights[j]);
    }
}

// Writes the cell's 8 rows of boxes, `Scale` picture rows each, each row of
// pixels worked out once and stored into its picture rows. With the grid,
// the cell's first picture row is blue and so is the first pixel of every
// other.
template <int Scale>
[[gnu::always_inline]] inline void drawRows(const CellSource& source, const CellBox& box,
                                            std::ptrdiff_t stride, bool grid) {
    constexpr int Side = 8 * Scale;
    static constexpr PixelRow<Scale> gridRow = [] {
        PixelRow<Scale> row{};
        for (EightPixels& eight : row.eights) {
            eight = EightPixels{GridPixel, GridPixel, GridPixel, GridPixel,
                                GridPixel, GridPixel, GridPixel, GridPixel};
        }
        return row;
    }();
    if (box.width == Side && box.height == Side) {
        for (int r = 0; r < 8; ++r) {
            PixelRow<Scale> row = pixelRow<Scale>(source, r);
            if (grid) {
                row.eights[0][0] = GridPixel;
            }
            for (int k = 0; k < Scale; ++k) {
                storeRow<Scale>(row, box.top + (r * Scale + k) * stride);
            }
        }
        if (grid) {
            storeRow<Scale>(gridRow, box.top);
        }
        return;
    }
    // Cut by the picture's right or bottom edge.
    const auto bytes = static_cast<std::size_t>(box.width) * sizeof(std::uint32_t);
    for (int y = 0; y < box.height; ++y) {
        PixelRow<Scale> row = pixelRow<Scale>(source, y / Scale);
        if (grid) {
            row.eights[0][0] = GridPixel;
        }
        std::memcpy(box.top + y * stride, &(grid && y == 0 ? gridRow : row).eights[0], bytes);
    }
}

// Any scale, one pixel at a time.
void drawRowsAnyScale(const CellSource& source, const CellBox& box, std::ptrdiff_t stride,
                      int scale, bool grid) {
    for (int y = 0; y < box.height; ++y) {
        const std::uint32_t byte = source.row(y / scale);
        std::uint32_t* out = box.top + y * stride;
        for (int x = 0; x < box.width; ++x) {
            const bool onGrid = grid && (x == 0 || y == 0);
            out[x] = onGrid                                ? GridPixel
                     : ((byte << (x / scale)) & 0x80) != 0 ? source.ink
                                                           : source.paper;
        }
    }
}

// The cells of the set, at one scale (0 for any scale, pixel by pixel).
// The picture's row 0 is the pane's row `firstRow`; cells that begin above
// it are left out.
template <int Scale>
[[gnu::always_inline]] inline void drawCells(ScreenView screen, const PaneStyle& style,
                                             const CellSet& cells, const PictureSpan& picture,
                                             std::int64_t firstRow) {
    const std::int64_t side = 8 * std::int64_t{style.scale};
    // Plain loops rather than CellSet::forEach: a lambda would be a function
    // of its own, compiled for any processor, in the AVX2 copy too.
    for (int cy = 0; cy < CellRows; ++cy) {
        const std::int64_t top = side * cy - firstRow;
        if (top < 0 || top >= picture.height) {
            continue;
        }
        for (std::uint32_t columns = cells.row(cy); columns != 0; columns &= columns - 1) {
            const int cx = std::countr_zero(columns);
            const std::int64_t left = side * cx;
            if (left >= picture.width) {
                break;  // so are the cells right of it
            }
            const CellBox box{picture.pixels + top * picture.stride + left,
                              static_cast<int>(std::min(side, picture.width - left)),
                              static_cast<int>(std::min(side, picture.height - top))};
            const CellSource source = cellSource(screen, style, cx, cy);
            if constexpr (Scale == 0) {
                drawRowsAnyScale(source, box, picture.stride, style.scale, style.grid);
            } else {
                drawRows<Scale>(source, box, picture.stride, style.grid);
            }
        }
    }
}

using CellsDrawer = void (*)(ScreenView, const PaneStyle&, const CellSet&, const PictureSpan&,
                             std::int64_t);

// The same loops compiled twice: for any x86-64 processor, and for those
// with AVX2, whose vectors hold twice the pixels.
template <int Scale>
void drawCellsAnywhere(ScreenView screen, const PaneStyle& style, const CellSet& cells,
                       const PictureSpan& picture, std::int64_t firstRow) {
    drawCells<Scale>(screen, style, cells, picture, firstRow);
}

#if defined(__x86_64__) && defined(__GNUC__)
template <int Scale>
[[gnu::target("avx2")]] void drawCellsWithAvx2(ScreenView screen, const PaneStyle& style,
                                               const CellSet& cells, const PictureSpan& picture,
                                               std::int64_t firstRow) {
    drawCells<Scale>(screen, style, cells, picture, firstRow);
}
#endif

CellsDrawer cellsDrawer(int scale) {
    const int index = scale <= LargestFastScale ? scale : 0;
#if defined(__x86_64__) && defined(__GNUC__)
    static constexpr CellsDrawer withAvx2[LargestFastScale + 1] = {
        drawCellsWithAvx2<0>, drawCellsWithAvx2<1>, drawCellsWithAvx2<2>,
        drawCellsWithAvx2<3>, drawCellsWithAvx2<4>, drawCellsWithAvx2<5>,
        drawCellsWithAvx2<6>, drawCellsWithAvx2<7>, drawCellsWithAvx2<8>,
    };
    if (processorHasAvx2()) {
        return withAvx2[index];
    }
#endif
    static constexpr CellsDrawer anywhere[LargestFastScale + 1] = {
        drawCellsAnywhere<0>, drawCellsAnywhere<1>, drawCellsAnywhere<2>,
        drawCellsAnywhere<3>, drawCellsAnywhere<4>, drawCellsAnywhere<5>,
        drawCellsAnywhere<6>, drawCellsAnywhere<7>, drawCellsAnywhere<8>,
    };
    return anywhere[index];
}

}  // namespace

void renderCells(ScreenView screen, const PaneStyle& style, const CellSet& cells,
                 const PictureSpan& picture) {
    if (style.scale >= 1) {
        cellsDrawer(style.scale)(screen, style, cells, picture, 0);
    }
}

void renderPane(ScreenView screen, const PaneStyle& style, const PictureSpan& picture) {
    CellSet all;
    all.addAll();
    renderCells(screen, style, all, picture);
}

void renderCellRow(ScreenView screen, const PaneStyle& style, int cy, const PictureSpan& band) {
    if (style.scale >= 1 && cy >= 0 && cy < CellRows) {
        CellSet row;
        for (int cx = 0; cx < CellColumns; ++cx) {
            row.add(cx, cy);
        }
        cellsDrawer(style.scale)(screen, style, row, band, 8 * std::int64_t{style.scale} * cy);
    }
}
