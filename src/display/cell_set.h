// A set of the screen's 768 cells, kept as one 32-bit mask a cell row (bit
// cx of row cy for cell (cx, cy)), so that the cells of a set, and the runs
// of them along each row, are found a row at a time.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "screen/layout.h"

class CellSet {
  public:
    void add(int cx, int cy) { rows_[static_cast<std::size_t>(cy)] |= 1u << cx; }
    void addAll() { rows_.fill(~0u); }
    void clear() { rows_.fill(0); }
    bool contains(int cx, int cy) const {
        return ((rows_[static_cast<std::size_t>(cy)] >> cx) & 1u) != 0;
    }
    // The cells of row cy, bit cx for column cx.
    std::uint32_t row(int cy) const { return rows_[static_cast<std::size_t>(cy)]; }

    // Calls visit(cx, cy) for every cell of the set, row by row, left to right.
    template <class Visit>
    void forEach(Visit visit) const {
        for (int cy = 0; cy < CellRows; ++cy) {
            for (std::uint32_t left = rows_[static_cast<std::size_t>(cy)]; left != 0;
                 left &= left - 1) {
                visit(std::countr_zero(left), cy);
            }
        }
    }

    friend bool operator==(const CellSet&, const CellSet&) = default;

  private:
    std::array<std::uint32_t, CellRows> rows_{};
};
