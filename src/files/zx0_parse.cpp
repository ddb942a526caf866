// The optimal ZX0 parse as a shortest path over the parser's states.
//
// A state at boundary i (the first i bytes encoded) is the last offset o
// and the kind of the last block: literals or a copy. Literals only follow
// a copy (or start the stream, where the last offset is 1); a last-offset
// copy only follows literals; a new-offset copy follows anything but the
// start. Keeping every (i, o) state would cost i offsets at each i; three
// facts cut that down without losing a single optimal path.
//
// 1. Runs. For an offset o, the bytes p with data[p] == data[p - o] form
//    maximal runs [s, e). Every copy from o lies inside one run. Within a
//    run, a copy, literals, then a copy from o again is never best:
//    extending the first copy over the literals costs at most
//    2 log2(d) + 2 bits against 8 d for d literal bytes, and ends in the
//    same state. So the literals that a last-offset copy follows start
//    where an earlier run of o ended (at its end, the cheapest place), and
//    the copy starts at its run's first byte s, since every literal byte
//    more costs 8 bits and shortens the copy's code by less. Each run thus
//    needs one value, A: the best literal state at (s, o); and it leaves one
//    state to later runs of o: its best copy state at its end, C(e, o).
// 2. New offsets. A new-offset copy ending at i costs the same for every
//    offset of one class (one length of the high part's code), so the
//    longest match ending at i in each class gives every new-offset copy
//    ending there.
// 3. Last-offset copies that cannot win. A last-offset copy from (s, o)
//    costs A + 1 + gamma(i - s); a new-offset copy with the same offset from
//    the best state at s costs at most best(s) + 8 + h(o) + gamma(i - s - 1)
//    and ends in the very same state. When A >= best(s) + 7 + h(o) the
//    first never wins beyond one byte, so only the runs with a smaller A
//    are followed byte by byte, and A itself is only worked out when a
//    cheap lower bound does not already rule it out.
//
// What remains per byte is a vectorised comparison with every earlier
// byte and some work per run start and end. The best state at every
// boundary is kept with the choice that reached it; the path is read back
// from the end, working out the history of one offset again where the path
// takes last-offset copies.
#include "files/zx0_parse.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using Cost = std::int32_t;
constexpr Cost Infinite = std::numeric_limits<Cost>::max() / 4;
constexpr Cost NotWorkedOut = Infinite + 1;

int gammaBits(int v) {
    return 2 * std::bit_width(static_cast<unsigned>(v)) - 1;
}

// Offsets fall into classes by the length of their high part's code:
// class k holds the high parts 2^k to 2^(k+1) - 1, coded in 2 k + 1 bits,
// that is the offsets from 128 (2^k - 1) + 1 to 128 (2^(k+1) - 1).
constexpr int OffsetClasses = 8;

int offsetClass(int offset) {
    return std::bit_width(static_cast<unsigned>((offset - 1) / 128 + 1)) - 1;
}

int firstOffsetOfClass(int k) {
    return 128 * ((1 << k) - 1) + 1;
}

// Bits of literals after a copy, `length` bytes.
Cost literalBits(int length) {
    return 1 + gammaBits(length) + 8 * length;
}

// A copy state as the start of literals: its cost and its boundary. Its
// level, cost - 8 end, orders such states: literals from a state of lower
// level to a later boundary never cost more, length codes aside.
struct CopyState {
    Cost cost;
    std::int32_t end;
};

Cost level(const CopyState& s) {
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

}  // namespace

