#include "display/render.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// The attribute every cell has on the bitmap pane: ink 7, paper 0, not bright.
constexpr std::uint8_t MonoAttribute = 7;
constexpr std::uint32_t GridPixel = panePixel(Rgb{0, 0, 255});
constexpr int Cells = CellColumns * CellRows;
constexpr int LargestFastScale = 8;

// What one cell is drawn from: its eight bitmap bytes, top row first, and
// the two pixels its set and clear bits become.
struct CellSource {
    std::uint8_t rows[8];
    std::uint32_t ink;
    std::uint32_t paper;
};

CellSource cellSource(ScreenView screen, const PaneStyle& style, int cell) {
    const int cx = cell % CellColumns;
    const int cy = cell / CellColumns;
    CellSource source{};
    for (int r = 0; r < 8; ++r) {
        source.rows[r] = screen[static_cast<std::size_t>(cellRowOffset(cx, cy, r))];
    }
    std::uint8_t attribute = style.kind == PaneKind::Mono
                                 ? MonoAttribute
                                 : screen[static_cast<std::size_t>(attributeOffset(cx, cy))];
    // 64 bits: no column and row a caller passes can overflow the cell index.
    if (32 * static_cast<std::int64_t>(style.row) + style.column == cell) {
        attribute = static_cast<std::uint8_t>(255 - attribute);
    }
    source.ink = panePixel(inkColour(attribute));
    source.paper = panePixel(paperColour(attribute));
    return source;
}

// The part of a cell's box that lies inside the picture.
struct CellBox {
    std::uint32_t* top;  // the box's top-left pixel
    int width;
    int height;
};

// Writes the cell's 8 rows of boxes, `Scale` picture rows each, into the
// box. The row of pixels of a bitmap byte is worked out once into a buffer of
// its own and copied into each picture row, which the compiler turns into a
// few vector stores when the whole row lies inside the picture.
template <int Scale>
void drawRows(const CellSource& source, const CellBox& box, std::ptrdiff_t stride) {
    constexpr int Side = 8 * Scale;
    for (int r = 0; r < 8; ++r) {
        std::uint32_t line[Side];
        for (int i = 0; i < Side; ++i) {
            const bool set = ((source.rows[r] << (i / Scale)) & 0x80) != 0;
            line[i] = set ? source.ink : source.paper;
        }
        for (int k = 0; k < Scale; ++k) {
            const int y = r * Scale + k;
            if (y >= box.height) {
                return;
            }
            std::uint32_t* out = box.top + y * stride;
            if (box.width == Side) {
                std::memcpy(out, line, sizeof line);
            } else {
                std::memcpy(out, line, static_cast<std::size_t>(box.width) * sizeof line[0]);
            }
        }
    }
}

// Any scale, one pixel at a time.
void drawRowsAnyScale(const CellSource& source, const CellBox& box, std::ptrdiff_t stride,
                      int scale) {
    for (int y = 0; y < box.height; ++y) {
        const std::uint8_t byte = source.rows[y / scale];
        std::uint32_t* out = box.top + y * stride;
        for (int x = 0; x < box.width; ++x) {
            out[x] = ((byte << (x / scale)) & 0x80) != 0 ? source.ink : source.paper;
        }
    }
}

using RowDrawer = void (*)(const CellSource&, const CellBox&, std::ptrdiff_t);

RowDrawer rowDrawer(int scale) {
    static constexpr RowDrawer drawers[LargestFastScale + 1] = {
        nullptr,     drawRows<1>, drawRows<2>, drawRows<3>, drawRows<4>,
        drawRows<5>, drawRows<6>, drawRows<7>, drawRows<8>,
    };
    return scale >= 1 && scale <= LargestFastScale ? drawers[scale] : nullptr;
}

// The grid's part of a cell: its first picture row and column.
void drawGridLines(const CellBox& box, std::ptrdiff_t stride) {
    std::fill_n(box.top, box.width, GridPixel);
    for (int y = 0; y < box.height; ++y) {
        box.top[y * stride] = GridPixel;
    }
}

}  // namespace

void renderCell(ScreenView screen, const PaneStyle& style, int cell, const PictureSpan& picture) {
    if (style.scale < 1 || cell < 0 || cell >= Cells) {
        return;
    }
    const std::int64_t side = 8 * std::int64_t{style.scale};
    const std::int64_t left = side * (cell % CellColumns);
    const std::int64_t top = side * (cell / CellColumns);
    if (left >= picture.width || top >= picture.height) {
        return;
    }
    const CellBox box{picture.pixels + top * picture.stride + left,
                      static_cast<int>(std::min(side, picture.width - left)),
                      static_cast<int>(std::min(side, picture.height - top))};
    const CellSource source = cellSource(screen, style, cell);
    if (const RowDrawer drawer = rowDrawer(style.scale)) {
        drawer(source, box, picture.stride);
    } else {
        drawRowsAnyScale(source, box, picture.stride, style.scale);
    }
    if (style.grid) {
        drawGridLines(box, picture.stride);
    }
}

void renderPane(ScreenView screen, const PaneStyle& style, const PictureSpan& picture) {
    for (int cell = 0; cell < Cells; ++cell) {
        renderCell(screen, style, cell, picture);
    }
}
