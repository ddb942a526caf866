#include "files/zx0.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "files/zx0_parse.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes textBytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// --- The format's costs, counted again from its definition ---

// An interlaced gamma code: a 1 at the end, and two bits for every bit of v
// after its leading 1.
long gammaLength(long v) {
    long bits = 1;
    for (; v > 1; v /= 2) {
        bits += 2;
    }
    return bits;
}

bool copies(const Bytes& data, long at, long offset, long length) {
    if (offset > at) {
        return false;
    }
    for (long t = 0; t < length; ++t) {
        if (data[static_cast<std::size_t>(at + t)] !=
            data[static_cast<std::size_t>(at + t - offset)]) {
            return false;
        }
    }
    return true;
}

// The fewest bits of any valid stream of `data` with offsets up to
// `maxOffset`. Every block sequence is tried: from each state a stream can
// be in after some prefix (the bytes encoded, the last offset, the kind of
// the last block), every block the format allows there, of every length
// and offset. What the rest of a stream costs depends on nothing else, so
// keeping the cheapest way to each state loses no sequence's cost.
long exhaustiveOptimum(const Bytes& data, long maxOffset) {
    enum Kind { Start, Literals, Copy };
    const long n = static_cast<long>(data.size());
    const long none = std::numeric_limits<long>::max();
    // cost[position][last offset][kind]
    std::vector<std::vector<std::array<long, 3>>> cost(
        static_cast<std::size_t>(n + 1),
        std::vector<std::array<long, 3>>(static_cast<std::size_t>(n + 2), {none, none, none}));
    cost[0][1][Start] = 0;
    const auto reach = [&](long position, long offset, Kind kind, long bits) {
        long& slot =
            cost[static_cast<std::size_t>(position)][static_cast<std::size_t>(offset)][kind];
        slot = std::min(slot, bits);
    };
    for (long at = 0; at < n; ++at) {
        for (long last = 1; last <= n + 1; ++last) {
            for (const Kind kind : {Start, Literals, Copy}) {
                const long here =
                    cost[static_cast<std::size_t>(at)][static_cast<std::size_t>(last)][kind];
                if (here == none) {
                    continue;
                }
                for (long length = 1; at + length <= n; ++length) {
                    if (kind == Start) {  // the first literals have no flag
                        reach(at + length, last, Literals, here + gammaLength(length) + 8 * length);
                    }
                    if (kind == Copy) {
                        reach(at + length, last, Literals,
                              here + 1 + gammaLength(length) + 8 * length);
                    }
                    if (kind == Literals && copies(data, at, last, length)) {
                        reach(at + length, last, Copy, here + 1 + gammaLength(length));
                    }
                    if (kind == Start || length < 2) {
                        continue;
                    }
                    for (long offset = 1; offset <= std::min(at, maxOffset); ++offset) {
                        if (copies(data, at, offset, length)) {
                            const long high = (offset - 1) / 128 + 1;
                            reach(at + length, offset, Copy,
                                  here + 1 + gammaLength(high) + 8 + gammaLength(length - 1) - 1);
                        }
                    }
                }
            }
        }
    }
    long best = none;
    for (const auto& kinds : cost[static_cast<std::size_t>(n)]) {
        best = std::min({best, kinds[Literals], kinds[Copy]});
    }
    return best + 1 + gammaLength(256);
}

// The bits of `blocks` as a stream of `data`, after checking that they are a
// valid sequence that produces `data`; -1 when they are not.
long blockSequenceBits(const Bytes& data, const std::vector<Zx0Block>& blocks) {
    long bits = 1 + gammaLength(256);
    long at = 0;
    long last = 1;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const Zx0Block& block = blocks[b];
        const bool afterLiterals = b > 0 && blocks[b - 1].kind == Zx0BlockKind::Literals;
        if (block.length < 1 || at + block.length > static_cast<long>(data.size())) {
            return -1;
        }
        switch (block.kind) {
            case Zx0BlockKind::Literals:
                if (afterLiterals) {
                    return -1;
                }
                bits += (b > 0 ? 1 : 0) + gammaLength(block.length) + 8 * block.length;
                break;
            case Zx0BlockKind::LastOffsetCopy:
                if (!afterLiterals || block.offset != last ||
                    !copies(data, at, last, block.length)) {
                    return -1;
                }
                bits += 1 + gammaLength(block.length);
                break;
            case Zx0BlockKind::NewOffsetCopy:
                if (b == 0 || block.length < 2 || block.offset > Zx0MaxOffset ||
                    !copies(data, at, block.offset, block.length)) {
                    return -1;
                }
                bits += 1 + gammaLength((block.offset - 1) / 128 + 1) + 7 +
                        gammaLength(block.length - 1);
                last = block.offset;
                break;
        }
        at += block.length;
    }
    return at == static_cast<long>(data.size()) ? bits : -1;
}

