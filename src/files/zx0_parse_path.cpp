// Reading the optimal path back from the end: the choice kept at each
// boundary gives the last block; last-offset copies are followed back along
// the runs of their offset, whose history is worked out again.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "files/zx0_parse.h"
#include "files/zx0_parse_state.h"

using namespace zx0parse;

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
