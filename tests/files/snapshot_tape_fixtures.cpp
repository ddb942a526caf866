/*
 * Builds real snapshot and tape files with libspectrum's writers for the screen-extraction tests.
 * Each function initialises libspectrum once, fills a libspectrum snapshot or tape from the plain
 * description in SnapshotContents or TapeBlockContents, has libspectrum write it in the requested
 * format, and copies the result into Bytes before freeing libspectrum's buffer. RAM pages around
 * the screens can be filled from a seeded generator, so that a screen read from the wrong place
 * shows as a mismatch.
 */
#include "files/snapshot_tape_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// 16 KiB, the size of one RAM page.
constexpr std::size_t PageSize = 0x4000;

// The page is allocated with libspectrum_malloc and handed to the snapshot; it is not freed here.
libspectrum_byte* newPage(std::uint32_t seed, bool patterned) {
    auto* page = static_cast<libspectrum_byte*>(libspectrum_malloc(PageSize));
    std::uint32_t state = seed * 7919u + 1u;
    for (std::size_t i = 0; i < PageSize; ++i) {
        // A linear congruential step; only the top byte of the state is kept, because the low bits
        // of such a generator repeat on short cycles.
        state = state * 1664525u + 1013904223u;
        page[i] = patterned ? static_cast<libspectrum_byte>(state >> 24) : 0;
    }
    return page;
}

void initialiseOnce() {
    // A function-local static runs its initialiser once, on the first call, even when calls are
    // concurrent.
    static const bool initialised = [] {
        libspectrum_init();
        return true;
    }();
    (void)initialised;
}

}  // namespace

Bytes bytesOfScreen(const PatternScreen& screen) {
    return Bytes(screen.begin(), screen.end());
}

Bytes snapshotFile(const SnapshotContents& contents, libspectrum_id_t type) {
    initialiseOnce();
    libspectrum_snap* snap = libspectrum_snap_alloc();
    libspectrum_snap_set_machine(snap, contents.machine);
    const int capabilities = libspectrum_machine_capabilities(contents.machine);
    // Only machines with 128K memory get all eight pages, page 7 and port 0x7FFD.
    const bool paged = (capabilities & LIBSPECTRUM_MACHINE_CAPABILITY_128_MEMORY) != 0;
    // A 48K machine's RAM is pages 5, 2 and 0 (0x4000, 0x8000, 0xC000); a 16K one's page 5.
    std::vector<int> pages = {5};
    if (contents.machine != LIBSPECTRUM_MACHINE_16) {
        pages = paged ? std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7} : std::vector<int>{5, 2, 0};
    }
    for (int page : pages) {
        // Page 7 is left unset, which one test uses to check the missing-page problem.
        if (page == 7 && contents.withoutPage7) {
            continue;
        }
        libspectrum_snap_set_pages(
            snap, page, newPage(static_cast<std::uint32_t>(page) + 100, contents.patternedRam));
    }
    // Page 5 is set on every machine here, so the normal screen's 6912 bytes always land at its
    // start.
    std::memcpy(libspectrum_snap_pages(snap, 5), contents.normalScreen.data(), 6912);
    if (paged) {
        if (!contents.withoutPage7) {
            // Skipped when page 7 was never set, since there would be no page to copy into.
            std::memcpy(libspectrum_snap_pages(snap, 7), contents.shadowScreen.data(), 6912);
        }
        libspectrum_snap_set_out_128_memoryport(snap, contents.port7ffd);
    }
    if (contents.secondScreen) {
        // The second screen goes at offset 0x2000 of page 5, address 0x6000.
        std::memcpy(libspectrum_snap_pages(snap, 5) + 0x2000, contents.secondScreen->data(), 6912);
    }
    if ((capabilities & LIBSPECTRUM_MACHINE_CAPABILITY_TIMEX_VIDEO) != 0) {
        // The display mode is stored only for machines that have Timex video.
        libspectrum_snap_set_out_scld_dec(snap, contents.timexMode);
    }
    // The stack must be in RAM for a .sna, which keeps the program counter there.
    libspectrum_snap_set_sp(snap, 0xFF00);
    libspectrum_snap_set_pc(snap, 0x8000);
    libspectrum_byte* buffer = nullptr;
    std::size_t length = 0;
    int flags = 0;
    const libspectrum_error error =
        libspectrum_snap_write(&buffer, &length, &flags, snap, type, nullptr, 0);
    // The snapshot is freed as soon as it has been written, before the error is checked.
    libspectrum_snap_free(snap);
    // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that returns
    // a value; a failure is reported and whatever bytes exist are still returned.
    EXPECT_EQ(error, LIBSPECTRUM_ERROR_NONE) << "libspectrum could not write the snapshot";
    Bytes file(buffer, buffer + length);
    // The buffer came from libspectrum, so it is freed with libspectrum_free after the copy.
    libspectrum_free(buffer);
    return file;
}

