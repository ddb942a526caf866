// ZX0 streams: the compressed format most used for ZX Spectrum screens. A
// stream is bare: no header, no length, no checksum.
//
// The stream mixes whole bytes (literal bytes, offset low bytes) with bits
// taken from bit bytes, read from bit 7 down; a bit byte sits where the
// decoder first needs a bit and has none left. Numbers are interlaced Elias
// gamma codes: the bits after the leading 1, each after a 0, then a 1.
// Blocks:
//  - literals: flag 0 (none for the first block), length N, N bytes;
//  - a copy from the last offset (only ever after literals): flag 0,
//    length N;
//  - a copy from a new offset: flag 1, the high part H = (offset - 1) /
//    128 + 1 as a gamma code, a byte holding 127 - (offset - 1) mod 128 in
//    bits 7-1 and the first bit of the code of N - 1 in bit 0, then the rest
//    of that code; N >= 2;
//  - the end: flag 1 and a high part of 256.
// The last offset starts as 1. Version 2 stores the data bits of the high
// part's code inverted; version 1 ("classic") does not and is otherwise
// the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "files/zx0_parse.h"

enum class Zx0Version { Classic, Current };

// The shortest stream of `data` (at least one byte): optimal among all
// valid streams with offsets up to 32640.
std::vector<std::uint8_t> encodeZx0(std::span<const std::uint8_t> data,
                                    Zx0Version version = Zx0Version::Current);

// The stream of `data` made of `blocks` (a valid parse of it, such as
// Zx0Parser::blocks() gives).
std::vector<std::uint8_t> zx0StreamOf(std::span<const std::uint8_t> data,
                                      std::span<const Zx0Block> blocks,
                                      Zx0Version version = Zx0Version::Current);

struct Zx0Decoded {
    std::vector<std::uint8_t> bytes;
    // Why the stream is refused, a phrase a failure line can end with;
    // empty when `bytes` holds the whole decoded stream.
    std::string problem;
};

// The bytes of `stream`, which must decode to at most `limit` bytes and end
// exactly at its end marker. Room for `limit` bytes is taken at the start.
Zx0Decoded decodeZx0(std::span<const std::uint8_t> stream, std::size_t limit,
                     Zx0Version version = Zx0Version::Current);

struct Zx0DecodedInto {
    std::size_t size = 0;  // bytes written to the room
    std::string problem;   // as in Zx0Decoded; `size` is 0 then
};

// The same, decoding into `room`, whose size is the limit; nothing is ever
// written past it.
Zx0DecodedInto decodeZx0Into(std::span<const std::uint8_t> stream, std::span<std::uint8_t> room,
                             Zx0Version version = Zx0Version::Current);
