// The optimal parse of bytes into ZX0 blocks: among all valid block
// sequences with offsets up to Zx0MaxOffset, one with the fewest bits.
//
// The format (zx0.h) gives every block a cost in bits that does not depend
// on the version; a gamma code of v >= 1 takes 2 floor(log2 v) + 1 bits:
//  - the first literals: gamma(N) + 8 N (no flag);
//  - later literals: 1 + gamma(N) + 8 N;
//  - a copy from the last offset: 1 + gamma(N);
//  - a copy from a new offset o: 1 + gamma((o - 1) / 128 + 1) + 8 + gamma(N - 1) - 1
//    (the low byte carries the first bit of the length code);
//  - the end: 1 + gamma(256) = 18.
// The stream takes ceil(bits / 8) bytes, so fewer bits is never longer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

constexpr int Zx0MaxOffset = 32640;
constexpr int Zx0EndBits = 18;

enum class Zx0BlockKind { Literals, LastOffsetCopy, NewOffsetCopy };

struct Zx0Block {
    Zx0BlockKind kind = Zx0BlockKind::Literals;
    int length = 0;
    int offset = 0;  // where a copy takes its bytes from, that many bytes back; 0 for literals
    friend bool operator==(const Zx0Block&, const Zx0Block&) = default;
};

// Bytes of a stream of `bits` bits.
constexpr long zx0StreamBytes(long bits) {
    return (bits + 7) / 8;
}

// The optimal parse, grown one byte at a time: the best states of a prefix
// do not depend on the bytes after it, so bytes can be appended, tried and
// taken back, and the cost of the best stream read after each.
class Zx0Parser {
  public:
    // A parser for up to `capacity` bytes. A smaller `reach` than the
    // format's largest offset gives the optimal parse among copies from at
    // most that far back: a faster estimate, never shorter than the truth.
    explicit Zx0Parser(std::size_t capacity, int reach = Zx0MaxOffset);
    ~Zx0Parser();
    Zx0Parser(const Zx0Parser&) = delete;
    Zx0Parser& operator=(const Zx0Parser&) = delete;

    // Forgets every byte.
    void clear();
    // Appends bytes, up to the capacity in all.
    void append(std::span<const std::uint8_t> bytes);
    std::size_t size() const;

    // The bits of the optimal stream of the bytes so far, its end included
    // (at least one byte: a stream always starts with literals).
    long bits() const;
    // The blocks of that stream.
    std::vector<Zx0Block> blocks() const;

    // Trials: mark() remembers the parser as it is; backToMark() forgets
    // every byte appended since and makes it so again, as often as wanted,
    // until dropMark(), the next mark() or clear(). Until then every change
    // is recorded, so a mark is best dropped when the trials are over.
    void mark();
    void backToMark();
    void dropMark();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

struct Zx0Parse {
    std::vector<Zx0Block> blocks;
    long bits = 0;  // the whole stream, its end included
};

// The optimal parse of `data` (at least one byte).
Zx0Parse optimalZx0Parse(std::span<const std::uint8_t> data);

// The bits of the optimal parse of `data`, without its blocks.
long optimalZx0Bits(std::span<const std::uint8_t> data);
