// The optimal parser's state and the parts it is made of, shared by the
// forward pass (zx0_parse.cpp) and the reading back of the path
// (zx0_parse_path.cpp). Nothing outside the parser uses it.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "files/zx0_parse.h"

namespace zx0parse {
using Cost = std::int32_t;
constexpr Cost Infinite = std::numeric_limits<Cost>::max() / 4;
constexpr Cost NotWorkedOut = Infinite + 1;

inline int gammaBits(int v) {
    return 2 * std::bit_width(static_cast<unsigned>(v)) - 1;
}

// Offsets fall into classes by the length of their high part's code:
// class k holds the high parts 2^k to 2^(k+1) - 1, coded in 2 k + 1 bits,
// that is the offsets from 128 (2^k - 1) + 1 to 128 (2^(k+1) - 1).
constexpr int OffsetClasses = 8;

inline int offsetClass(int offset) {
    return std::bit_width(static_cast<unsigned>((offset - 1) / 128 + 1)) - 1;
}

inline int firstOffsetOfClass(int k) {
    return 128 * ((1 << k) - 1) + 1;
}

// Bits of literals after a copy, `length` bytes.
inline Cost literalBits(int length) {
    return 1 + gammaBits(length) + 8 * length;
}

// A copy state as the start of literals: its cost and its boundary. Its
// level, cost - 8 end, orders such states: literals from a state of lower
// level to a later boundary never cost more, length codes aside.
struct CopyState {
    Cost cost;
    std::int32_t end;
};

inline Cost level(const CopyState& s) {
    return s.cost - 8 * s.end;
}

// Writes to the parser's state, undone in reverse order on backToMark().
// Trials write a lot, so the entries live in a buffer that only grows.
class UndoLog {
  public:
    [[gnu::always_inline]] void set(std::int32_t& slot, std::int32_t value) {
        if (active_) [[unlikely]] {
            record(slot);
        }
        slot = value;
    }
    void start() {
        used_ = 0;
        active_ = true;
    }
    void stop() {
        used_ = 0;
        active_ = false;
    }
    void undo() {
        while (used_ > 0) {
            --used_;
            *entries_[used_].slot = entries_[used_].old;
        }
    }

  private:
    struct Entry {
        std::int32_t* slot;
        std::int32_t old;
    };

    void record(std::int32_t& slot) {
        if (used_ == entries_.size()) {
            entries_.resize(std::max<std::size_t>(4096, 2 * entries_.size()));
        }
        entries_[used_++] = {&slot, slot};
    }

    std::vector<Entry> entries_;
    std::size_t used_ = 0;
    bool active_ = false;
};

// The copy states that literals may start from, for one offset or for the
// best states of every boundary, and the best literal state they give at a
// later boundary s: the least cost + literalBits(s - end). A state is
// dropped when a later one has no higher level (it is never better), or
// when an earlier one is lower by `span`, the widest difference of two
// length codes (it is never better either); so the states kept rise in
// level, at most `span` of them. The first two live in `near` (the common
// case, in one cache line with the rest of an offset's state), the others
// in `far`.
struct CopyStateList {
    std::int32_t count;
    CopyState near[2];
};

class CopyStates {
  public:
    CopyStates(CopyStateList& list, CopyState* far, int span, UndoLog& log)
        : list_(list), far_(far), span_(span), log_(log) {}

    CopyState at(int t) const { return t < 2 ? list_.near[t] : far_[t - 2]; }

    [[gnu::always_inline]] void add(const CopyState& state) {
        int count = list_.count;
        const Cost newLevel = level(state);
        while (count > 0 && level(at(count - 1)) >= newLevel) {
            --count;
        }
        if (count > 0 && newLevel >= level(at(0)) + span_) {
            log_.set(list_.count, count);
            return;
        }
        CopyState& slot = count < 2 ? list_.near[count] : far_[count - 2];
        log_.set(slot.cost, state.cost);
        log_.set(slot.end, state.end);
        log_.set(list_.count, count + 1);
    }

    // No literal state at `start` costs less than this.
    Cost lowerBound(int start) const {
        return list_.count == 0 ? Infinite : level(at(0)) + 8 * start + 2;
    }

    // The best literal state at `start`: its cost and the copy state it
    // follows.
    CopyState bestLiteralsTo(int start) const {
        CopyState best{Infinite, -1};
        for (int t = 0; t < list_.count; ++t) {
            const CopyState s = at(t);
            const Cost cost = s.cost + literalBits(start - s.end);
            if (cost < best.cost) {
                best = {cost, s.end};
            }
        }
        return best;
    }

  private:
    CopyStateList& list_;
    CopyState* far_;
    int span_;
    UndoLog& log_;
};

// The current run of one offset: its start and A.
struct OffsetRun {
    std::int32_t start;
    Cost literals;  // A, or NotWorkedOut
};

// Range minimum over the best costs of the boundaries, grown one boundary
// at a time. A value packs the cost above the boundary, so the smaller
// value is the cheaper boundary (the earlier one on a tie). Entries of a
// boundary are rewritten when it is appended again after backToMark().
class RangeMinimum {
  public:
    explicit RangeMinimum(std::size_t size) {
        const int levels = std::bit_width(size);
        table_.assign(static_cast<std::size_t>(levels), std::vector<std::uint64_t>(size));
    }

    void append(int boundary, Cost cost) {
        table_[0][static_cast<std::size_t>(boundary)] = pack(cost, boundary);
        for (std::size_t k = 1; k < table_.size(); ++k) {
            const int width = 1 << k;
            const int first = boundary - width + 1;
            if (first < 0) {
                break;
            }
            const auto f = static_cast<std::size_t>(first);
            table_[k][f] = std::min(table_[k - 1][f], table_[k - 1][f + width / 2]);
        }
    }

