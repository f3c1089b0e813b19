#pragma once

// The working directory of its own every test program runs in (see PrivateWorkingDirectory.cpp).

namespace testsupport {

// Removes the directory now, for a program that ends without its exit-time teardown.
void RemovePrivateWorkingDirectory();

} // namespace testsupport
