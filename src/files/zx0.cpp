/*
 * Encodes and decodes ZX0 streams. StreamWriter turns blocks into bits and bytes in decoder order,
 * and zx0StreamOf writes the blocks of a parse followed by the end marker. Decoder reads through
 * StreamReader into a caller's span, and an afterLiterals flag decides what a 0 flag means. Every
 * failure records a problem text and returns size 0. decodeZx0 allocates room for the limit up
 * front and then shrinks it to the decoded size.
 */
#include "files/zx0.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The largest offset, 32640, has high part (32639 / 128) + 1 = 255, so 256 is never a real offset
// and can serve as the end marker.
constexpr unsigned EndHighPart = 256;

// Bits and bytes in the order a decoder takes them: a bit byte is reserved
// where the first of its bits is written.
class StreamWriter {
  public:
    // When the current bit byte is used up, a new one is reserved at the current end. Whole bytes
    // written afterwards follow it, and later bits still fill it. For example, bit, byte X, bit
    // gives [bits, X].
    void bit(bool value) {
        if (mask_ == 0) {
            bitByte_ = bytes_.size();
            bytes_.push_back(0);
            mask_ = 0x80;
        }
        if (value) {
            bytes_[bitByte_] |= mask_;
        }
        mask_ >>= 1;
    }

    void byte(std::uint8_t value) { bytes_.push_back(value); }

    // The interlaced gamma code of v >= 1, from its bit `from` on (0: all
    // of it), with its data bits inverted when `invert`.
    void gamma(unsigned v, bool invert, int from = 0) {
        int position = 0;
        // For v = 5 (binary 101), b runs from 1 down to 0 and writes 0,0 then 0,1, and the loop
        // ends with the stop bit 1. `position` counts every bit, so with from = 1 only the first 0
        // is skipped.
        for (int b = std::bit_width(v) - 2; b >= 0; --b) {
            if (position++ >= from) {
                bit(false);
            }
            if (position++ >= from) {
                bit((((v >> b) & 1) != 0) != invert);
            }
        }
        if (position >= from) {
            bit(true);
        }
    }

    std::vector<std::uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
    std::size_t bitByte_ = 0;
    std::uint8_t mask_ = 0;
};

// The first bit of the gamma code of v: 1 only for v = 1.
bool firstGammaBit(unsigned v) {
    return v == 1;
}

void writeNewOffsetCopy(StreamWriter& out, int offset, int length, bool invert) {
    // For offset 200, high = 199 / 128 + 1 = 2 and low = 127 - 71 = 56. The decoder gets back 128
    // * 2 - 56 = 200.
    const auto high = static_cast<unsigned>((offset - 1) / 128 + 1);
    const auto low = static_cast<unsigned>(127 - (offset - 1) % 128);
    // A new-offset copy has length >= 2, so the code gets v >= 1.
    const auto lengthCode = static_cast<unsigned>(length - 1);
    out.bit(true);
    out.gamma(high, invert);
    // low is at most 127, so the shift fits in a byte. Bit 0 carries the length code's first bit.
    out.byte(static_cast<std::uint8_t>(low << 1 | (firstGammaBit(lengthCode) ? 1 : 0)));
    // The length code is never inverted. Its first bit already sits in the low byte, so writing
    // starts at bit 1. For lengthCode 1 that leaves nothing to write.
    out.gamma(lengthCode, false, 1);
}

// Reads bits and bytes as the writer put them, failing at the end.
class StreamReader {
  public:
    explicit StreamReader(std::span<const std::uint8_t> stream) : stream_(stream) {}

    // Mirrors the writer: when the bits run out, the next whole byte becomes the bit byte.
    bool bit(bool& value) {
        if (mask_ == 0) {
            if (!byte(bitByte_)) {
                return false;
            }
            mask_ = 0x80;
        }
        value = (bitByte_ & mask_) != 0;
        mask_ >>= 1;
        return true;
    }

    bool byte(std::uint8_t& value) {
        if (position_ >= stream_.size()) {
            return false;
        }
        value = stream_[position_++];
        return true;
    }

    bool atEnd() const { return position_ == stream_.size(); }

  private:
    std::span<const std::uint8_t> stream_;
    std::size_t position_ = 0;
    std::uint8_t bitByte_ = 0;
    std::uint8_t mask_ = 0;
};

const char* const Truncated = "truncated ZX0 stream";

class Decoder {
  public:
    Decoder(std::span<const std::uint8_t> stream, std::span<std::uint8_t> room, Zx0Version version)
        : in_(stream), room_(room), invert_(version == Zx0Version::Current) {}

    Zx0DecodedInto run() {
        // Starts true so that a 0 flag after the first, flagless literals means a last-offset
        // copy.
        bool afterLiterals = true;
        if (!literals()) {
            return fail();
        }
        for (;;) {
            bool newOffset = false;
            if (!in_.bit(newOffset)) {
                return fail(Truncated);
            }
            // A 0 flag means a last-offset copy right after literals and new literals after a
            // copy.
            if (newOffset) {
                bool ended = false;
                if (!newOffsetCopy(ended)) {
                    return fail();
                }
                if (ended) {
                    break;
                }
                afterLiterals = false;
            } else if (afterLiterals) {
                std::size_t length = 0;
                if (!lengthCode(length, nullptr) || !copy(lastOffset_, length)) {
                    return fail();
                }
                afterLiterals = false;
            } else {
                if (!literals()) {
                    return fail();
                }
                afterLiterals = true;
            }
        }
        // The end marker must be the last thing in the stream, so any remaining input is refused.
        if (!in_.atEnd()) {
            return fail("bytes after the end of the ZX0 stream");
        }
        return {size_, ""};
    }

