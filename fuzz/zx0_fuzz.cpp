// ZX0 streams, both ways:
//  - the decoder takes any bytes as a stream: it writes into room of exactly
//    the limit it is given (so AddressSanitizer sees any write past it),
//    says how much it wrote, never more than the room, and agrees with the
//    decoder that returns a vector;
//  - the same bytes as data encode to a stream of the optimal parse's
//    length that decodes back to them, in both versions.
//
// Input: the first two bytes, low byte first, hold the limit in their low
// 13 bits (0 to 8191) and the version in the top bit (1: classic); the rest
// is the stream and the data.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "contract.h"
#include "files/zx0.h"
#include "files/zx0_parse.h"

namespace {

void checkDecoding(const std::vector<std::uint8_t>& stream, std::size_t limit, Zx0Version version) {
    const auto room = std::make_unique<std::uint8_t[]>(limit);
    const Zx0DecodedInto into = decodeZx0Into(stream, {room.get(), limit}, version);
    require(into.size <= limit, "the decoder writes no more than its room");
    require(into.problem.empty() || into.size == 0, "a refused stream gives no bytes");
    const Zx0Decoded decoded = decodeZx0(stream, limit, version);
    require(decoded.problem == into.problem, "both decoders give the same reason");
    require(decoded.bytes.size() == into.size &&
                std::equal(decoded.bytes.begin(), decoded.bytes.end(), room.get()),
            "both decoders give the same bytes");
}

void checkEncoding(const std::vector<std::uint8_t>& data) {
    if (data.empty()) {
        return;
    }
    const long bits = optimalZx0Bits(data);
    for (const Zx0Version version : {Zx0Version::Current, Zx0Version::Classic}) {
        const std::vector<std::uint8_t> stream = encodeZx0(data, version);
        require(static_cast<long>(stream.size()) == zx0StreamBytes(bits),
                "a stream is as long as the optimal parse");
        const Zx0Decoded decoded = decodeZx0(stream, data.size(), version);
        require(decoded.problem.empty() && decoded.bytes == data, "a stream decodes to its data");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const unsigned settings = data[0] | data[1] << 8;
    const std::size_t limit = settings & 0x1FFF;
    const Zx0Version version = (settings & 0x8000) != 0 ? Zx0Version::Classic : Zx0Version::Current;
    const std::vector<std::uint8_t> bytes(data + 2, data + size);
    checkDecoding(bytes, limit, version);
    checkEncoding(bytes);
    return 0;
}
