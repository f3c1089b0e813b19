#include "AppLog.h"

#include <QApplication>
#include <QDir>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Every file location is relative to "../", so the program works from its own directory.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    g_appLog.Info("Sightbox %s started.", qPrintable(QCoreApplication::applicationVersion()));

    QLabel window(QStringLiteral("Sightbox"));
    window.setMinimumSize(640, 360);
    window.setAlignment(Qt::AlignCenter);
    window.show();
    g_appLog.Info("The login and device list windows are not part of this build; showing the start window.");
    const int result = app.exec();
    g_appLog.Info("Sightbox exits with code %d.", result);
    return result;
}