struct Zx0Parser::State {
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

Zx0Parser::State::State(std::size_t capacity_, int reach)
    : capacity(std::max<std::size_t>(capacity_, 1)),
      maxOffset(static_cast<int>(
          std::min<std::size_t>(capacity - 1, std::clamp(reach, 1, Zx0MaxOffset)))),
      words(std::max(1, (maxOffset + 63) / 64)),
      span(gammaBits(static_cast<int>(capacity) + 1)),
      data(capacity),
      reversed(capacity + 128),
      previous(static_cast<std::size_t>(words)),
      current(static_cast<std::size_t>(words)),
      bestCopy(capacity + 1),
      bestLiterals(capacity + 1),
      bestAll(capacity + 1),
      copyChoice(capacity + 1),
      literalsFrom(capacity + 1),
      rangeMinimum(capacity + 1),
      runs(static_cast<std::size_t>(maxOffset) + 1),
      ends(static_cast<std::size_t>(maxOffset) + 1),
      farEnds((static_cast<std::size_t>(maxOffset) + 1) * static_cast<std::size_t>(span)),
      copiesFar(static_cast<std::size_t>(span)) {
    liveRuns.resize(capacity + 1);
    followed.reserve(static_cast<std::size_t>(maxOffset) + 1);
    clear();
}

void Zx0Parser::State::clear() {
    log.stop();
    mark.size = -1;
    size = 0;
    std::fill(previous.begin(), previous.end(), 0);
    std::fill(current.begin(), current.end(), 0);
    std::fill(runs.begin(), runs.end(), OffsetRun{-1, NotWorkedOut});
    std::fill(ends.begin(), ends.end(), CopyStateList{});
    copiesList = {};
    std::fill(liveRuns.begin(), liveRuns.end(), std::array<std::int32_t, OffsetClasses>{});
    earliestLive.fill(0);
    followed.clear();
    buckets = {};
    // Boundary 0, the start, is where only the first literals begin. They
    // cost gamma(N) + 8 N, one flag bit less than later ones: the start
    // counts as a copy state of cost -1 with offset 1.
    bestCopy[0] = Infinite;
    bestLiterals[0] = Infinite;
    bestAll[0] = Infinite;
    bestCopy[1] = Infinite;
    rangeMinimum.append(0, Infinite);
    bestCopies().add({-1, FirstLiterals});
    if (maxOffset >= 1) {
        endsOf(1).add({-1, FirstLiterals});
    }
}

void Zx0Parser::State::appendByte(std::uint8_t byte) {
    const int position = size;
    data[static_cast<std::size_t>(position)] = byte;
    reversed[capacity - 1 - static_cast<std::size_t>(position)] = byte;
    size = position + 1;
    std::swap(previous, current);
    computeMatches(position);
    endRuns(size);
    reachByCopies(size);
    startRuns(size);
    finishBoundary(size);
}

// Bit o - 1 of `current`: whether the byte at `position` equals the one
// `o` bytes before it, for o from 1 to the largest offset it can have.
void Zx0Parser::State::computeMatches(int position) {
    const int reach = std::min(position, maxOffset);
    const std::uint8_t byte = data[static_cast<std::size_t>(position)];
    const std::uint8_t* before = &reversed[capacity - static_cast<std::size_t>(position)];
    const int used = (reach + 63) / 64;
    for (int w = 0; w < used; ++w) {
        const std::uint8_t* chunk = before + 64 * w;
        std::uint64_t word = 0;
#if defined(__SSE2__)
        const __m128i wanted = _mm_set1_epi8(static_cast<char>(byte));
        for (int part = 0; part < 4; ++part) {
            const __m128i bytes =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk + 16 * part));
            const auto mask =
                static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
            word |= static_cast<std::uint64_t>(mask) << (16 * part);
        }
#else
        for (int t = 0; t < 64; ++t) {
            word |= static_cast<std::uint64_t>(chunk[t] == byte) << t;
        }
#endif
        const int valid = reach - 64 * w;
        if (valid < 64) {
            word &= (std::uint64_t{1} << valid) - 1;
        }
        current[static_cast<std::size_t>(w)] = word;
    }
    std::fill(current.begin() + used, current.end(), 0);
}

// Runs whose last byte is the one before the last: their copy state at
// their end becomes a start of literals for the later runs of their offset.
void Zx0Parser::State::endRuns(int boundary) {
    const int end = boundary - 1;
    for (int w = 0; w < words; ++w) {
        std::uint64_t ends =
            previous[static_cast<std::size_t>(w)] & ~current[static_cast<std::size_t>(w)];
        while (ends != 0) {
            const int offset = 64 * w + std::countr_zero(ends) + 1;
            ends &= ends - 1;
            const OffsetRun run = runs[static_cast<std::size_t>(offset)];
            const int k = offsetClass(offset);
            std::int32_t& live =
                liveRuns[static_cast<std::size_t>(run.start)][static_cast<std::size_t>(k)];
            log.set(live, live - 1);
            Cost cost = Infinite;
            if (end - run.start == 1) {
                const Cost literals = run.literals == NotWorkedOut
                                          ? exactRunLiterals(offset, run.start)
                                          : run.literals;
                cost = literals + 2;
            } else {
                if (run.literals < Infinite) {
                    cost = run.literals + 1 + gammaBits(end - run.start);
                }
                const std::uint64_t copy = cheapestNewCopy(end, run.start);
                cost = std::min(cost, RangeMinimum::costOf(copy) + 8 + 2 * k + 1);
            }
            if (cost < Infinite) {
                endsOf(offset).add({cost, end});
            }
        }
    }
}

