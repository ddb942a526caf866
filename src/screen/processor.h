// What the processor running the program offers beyond the x86-64 baseline,
// for the loops compiled twice (with and without AVX2) to choose between.
// Asked once, on first use: a program that never reaches such a loop never
// asks, which matters to a short run, since asking the processor is slow
// inside a virtual machine.
#pragma once

// True when the processor has AVX2 and the system saves its registers.
bool processorHasAvx2();
