#pragma once

// The last resort of a destructor whose thread did not stop within its grace period: the thread
// sits in a call that no longer returns, and waiting for it without end would hang the program's
// exit. It is logged as an error and terminated, and the wait for that is bounded as well.

#include <QThread>

namespace stuckthread {

// Terminates `thread` (still running after its grace period) and waits up to graceMs for it; a
// thread that survives even that ends the program rather than hang it.
void GiveUp(QThread& thread, const char* what, unsigned long graceMs);

} // namespace stuckthread