// Short inputs over few symbols, so that matches of every kind abound:
// random ones, and runs, repeats and periods.
std::vector<Bytes> shortInputs() {
    std::vector<Bytes> inputs;
    std::mt19937 random(2024);
    for (int t = 0; t < 600; ++t) {
        const int length = 1 + static_cast<int>(random() % 14);
        const int symbols = 1 + static_cast<int>(random() % 3);
        Bytes input(static_cast<std::size_t>(length));
        for (auto& byte : input) {
            byte = static_cast<std::uint8_t>('a' + random() % static_cast<unsigned>(symbols));
        }
        inputs.push_back(input);
    }
    for (const char* text :
         {"a", "aa", "ab", "aaaaaaaaaaaaaaaa", "abababababababab", "abcabcabcabcab", "aabaabaabaab",
          "abcdabcdxabcd", "abxabyabzab", "aaaabaaaabaaaab", "abbaabbaabba", "xaxbxaxbxaxb",
          "abcdefgabcdefgh"}) {
        inputs.push_back(textBytes(text));
    }
    return inputs;
}

TEST(Zx0Parse, IsAsShortAsTheBestOfEveryValidBlockSequence) {
    for (const Bytes& input : shortInputs()) {
        const std::string name(input.begin(), input.end());
        const Zx0Parse parse = optimalZx0Parse(input);
        EXPECT_EQ(parse.bits, exhaustiveOptimum(input, Zx0MaxOffset)) << name;
        EXPECT_EQ(blockSequenceBits(input, parse.blocks), parse.bits) << name;
        EXPECT_EQ(static_cast<long>(encodeZx0(input).size()), (parse.bits + 7) / 8) << name;
    }
}

TEST(Zx0Parse, WithAShortReachIsTheBestWithOffsetsThatShort) {
    for (const Bytes& input : shortInputs()) {
        for (const int reach : {1, 3}) {
            Zx0Parser parser(input.size(), reach);
            parser.append(input);
            const std::string name(input.begin(), input.end());
            EXPECT_EQ(parser.bits(), exhaustiveOptimum(input, reach)) << name << " reach " << reach;
            EXPECT_EQ(blockSequenceBits(input, parser.blocks()), parser.bits()) << name;
        }
    }
}

TEST(Zx0Parser, ForgetsTrialsTakenBack) {
    std::mt19937 random(7);
    for (int t = 0; t < 40; ++t) {
        Bytes input(static_cast<std::size_t>(200 + random() % 400));
        for (auto& byte : input) {
            byte = static_cast<std::uint8_t>(random() % 3);
        }
        const std::size_t kept = random() % input.size();
        Zx0Parser parser(input.size() + 100);
        parser.append({input.data(), kept});
        parser.mark();
        for (int trial = 0; trial < 3; ++trial) {
            Bytes other(random() % 100);
            for (auto& byte : other) {
                byte = static_cast<std::uint8_t>(random() % 3);
            }
            parser.append(other);
            parser.backToMark();
        }
        parser.append({input.data() + kept, input.size() - kept});
        EXPECT_EQ(parser.bits(), optimalZx0Bits(input)) << "kept " << kept;
        EXPECT_EQ(blockSequenceBits(input, parser.blocks()), parser.bits());
    }
}

// A two-part offset: 130 different bytes, then the first two again, 130
// back. Literals 130 (15 + 1040 bits), a new-offset copy (1 + gamma(2) = 3,
// 7 low bits, the length code 1 in the low byte's bit 0), the end (18):
// 1085 bits, against 1089 for literals alone. Bit bytes: 00 (the length
// code's first 8 bits), 13 (its last 7 and the copy's flag), then after the
// literals 75 (gamma(2) inverted as 0 1 1, the end's flag, the end's code
// begun), FD (the low byte: 127 - 1 = 126, then the length's 1), 55 58.
Bytes twoPartOffsetInput() {
    Bytes input;
    for (int b = 0; b < 130; ++b) {
        input.push_back(static_cast<std::uint8_t>(b));
    }
    input.push_back(0);
    input.push_back(1);
    return input;
}

Bytes twoPartOffsetStream(std::uint8_t highAndEnd, std::uint8_t end1, std::uint8_t end2) {
    Bytes stream{0x00, 0x13};
    for (int b = 0; b < 130; ++b) {
        stream.push_back(static_cast<std::uint8_t>(b));
    }
    stream.insert(stream.end(), {highAndEnd, 0xFD, end1, end2});
    return stream;
}

