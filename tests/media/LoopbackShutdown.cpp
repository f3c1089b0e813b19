// Linked into every test program that uses emulated cameras: their network threads end when the
// tests do, before the libraries they use clean up at exit.

#include "LoopbackCamera.h"

#include <gtest/gtest.h>

namespace {

class LoopbackShutdown : public ::testing::Environment {
public:
    void TearDown() override { mediatest::shutDownLoopback(); }
};

[[maybe_unused]] ::testing::Environment* const g_shutdown =
    ::testing::AddGlobalTestEnvironment(new LoopbackShutdown);

} // namespace