// The copies of two bytes or more that end at `boundary`: the longest
// new-offset match of each class, and the runs followed.
void Zx0Parser::State::reachByCopies(int boundary) {
    int longest = 1;
    for (int k = 0; k < OffsetClasses; ++k) {
        const auto live = [&](int start) {
            return liveRuns[static_cast<std::size_t>(start)][static_cast<std::size_t>(k)];
        };
        std::int32_t& start = earliestLive[static_cast<std::size_t>(k)];
        while (start < boundary - 1 && live(start) == 0) {
            ++start;
        }
        if (live(start) == 0) {
            continue;
        }
        if (boundary - start <= longest) {
            continue;  // a cheaper class reaches as far
        }
        longest = boundary - start;
        const std::uint64_t copy = cheapestNewCopy(boundary, start);
        offerCopy(boundary, RangeMinimum::costOf(copy) + 8 + 2 * k + 1,
                  {RangeMinimum::boundaryOf(copy), k, false});
    }
    for (std::size_t t = 0; t < followed.size();) {
        const auto [offset, start] = followed[t];
        if (!live(offset, start)) {
            followed[t] = followed.back();
            followed.pop_back();
            continue;
        }
        ++t;
        if (boundary - start >= 2) {
            offerCopy(
                boundary,
                runs[static_cast<std::size_t>(offset)].literals + 1 + gammaBits(boundary - start),
                {start, offset, true});
        }
    }
}

// Runs whose first byte is the last one: their one-byte last-offset copy,
// and whether they are followed.
void Zx0Parser::State::startRuns(int boundary) {
    const int start = boundary - 1;
    const Cost bestHere = bestAll[static_cast<std::size_t>(start)];
    std::array<std::int32_t, OffsetClasses> started{};
    for (int w = 0; w < words; ++w) {
        std::uint64_t starts =
            current[static_cast<std::size_t>(w)] & ~previous[static_cast<std::size_t>(w)];
        while (starts != 0) {
            const int offset = 64 * w + std::countr_zero(starts) + 1;
            starts &= starts - 1;
            OffsetRun& run = runs[static_cast<std::size_t>(offset)];
            const int k = offsetClass(offset);
            ++started[static_cast<std::size_t>(k)];
            log.set(run.start, start);
            const Cost followBelow = bestHere + 7 + 2 * k + 1;
            const Cost offerBelow = bestCopy[static_cast<std::size_t>(boundary)] - 2;
            if (endsOf(offset).lowerBound(start) >= std::max(followBelow, offerBelow)) {
                log.set(run.literals, NotWorkedOut);
                continue;
            }
            const Cost literals = exactRunLiterals(offset, start);
            log.set(run.literals, literals);
            if (literals < offerBelow) {
                offerCopy(boundary, literals + 2, {start, offset, true});
            }
            if (literals < followBelow) {
                followed.emplace_back(offset, start);
            }
        }
    }
    for (std::size_t k = 0; k < OffsetClasses; ++k) {
        if (started[k] != 0) {
            log.set(liveRuns[static_cast<std::size_t>(start)][k], started[k]);
        }
    }
}

void Zx0Parser::State::finishBoundary(int boundary) {
    const auto b = static_cast<std::size_t>(boundary);
    CopyStates copies = bestCopies();
    const CopyState literals = copies.bestLiteralsTo(boundary);
    bestLiterals[b] = literals.cost;
    literalsFrom[b] = literals.end;
    bestAll[b] = bestAt(boundary);
    rangeMinimum.append(boundary, bestAll[b]);
    if (bestCopy[b] < Infinite) {
        copies.add({bestCopy[b], boundary});
    }
    // The next boundary starts with no copy reaching it.
    if (b + 1 < bestCopy.size()) {
        bestCopy[b + 1] = Infinite;
    }
}