Bytes tapeFile(const std::vector<TapeBlockContents>& blocks, libspectrum_id_t type) {
    initialiseOnce();
    libspectrum_tape* tape = libspectrum_tape_alloc();
    for (const TapeBlockContents& wanted : blocks) {
        libspectrum_tape_block* block = libspectrum_tape_block_alloc(wanted.type);
        // A pause block carries no data, so only its pause is set.
        if (wanted.type == LIBSPECTRUM_TAPE_BLOCK_PAUSE) {
            libspectrum_tape_block_set_pause(block, 1000);
            libspectrum_tape_append_block(tape, block);
            continue;
        }
        const std::size_t length = wanted.payload.size() + 2;
        auto* data = static_cast<libspectrum_byte*>(libspectrum_malloc(length));
        data[0] = wanted.flag;
        std::copy(wanted.payload.begin(), wanted.payload.end(), data + 1);
        // The checksum is the XOR of the flag and each payload byte; for example, flag 0xFF with
        // payload {0x01, 0x02} gives 0xFF ^ 0x01 ^ 0x02 = 0xFC.
        libspectrum_byte checksum = data[0];
        for (std::uint8_t byte : wanted.payload) {
            checksum ^= byte;
        }
        data[length - 1] = checksum;
        libspectrum_tape_block_set_data(block, data);
        libspectrum_tape_block_set_data_length(block, length);
        libspectrum_tape_block_set_pause(block, 1000);
        // ROM blocks get no timings here, while turbo and pure data blocks need their bit lengths
        // set.
        if (wanted.type != LIBSPECTRUM_TAPE_BLOCK_ROM) {
            // A faster loader's timings; a pure data block has no pilot or sync.
            if (wanted.type == LIBSPECTRUM_TAPE_BLOCK_TURBO) {
                libspectrum_tape_block_set_pilot_length(block, 1500);
                libspectrum_tape_block_set_pilot_pulses(block, 3000);
                libspectrum_tape_block_set_sync1_length(block, 500);
                libspectrum_tape_block_set_sync2_length(block, 600);
            }
            libspectrum_tape_block_set_bit0_length(block, 600);
            libspectrum_tape_block_set_bit1_length(block, 1200);
            // All eight bits of the final byte are data.
            libspectrum_tape_block_set_bits_in_last_byte(block, 8);
        }
        libspectrum_tape_append_block(tape, block);
    }
    libspectrum_byte* buffer = nullptr;
    std::size_t length = 0;
    const libspectrum_error error = libspectrum_tape_write(&buffer, &length, tape, type);
    libspectrum_tape_free(tape);
    EXPECT_EQ(error, LIBSPECTRUM_ERROR_NONE) << "libspectrum could not write the tape";
    Bytes file(buffer, buffer + length);
    libspectrum_free(buffer);
    return file;
}

Bytes headerPayload(const char* name, std::uint16_t length) {
    // Spaces pad a name shorter than ten characters, and longer names are cut at ten.
    Bytes header(17, ' ');
    header[0] = 3;  // CODE
    for (std::size_t i = 0; i < 10 && name[i] != '\0'; ++i) {
        header[1 + i] = static_cast<std::uint8_t>(name[i]);
    }
    // The length is stored low byte first; 6912 = 0x1B00 puts 0x00 at 11 and 0x1B at 12.
    header[11] = static_cast<std::uint8_t>(length & 0xFF);
    header[12] = static_cast<std::uint8_t>(length >> 8);
    header[13] = 0x00;  // loaded at 16384
    header[14] = 0x40;
    header[15] = 0x00;
    header[16] = 0x80;
    return header;
}
