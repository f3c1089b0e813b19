/*
 * Both waits have an end: at most graceMs after terminate(), then std::abort(), so GiveUp returns
 * only if the thread has finished.
 */
#include "StuckThread.h"

#include "SessionLog.h"

#include <cstdlib>

namespace stuckthread {

void GiveUp(QThread& thread, const char* what, unsigned long graceMs) {
    g_sessionLog.Error("%s did not stop within its grace period; terminating it.", what);
    thread.terminate();
    if (thread.wait(graceMs)) {
        return;
    }
    g_sessionLog.Error("%s survived termination; ending the program instead of hanging it.", what);
    std::abort();
}

} // namespace stuckthread