std::uint64_t Zx0Parser::State::cheapestNewCopy(int end, int first) {
    // A copy starting at j has length - 1 = end - j - 1, whose code takes
    // 2 b + 1 bits for length - 1 from 2^b to 2^(b+1) - 1. The buckets
    // below the last one are whole, and their prefix minima are kept for
    // the boundary; the last one is cut at `first`.
    BucketMinima& minima = buckets[static_cast<std::size_t>(end & 1)];
    if (minima.boundary != end) {
        minima.boundary = end;
        minima.known = 0;
    }
    const int longest = end - first - 1;
    const int last = std::bit_width(static_cast<unsigned>(longest)) - 1;
    for (; minima.known < last; ++minima.known) {
        const int b = minima.known;
        const std::uint64_t found = rangeMinimum.minimum(end - (2 << b), end - 1 - (1 << b));
        const std::uint64_t cost = RangeMinimum::pack(RangeMinimum::costOf(found) + 2 * b + 1,
                                                      RangeMinimum::boundaryOf(found));
        minima.upTo[static_cast<std::size_t>(b)] =
            b == 0 ? cost : std::min(cost, minima.upTo[static_cast<std::size_t>(b - 1)]);
    }
    const std::uint64_t found = rangeMinimum.minimum(first, end - 1 - (1 << last));
    std::uint64_t best = RangeMinimum::pack(RangeMinimum::costOf(found) + 2 * last + 1,
                                            RangeMinimum::boundaryOf(found));
    if (last > 0) {
        best = std::min(best, minima.upTo[static_cast<std::size_t>(last - 1)]);
    }
    return best;
}

// The history of one offset, worked out again from the final best costs:
// for every run, A and the copy state its literals follow, and how its
// copy state at its end was reached. The forward pass found the same
// values wherever its path used them.
struct Zx0Parser::State::Replayed {
    struct Run {
        int start;
        int end;
        Cost literals;
        int literalsFrom;  // the run whose end they follow, or -1: the start
        Cost copy;
        CopyChoice copyChoice;
    };
    std::vector<Run> runs;

    const Run& startingAt(int start) const {
        return *std::find_if(runs.begin(), runs.end(),
                             [&](const Run& r) { return r.start == start; });
    }
};

Zx0Parser::State::Replayed Zx0Parser::State::replayOffset(int offset) const {
    Replayed replayed;
    auto& runs = replayed.runs;
    const int k = offsetClass(offset);
    // The copy states literals may start from, kept as the forward pass
    // keeps them (CopyStates), each with the run it ends.
    struct Source {
        CopyState state;
        int run;
    };
    std::vector<Source> sources;
    if (offset == 1) {
        sources.push_back({{-1, FirstLiterals}, -1});
    }
    for (int p = offset; p < size; ++p) {
        const auto at = static_cast<std::size_t>(p);
        if (data[at] != data[at - static_cast<std::size_t>(offset)]) {
            continue;
        }
        int end = p + 1;
        while (end < size && data[static_cast<std::size_t>(end)] ==
                                 data[static_cast<std::size_t>(end - offset)]) {
            ++end;
        }
        Replayed::Run run{p, end, Infinite, -1, Infinite, {}};
        for (const Source& source : sources) {
            const Cost cost = source.state.cost + literalBits(p - source.state.end);
            if (cost < run.literals) {
                run.literals = cost;
                run.literalsFrom = source.run;
            }
        }
        if (run.literals < Infinite) {
            run.copy = run.literals + 1 + gammaBits(end - p);
            run.copyChoice = {p, offset, true};
        }
        for (int j = p; j <= end - 2; ++j) {
            const Cost cost =
                bestAll[static_cast<std::size_t>(j)] + 8 + 2 * k + 1 + gammaBits(end - j - 1);
            if (cost < run.copy) {
                run.copy = cost;
                run.copyChoice = {j, offset, false};
            }
        }
        if (run.copy < Infinite) {
            const CopyState state{run.copy, end};
            while (!sources.empty() && level(sources.back().state) >= level(state)) {
                sources.pop_back();
            }
            if (sources.empty() || level(state) < level(sources.front().state) + span) {
                sources.push_back({state, static_cast<int>(runs.size())});
            }
        }
        runs.push_back(run);
        p = end;
    }
    return replayed;
}

int Zx0Parser::State::offsetOfNewCopy(int k, int start, int end) const {
    const int last = std::min({firstOffsetOfClass(k + 1) - 1, start, maxOffset});
    for (int offset = firstOffsetOfClass(k); offset <= last; ++offset) {
        if (std::equal(data.begin() + start, data.begin() + end, data.begin() + start - offset)) {
            return offset;
        }
    }
    return 0;  // unreachable: the class had a run covering the copy
}

