// The orders in which a screen's bytes are compressed.
//
// Linear is the memory order: the 6912 bytes as they stand. RCS reorders
// the bitmap so that each cell's eight bytes follow one another: each third
// (2048 bytes from offset 2048 s) separately, column by column (c from 0 to
// 31), then character row (r from 0 to 7), then pixel line (l from 0 to 7),
// the next byte is the one at 2048 s + 256 l + 32 r + c. The 768 attribute
// bytes follow unchanged in both orders. A screen compressed in RCS order
// needs a decoder that knows the order (or undoes it after decompressing).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "screen/layout.h"

enum class ScreenOrder { Linear, Rcs };

// Where each byte of the screen goes: position[offset] is the place in the
// ordered bytes of the screen byte at `offset`.
using ScreenOrderMap = std::array<std::int16_t, ScreenSize>;
const ScreenOrderMap& orderPositions(ScreenOrder order);

// The screen's bytes in `order`.
std::vector<std::uint8_t> bytesInOrder(const Screen& screen, ScreenOrder order);

// The screen whose bytes in `order` are `bytes` (6912 of them).
Screen screenFromOrder(std::span<const std::uint8_t> bytes, ScreenOrder order);
