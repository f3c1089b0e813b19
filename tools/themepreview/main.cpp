// Renders sample windows styled with the installed theme, for a person to review the look:
//   themepreview <tree> <output folder> [language]
// <tree> is the program's runnable tree (bin/, res/, styles/default/); the language (zh, de, ru,
// fr) loads that translation as the program would. Run it with QT_QPA_PLATFORM=offscreen, and with
// QT_SCALE_FACTOR=2 to see the @2x pictures.
#include "Samples.h"

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QPainter>
#include <QTranslator>

#include <cstdio>
#include <functional>

namespace {

QString joinedStyleSheets(const QString& styleDir) {
    QDir dir(styleDir, QStringLiteral("*.css"), QDir::Name | QDir::IgnoreCase, QDir::Files);
    QString sheet;
    for (const QString& name : dir.entryList()) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            sheet += QString::fromLatin1(file.readAll());
    }
    return sheet;
}

// The grab of a translucent window has transparent corners; put it on a neutral desktop colour.
QImage onBackdrop(const QPixmap& window) {
    const qreal ratio = window.devicePixelRatio();
    QImage backdrop(window.size() + QSize(48, 48) * ratio, QImage::Format_ARGB32_Premultiplied);
    backdrop.setDevicePixelRatio(ratio);
    backdrop.fill(QColor(0x5b, 0x63, 0x70));
    QPainter painter(&backdrop);
    painter.drawPixmap(QPointF(24, 24), window);
    return backdrop;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: themepreview <tree> <output folder> [zh|de|ru|fr]\n");
        return 1;
    }
    const QString tree = QDir(args[1]).absolutePath();
    const QString output = QDir(args[2]).absolutePath();
    QDir().mkpath(output);
    QDir::setCurrent(tree + QStringLiteral("/bin"));

    QTranslator program;
    QTranslator toolkit;
    if (args.size() > 3) {
        const QString lang = args[3];
        if (program.load(QStringLiteral("../res/sightbox_%1.qm").arg(lang)))
            app.installTranslator(&program);
        const QString qtLang = lang == QLatin1String("zh") ? QStringLiteral("zh_CN") : lang;
        if (toolkit.load(QStringLiteral("../res/qt_%1.qm").arg(qtLang)))
            app.installTranslator(&toolkit);
    }
    app.setStyleSheet(joinedStyleSheets(QStringLiteral("../styles/default")));

    const std::pair<const char*, std::function<std::unique_ptr<QWidget>()>> samples[] = {
        {"login", preview::loginSample},          {"device_list", preview::deviceListSample},
        {"add_device", preview::addDeviceSample}, {"device_settings", preview::deviceSettingsSample},
        {"live_view", preview::liveViewSample},   {"recordings", preview::recordingsSample},
        {"message", preview::messageSample},
    };
    const QString suffix = args.size() > 3 ? QLatin1Char('_') + args[3] : QString();
    for (const auto& [name, build] : samples) {
        std::unique_ptr<QWidget> window = build();
        window->show();
        QApplication::processEvents();
        const QString path = QStringLiteral("%1/%2%3.png").arg(output, QLatin1String(name), suffix);
        if (!onBackdrop(window->grab()).save(path)) {
            std::fprintf(stderr, "themepreview: cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