    // The cheapest boundary in [first, last], both appended.
    std::uint64_t minimum(int first, int last) const {
        const int k = std::bit_width(static_cast<unsigned>(last - first + 1)) - 1;
        const auto& row = table_[static_cast<std::size_t>(k)];
        return std::min(row[static_cast<std::size_t>(first)],
                        row[static_cast<std::size_t>(last - (1 << k) + 1)]);
    }

    static std::uint64_t pack(Cost cost, int boundary) {
        return static_cast<std::uint64_t>(cost) << 32 | static_cast<std::uint32_t>(boundary);
    }
    static Cost costOf(std::uint64_t value) { return static_cast<Cost>(value >> 32); }
    static int boundaryOf(std::uint64_t value) { return static_cast<int>(value & 0xFFFFFFFFu); }

  private:
    std::vector<std::vector<std::uint64_t>> table_;
};

// How the best copy state of a boundary was reached: a last-offset copy
// from the run of `offset` that starts at `start`, or a new-offset copy
// from `start`, its offset one of class `offset` (found again when the path
// is read back).
struct CopyChoice {
    std::int32_t start = 0;
    std::int32_t offset = 0;
    bool lastOffset = false;
};

constexpr int FirstLiterals = 0;  // the boundary the first literals start from

}  // namespace zx0parse

struct Zx0Parser::State {
    using Cost = zx0parse::Cost;
    using CopyChoice = zx0parse::CopyChoice;
    using CopyState = zx0parse::CopyState;
    using CopyStateList = zx0parse::CopyStateList;
    using CopyStates = zx0parse::CopyStates;
    using OffsetRun = zx0parse::OffsetRun;
    using RangeMinimum = zx0parse::RangeMinimum;
    using UndoLog = zx0parse::UndoLog;
    static constexpr int OffsetClasses = zx0parse::OffsetClasses;
    State(std::size_t capacity, int reach);

    void clear();
    void appendByte(std::uint8_t byte);
    Cost bestAt(int boundary) const {
        return std::min(bestCopy[static_cast<std::size_t>(boundary)],
                        bestLiterals[static_cast<std::size_t>(boundary)]);
    }

    void computeMatches(int position);
    void endRuns(int boundary);
    void reachByCopies(int boundary);
    void startRuns(int boundary);
    void finishBoundary(int boundary);

    bool live(int offset, int start) const {
        const auto bit = static_cast<std::size_t>(offset - 1);
        return ((current[bit / 64] >> (bit % 64)) & 1) != 0 &&
               runs[static_cast<std::size_t>(offset)].start == start;
    }
    CopyStates endsOf(int offset) {
        const auto o = static_cast<std::size_t>(offset);
        return {ends[o], &farEnds[o * static_cast<std::size_t>(span)], span, log};
    }
    CopyStates bestCopies() { return {copiesList, copiesFar.data(), span, log}; }
    Cost exactRunLiterals(int offset, int start) {
        return endsOf(offset).bestLiteralsTo(start).cost;
    }

    // The cheapest new-offset copy, without the offset's own bits, that
    // ends at `end` and starts at `first` or later: its cost and its start.
    std::uint64_t cheapestNewCopy(int end, int first);
    void offerCopy(int boundary, Cost cost, const CopyChoice& choice) {
        auto& best = bestCopy[static_cast<std::size_t>(boundary)];
        if (cost < best) {
            best = cost;
            copyChoice[static_cast<std::size_t>(boundary)] = choice;
        }
    }

    std::vector<Zx0Block> blocks() const;
    int offsetOfNewCopy(int offsetClass, int start, int end) const;
    struct Replayed;
    Replayed replayOffset(int offset) const;

    std::size_t capacity;
    int maxOffset;
    int words;
    int span;
    int size = 0;
    std::vector<std::uint8_t> data;
    // data[q] at reversed[capacity - 1 - q], so that the bytes a position
    // looks back to lie in order of offset.
    std::vector<std::uint8_t> reversed;
    // Bit o - 1: whether the last byte (current) or the one before
    // (previous) equals the byte o before it.
    std::vector<std::uint64_t> previous, current;

    std::vector<Cost> bestCopy, bestLiterals, bestAll;
    std::vector<CopyChoice> copyChoice;
    std::vector<std::int32_t> literalsFrom;  // where the best literals start
    RangeMinimum rangeMinimum;
    // Prefix minima of cheapestNewCopy's whole code-length buckets, for the
    // two boundaries it is asked about.
    struct BucketMinima {
        int boundary = -1;
        int known = 0;
        std::array<std::uint64_t, 32> upTo{};
    };
    std::array<BucketMinima, 2> buckets;

    std::vector<OffsetRun> runs;
    // The copy states the runs of each offset ended in.
    std::vector<CopyStateList> ends;
    std::vector<CopyState> farEnds;
    CopyStateList copiesList{};
    std::vector<CopyState> copiesFar;
    // For each offset class and boundary, how many runs that started there
    // go on; and the earliest boundary that may still have some.
    std::vector<std::array<std::int32_t, OffsetClasses>> liveRuns;  // by start, then class
    std::array<std::int32_t, OffsetClasses> earliestLive{};
    // Runs whose last-offset copies may win (fact 3): offset and start.
    std::vector<std::pair<int, int>> followed;

    UndoLog log;
    struct Mark {
        int size = -1;
        std::vector<std::uint64_t> previous, current;
        CopyStateList copiesList{};
        std::vector<CopyState> copiesFar;
        std::array<std::int32_t, OffsetClasses> earliestLive{};
        std::vector<std::pair<int, int>> followed;
    } mark;
};