TEST(Zx0Streams, AreTheReferenceStreamsByteForByte) {
    const struct {
        const char* name;
        Bytes input;
        Zx0Version version;
        Bytes stream;
    } cases[] = {
        {"two literals, a copy of eight",
         textBytes("ABABABABAB"),
         Zx0Version::Current,
         {0x3d, 0x41, 0x42, 0xfc, 0xd5, 0x55, 0x60}},
        {"one literal", textBytes("a"), Zx0Version::Current, {0xd5, 0x61, 0x55, 0x60}},
        {"a last-offset copy of 299",
         Bytes(300, 0),
         Zx0Version::Current,
         {0x81, 0x00, 0x11, 0x75, 0x55, 0x58}},
        {"classic",
         textBytes("ABABABABAB"),
         Zx0Version::Classic,
         {0x3d, 0x41, 0x42, 0xfc, 0xc0, 0x00, 0x20}},
        {"a two-part offset", twoPartOffsetInput(), Zx0Version::Current,
         twoPartOffsetStream(0x75, 0x55, 0x58)},
        // Classic: gamma(2) as 0 0 1, the end's data bits not inverted.
        {"a two-part offset, classic", twoPartOffsetInput(), Zx0Version::Classic,
         twoPartOffsetStream(0x30, 0x00, 0x08)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodeZx0(c.input, c.version), c.stream) << c.name;
        const Zx0Decoded decoded = decodeZx0(c.stream, c.input.size(), c.version);
        EXPECT_EQ(decoded.problem, "") << c.name;
        EXPECT_EQ(decoded.bytes, c.input) << c.name;
    }
}

std::vector<Bytes> variedInputs() {
    std::vector<Bytes> inputs{textBytes("x"), Bytes(6912, 0), Bytes(6912, 0xFF), Bytes(40000, 7)};
    std::mt19937 random(99);
    Bytes noise(6912);
    for (auto& byte : noise) {
        byte = static_cast<std::uint8_t>(random());
    }
    inputs.push_back(noise);
    // Screen-like: mostly zero, with a few shapes repeated at many distances.
    Bytes sparse(6912, 0);
    for (std::size_t at = 0; at + 8 < sparse.size(); at += 97 + random() % 700) {
        for (std::size_t t = 0; t < 8; ++t) {
            sparse[at + t] = static_cast<std::uint8_t>(0x18 << (t % 3));
        }
    }
    inputs.push_back(sparse);
    // Far repeats: a block of noise again 20000 bytes on, and 33000 on
    // (beyond the largest offset).
    Bytes far(60000, 0);
    for (std::size_t t = 0; t < 500; ++t) {
        far[100 + t] = far[20100 + t] = far[33100 + t] = static_cast<std::uint8_t>(random());
    }
    inputs.push_back(far);
    return inputs;
}

TEST(Zx0Streams, DecodeToTheirInput) {
    for (const Bytes& input : variedInputs()) {
        for (const Zx0Version version : {Zx0Version::Current, Zx0Version::Classic}) {
            const Zx0Decoded decoded = decodeZx0(encodeZx0(input, version), input.size(), version);
            EXPECT_EQ(decoded.problem, "") << input.size();
            EXPECT_TRUE(decoded.bytes == input) << input.size();
        }
    }
}

TEST(Zx0Decoder, RefusesMalformedStreamsWithTheReason) {
    const Bytes good{0x3d, 0x41, 0x42, 0xfc, 0xd5, 0x55, 0x60};  // ABABABABAB
    const Bytes withByteAfter{0x3d, 0x41, 0x42, 0xfc, 0xd5, 0x55, 0x60, 0x00};
    const struct {
        const char* name;
        Bytes stream;
        std::size_t limit;
        Zx0Version version;
        std::string problem;
    } cases[] = {
        {"empty", {}, 100, Zx0Version::Current, "truncated ZX0 stream"},
        {"cut in the end marker", Bytes(good.begin(), good.end() - 1), 100, Zx0Version::Current,
         "truncated ZX0 stream"},
        {"cut in the literals", {0x3d, 0x41}, 100, Zx0Version::Current, "truncated ZX0 stream"},
        {"cut before the low byte",
         {0x3d, 0x41, 0x42},
         100,
         Zx0Version::Current,
         "truncated ZX0 stream"},
        // One literal, then a copy from 2 back: only 1 byte is there.
        {"copy from before the start",
         {0xe0, 0x61, 0xfd},
         100,
         Zx0Version::Current,
         "ZX0 stream copies from before its start"},
        {"copy beyond the limit", good, 9, Zx0Version::Current,
         "ZX0 stream decodes to more than 9 bytes"},
        {"literals beyond the limit", good, 1, Zx0Version::Current,
         "ZX0 stream decodes to more than 1 bytes"},
        {"a screen's limit", Bytes{0x81, 0x00, 0x11, 0x75, 0x55, 0x58}, 299, Zx0Version::Current,
         "ZX0 stream decodes to more than 299 bytes"},
        {"a byte after the end", withByteAfter, 100, Zx0Version::Current,
         "bytes after the end of the ZX0 stream"},
        // One literal, then a new offset whose high part grows past 256.
        {"offset beyond the largest",
         {0xc0, 0x61, 0x00, 0x00},
         100,
         Zx0Version::Classic,
         "ZX0 stream has an offset above 32640"},
        {"a version 2 stream read as classic", good, 100, Zx0Version::Classic,
         "ZX0 stream has an offset above 32640"},
    };
    for (const auto& c : cases) {
        const Zx0Decoded decoded = decodeZx0(c.stream, c.limit, c.version);
        EXPECT_EQ(decoded.problem, c.problem) << c.name;
        EXPECT_TRUE(decoded.bytes.empty()) << c.name;
    }
}

}  // namespace
