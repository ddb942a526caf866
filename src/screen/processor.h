// What the processor running the program offers beyond the x86-64 baseline,
// for the loops compiled twice (with and without AVX2) to choose between.
#pragma once

// True when the processor has AVX2 and the system saves its registers, as
// the C library found at start-up (so a variable such as GLIBC_TUNABLES that
// masks the feature for the C library masks it here too). Never asks the
// processor itself, which is slow inside a virtual machine.
bool processorHasAvx2();
