#include "screen/processor.h"

#if defined(__x86_64__) && defined(__GLIBC__)
#include <sys/platform/x86.h>

// The C library's loader asked the processor, and the system, at start-up;
// its answer is read here rather than asked again, since every CPUID
// instruction costs a trip to the hypervisor in a virtual machine.
bool processorHasAvx2() {
    return CPU_FEATURE_ACTIVE(AVX2);
}

#else

bool processorHasAvx2() {
    return false;
}

#endif
