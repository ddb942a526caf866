// What packing a screen costs: the ZX0 encoder alone (the optimal parse and
// the stream) and the decoder on a screen in each order, and a whole pack at
// the default effort (the search, the exact measurements, the check).
//
// The screen is SCRFIX_PACK_SCREEN when that names a 6912-byte file (a real
// screen gives the figures of the README), else one made here: letters on
// plain paper, some of them encoded inverted, a dithered band and a band of
// detail.
//
// Run with --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
// and compare medians of one run: the machine is noisy, the ratios are not.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <vector>

#include "files/screen_order.h"
#include "files/screen_packing.h"
#include "files/zx0.h"
#include "screen/layout.h"

namespace {

void setCell(Screen& screen, int cx, int cy, const std::array<std::uint8_t, 8>& rows,
             std::uint8_t attribute) {
    for (int r = 0; r < 8; ++r) {
        screen[cellRowOffset(cx, cy, r)] = rows[static_cast<std::size_t>(r)];
    }
    screen[attributeOffset(cx, cy)] = attribute;
}

Screen madeScreen() {
    const std::array<std::array<std::uint8_t, 8>, 4> letters{{
        {0x00, 0x3C, 0x42, 0x42, 0x7E, 0x42, 0x42, 0x00},
        {0x00, 0x7C, 0x42, 0x7C, 0x42, 0x42, 0x7C, 0x00},
        {0x00, 0x3C, 0x42, 0x40, 0x40, 0x42, 0x3C, 0x00},
        {0x00, 0x78, 0x44, 0x42, 0x42, 0x44, 0x78, 0x00},
    }};
    std::mt19937 random(6912);
    Screen screen{};
    for (int cy = 0; cy < CellRows; ++cy) {
        for (int cx = 0; cx < CellColumns; ++cx) {
            std::array<std::uint8_t, 8> rows{};
            std::uint8_t attribute = 0x38;
            if (cy < 8) {
                rows = letters[static_cast<std::size_t>((cx + cy) % 4)];
                if (random() % 4 == 0) {
                    for (auto& row : rows) {
                        row = static_cast<std::uint8_t>(~row);
                    }
                    attribute = 0x07;
                }
            } else if (cy < 12) {
                rows = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
                attribute = static_cast<std::uint8_t>(8 * (cx / 4) + 7 - cx / 4);
            } else if (cy < 18) {
                for (auto& row : rows) {
                    row = static_cast<std::uint8_t>(random() & random());
                }
                attribute = static_cast<std::uint8_t>(0x40 | 8 * (cy % 8) | (random() % 8));
            }
            setCell(screen, cx, cy, rows, attribute);
        }
    }
    return screen;
}

const Screen& benchScreen() {
    static const Screen screen = [] {
        if (const char* name = std::getenv("SCRFIX_PACK_SCREEN")) {
            std::ifstream file(name, std::ios::binary);
            Screen fromFile{};
            if (file.read(reinterpret_cast<char*>(fromFile.data()), ScreenSize) &&
                file.peek() == std::ifstream::traits_type::eof()) {
                return fromFile;
            }
        }
        return madeScreen();
    }();
    return screen;
}

ScreenOrder orderOf(const benchmark::State& state) {
    return state.range(0) == 0 ? ScreenOrder::Linear : ScreenOrder::Rcs;
}

void BM_EncodeZx0(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = bytesInOrder(benchScreen(), orderOf(state));
    for (auto _ : state) {
        benchmark::DoNotOptimize(encodeZx0(bytes));
    }
}
BENCHMARK(BM_EncodeZx0)->ArgName("rcs")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DecodeZx0(benchmark::State& state) {
    const std::vector<std::uint8_t> stream = encodeZx0(bytesInOrder(benchScreen(), orderOf(state)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(decodeZx0(stream, ScreenSize));
    }
}
BENCHMARK(BM_DecodeZx0)->ArgName("rcs")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PackScreen(benchmark::State& state) {
    PackSettings settings;
    settings.order = orderOf(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(packScreen(benchScreen(), settings));
    }
}
BENCHMARK(BM_PackScreen)->ArgName("rcs")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
