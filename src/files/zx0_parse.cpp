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
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "files/zx0_parse_state.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace zx0parse;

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