  private:
    Zx0DecodedInto fail(const std::string& problem) {
        problem_ = problem;
        return fail();
    }
    // Reports no bytes on every failure, even when some were already written to the room.
    Zx0DecodedInto fail() { return {0, problem_}; }

    std::size_t room() const { return room_.size() - size_; }

    // A gamma code; values beyond `cap` stop the reading as soon as they
    // exceed it. `first` is a bit already read, when there is one.
    bool gamma(std::size_t& value, std::size_t cap, bool invert, const bool* first,
               const std::string& tooLarge) {
        // Reading stops once the value passes `cap`, so an overlong code cannot overflow `value`.
        // When `first` is given, that bit stands in for the first bit read.
        value = 1;
        bool usedFirst = first == nullptr;
        for (;;) {
            bool stop = false;
            if (!usedFirst) {
                stop = *first;
                usedFirst = true;
            } else if (!in_.bit(stop)) {
                problem_ = Truncated;
                return false;
            }
            if (stop) {
                return true;
            }
            bool data = false;
            if (!in_.bit(data)) {
                problem_ = Truncated;
                return false;
            }
            value = 2 * value + ((data != invert) ? 1 : 0);
            if (value > cap) {
                problem_ = tooLarge;
                return false;
            }
        }
    }

    bool lengthCode(std::size_t& length, const bool* first) {
        // No block can fit a value above room_.size() + 1, so reading stops there.
        return gamma(length, room_.size() + 1, false, first, tooLong());
    }

    std::string tooLong() const {
        return "ZX0 stream decodes to more than " + std::to_string(room_.size()) + " bytes";
    }

    bool literals() {
        std::size_t length = 0;
        if (!lengthCode(length, nullptr)) {
            return false;
        }
        if (length > room()) {
            problem_ = tooLong();
            return false;
        }
        for (std::size_t t = 0; t < length; ++t) {
            if (!in_.byte(room_[size_])) {
                problem_ = Truncated;
                return false;
            }
            ++size_;
        }
        return true;
    }

    bool newOffsetCopy(bool& ended) {
        std::size_t high = 0;
        // Capped at 256, so the end marker is the largest value accepted.
        if (!gamma(high, EndHighPart, invert_, nullptr, "ZX0 stream has an offset above 32640")) {
            return false;
        }
        if (high == EndHighPart) {
            ended = true;
            return true;
        }
        std::uint8_t low = 0;
        if (!in_.byte(low)) {
            problem_ = Truncated;
            return false;
        }
        const bool first = (low & 1) != 0;
        std::size_t length = 0;
        if (!lengthCode(length, &first)) {
            return false;
        }
        // With high from 1 to 255 and low >> 1 from 0 to 127, the offset is always at least 1.
        lastOffset_ = 128 * high - (low >> 1);
        // The code holds length - 1, so one is added back.
        return copy(lastOffset_, length + 1);
    }

    bool copy(std::size_t offset, std::size_t length) {
        // offset <= size_ keeps size_ - offset inside the bytes already written.
        if (offset > size_) {
            problem_ = "ZX0 stream copies from before its start";
            return false;
        }
        if (length > room()) {
            problem_ = tooLong();
            return false;
        }
        // Copying byte by byte lets a copy overlap its own output. With offset 1 and length 5, the
        // last byte is repeated five times.
        for (std::size_t t = 0; t < length; ++t, ++size_) {
            room_[size_] = room_[size_ - offset];
        }
        return true;
    }

    StreamReader in_;
    std::span<std::uint8_t> room_;
    std::size_t size_ = 0;
    bool invert_;
    // Starts at 1, so a last-offset copy before any new offset repeats the previous byte.
    std::size_t lastOffset_ = 1;
    std::string problem_;
};

}  // namespace

std::vector<std::uint8_t> encodeZx0(std::span<const std::uint8_t> data, Zx0Version version) {
    return zx0StreamOf(data, optimalZx0Parse(data).blocks, version);
}

std::vector<std::uint8_t> zx0StreamOf(std::span<const std::uint8_t> data,
                                      std::span<const Zx0Block> blocks, Zx0Version version) {
    const bool invert = version == Zx0Version::Current;
    StreamWriter out;
    std::size_t position = 0;
    bool first = true;
    for (const Zx0Block& block : blocks) {
        const auto length = static_cast<unsigned>(block.length);
        switch (block.kind) {
            case Zx0BlockKind::Literals:
                // Only the first block may start without a flag.
                if (!first) {
                    out.bit(false);
                }
                out.gamma(length, false);
                for (unsigned t = 0; t < length; ++t) {
                    out.byte(data[position + t]);
                }
                break;
            case Zx0BlockKind::LastOffsetCopy:
                out.bit(false);
                out.gamma(length, false);
                break;
            case Zx0BlockKind::NewOffsetCopy:
                writeNewOffsetCopy(out, block.offset, block.length, invert);
                break;
        }
        // Counts data bytes covered so far, so later literals read their bytes at the right place.
        position += length;
        first = false;
    }
    // The end marker is written as flag 1 followed by a high part of 256, inverted like any high
    // part.
    out.bit(true);
    out.gamma(EndHighPart, invert);
    return out.take();
}

Zx0Decoded decodeZx0(std::span<const std::uint8_t> stream, std::size_t limit, Zx0Version version) {
    // Allocates the full limit up front, and the decoder never writes beyond it.
    std::vector<std::uint8_t> room(limit);
    const Zx0DecodedInto decoded = decodeZx0Into(stream, room, version);
    // Trims to the decoded size, which is 0 after a failure.
    room.resize(decoded.size);
    return {std::move(room), decoded.problem};
}

Zx0DecodedInto decodeZx0Into(std::span<const std::uint8_t> stream, std::span<std::uint8_t> room,
                             Zx0Version version) {
    return Decoder(stream, room, version).run();
}
