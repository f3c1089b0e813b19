#pragma once

// Included once by each fuzz target: the P2P log says nothing at all while fuzzing. Every input
// is malformed on purpose, and a warning per input fills the disk in a long run (gigabytes in ten
// minutes) while hiding the findings.

#include "common/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    p2p::log::setLevel(p2p::log::Level::Off);
    return 0;
}
