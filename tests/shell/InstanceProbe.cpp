// A minimal program on the real Application class for the single-instance tests:
//   InstanceProbe SERVER_NAME WAKES
// A primary instance prints "primary" and ends with 0 after WAKES later instances connected
// ("woken" for each), or with 3 after 120 s (a safety net for a hung test). A later instance prints
// "secondary" and ends with 0.

#include "Application.h"

#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: InstanceProbe SERVER_NAME WAKES\n");
        return 2;
    }
    const QString serverName = QString::fromLocal8Bit(argv[1]);
    const int wakes = std::atoi(argv[2]);
    Application application(argc, argv, serverName);
    if (application.IsAnotherInstance()) {
        std::printf("secondary\n");
        return 0;
    }
    std::printf("primary listening=%d\n", application.IsListening() ? 1 : 0);
    std::fflush(stdout);

    int woken = 0;
    QObject::connect(&application, &Application::newLocalSocketConnection, [&] {
        std::printf("woken\n");
        std::fflush(stdout);
        if (++woken == wakes) {
            QCoreApplication::exit(0);
        }
    });
    QTimer::singleShot(120000, [] { QCoreApplication::exit(3); });
    return application.exec();
}