std::vector<Zx0Block> Zx0Parser::State::blocks() const {
    std::vector<Zx0Block> backwards;
    int boundary = size;
    bool atCopy =
        bestCopy[static_cast<std::size_t>(size)] <= bestLiterals[static_cast<std::size_t>(size)];
    while (boundary > 0) {
        const auto b = static_cast<std::size_t>(boundary);
        if (!atCopy) {
            backwards.push_back({Zx0BlockKind::Literals, boundary - literalsFrom[b], 0});
            boundary = literalsFrom[b];
            atCopy = true;
            continue;
        }
        const CopyChoice choice = copyChoice[b];
        if (!choice.lastOffset) {
            const int offset = offsetOfNewCopy(choice.offset, choice.start, boundary);
            backwards.push_back({Zx0BlockKind::NewOffsetCopy, boundary - choice.start, offset});
            boundary = choice.start;
            atCopy = bestCopy[static_cast<std::size_t>(boundary)] <=
                     bestLiterals[static_cast<std::size_t>(boundary)];
            continue;
        }
        // Last-offset copies and the literals before each, back along the
        // runs of one offset until a new-offset copy or the start.
        const int offset = choice.offset;
        const Replayed history = replayOffset(offset);
        const Replayed::Run* run = &history.startingAt(choice.start);
        backwards.push_back({Zx0BlockKind::LastOffsetCopy, boundary - run->start, offset});
        for (;;) {
            const int literalsStart =
                run->literalsFrom < 0
                    ? 0
                    : history.runs[static_cast<std::size_t>(run->literalsFrom)].end;
            backwards.push_back({Zx0BlockKind::Literals, run->start - literalsStart, 0});
            boundary = literalsStart;
            if (run->literalsFrom < 0) {
                break;
            }
            run = &history.runs[static_cast<std::size_t>(run->literalsFrom)];
            if (!run->copyChoice.lastOffset) {
                backwards.push_back(
                    {Zx0BlockKind::NewOffsetCopy, run->end - run->copyChoice.start, offset});
                boundary = run->copyChoice.start;
                atCopy = bestCopy[static_cast<std::size_t>(boundary)] <=
                         bestLiterals[static_cast<std::size_t>(boundary)];
                break;
            }
            backwards.push_back({Zx0BlockKind::LastOffsetCopy, run->end - run->start, offset});
        }
    }
    return {backwards.rbegin(), backwards.rend()};
}

Zx0Parser::Zx0Parser(std::size_t capacity, int reach)
    : state_(std::make_unique<State>(capacity, reach)) {}

Zx0Parser::~Zx0Parser() = default;

void Zx0Parser::clear() {
    state_->clear();
}

void Zx0Parser::append(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) {
        state_->appendByte(byte);
    }
}

std::size_t Zx0Parser::size() const {
    return static_cast<std::size_t>(state_->size);
}

long Zx0Parser::bits() const {
    return state_->bestAt(state_->size) + Zx0EndBits;
}

std::vector<Zx0Block> Zx0Parser::blocks() const {
    return state_->blocks();
}

void Zx0Parser::mark() {
    State& s = *state_;
    auto& m = s.mark;
    m.size = s.size;
    m.previous = s.previous;
    m.current = s.current;
    m.copiesList = s.copiesList;
    m.copiesFar = s.copiesFar;
    m.earliestLive = s.earliestLive;
    m.followed = s.followed;
    s.log.start();
}

void Zx0Parser::backToMark() {
    State& s = *state_;
    const auto& m = s.mark;
    if (m.size < 0) {
        return;
    }
    s.log.undo();
    s.size = m.size;
    s.previous = m.previous;
    s.current = m.current;
    s.copiesList = m.copiesList;
    s.copiesFar = m.copiesFar;
    s.earliestLive = m.earliestLive;
    s.followed = m.followed;
    s.buckets = {};
    if (static_cast<std::size_t>(s.size) + 1 < s.bestCopy.size()) {
        s.bestCopy[static_cast<std::size_t>(s.size) + 1] = Infinite;
    }
}

void Zx0Parser::dropMark() {
    state_->log.stop();
    state_->mark.size = -1;
}

Zx0Parse optimalZx0Parse(std::span<const std::uint8_t> data) {
    Zx0Parser parser(data.size());
    parser.append(data);
    return {parser.blocks(), parser.bits()};
}

long optimalZx0Bits(std::span<const std::uint8_t> data) {
    Zx0Parser parser(data.size());
    parser.append(data);
    return parser.bits();
}
