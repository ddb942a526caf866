#include "screen/processor.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>

namespace {

// Three CPUID instructions: the highest leaf, leaf 1 and leaf 7. Each one
// is a trip to the hypervisor in a virtual machine, so the highest leaf is
// asked once rather than before each of the others.
bool askProcessorForAvx2() {
    const unsigned int highestLeaf = __get_cpuid_max(0, nullptr);
    constexpr unsigned int FeatureLeaf = 1, ExtendedFeatureLeaf = 7;
    if (highestLeaf < ExtendedFeatureLeaf) {
        return false;
    }
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    __cpuid(FeatureLeaf, eax, ebx, ecx, edx);
    // AVX (bit 28) and the system's use of XSAVE (bit 27), then the system
    // saving the SSE and AVX state (XCR0 bits 1 and 2).
    constexpr unsigned int OsUsesXsave = 1u << 27, Avx = 1u << 28;
    if ((ecx & (OsUsesXsave | Avx)) != (OsUsesXsave | Avx)) {
        return false;
    }
    unsigned int xcr0Low = 0, xcr0High = 0;
    __asm__("xgetbv" : "=a"(xcr0Low), "=d"(xcr0High) : "c"(0));
    if ((xcr0Low & 6u) != 6u) {
        return false;
    }
    constexpr unsigned int Avx2 = 1u << 5;
    __cpuid_count(ExtendedFeatureLeaf, 0, eax, ebx, ecx, edx);
    return (ebx & Avx2) != 0;
}

}  // namespace

bool processorHasAvx2() {
    static const bool has = askProcessorForAvx2();
    return has;
}

#else

bool processorHasAvx2() {
    return false;
}

#endif
