// Build-time renderer of the theme's pictures: SVG sources become the PNG names the windows load
// (with an "@2x" twin that the toolkit picks on high-density screens) and the program icon.
//
//   svgrender png   <in.svg> <out.png>    writes out.png (1x) and out@2x.png
//   svgrender ico   <in.svg> <out.ico>    writes a multi-size Windows icon
//   svgrender size  <in.svg> <out.png> N  writes an N x N picture (the desktop's icon theme sizes)
//   svgrender sheet <out.png> <in.png>... writes a labelled contact sheet for review
#include "ContactSheet.h"
#include "IcoWriter.h"
#include "RenderSvg.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace {

int fail(const QString& message) {
    std::fprintf(stderr, "svgrender: %s\n", qPrintable(message));
    return 1;
}

bool makeParent(const QString& path) {
    return QDir().mkpath(QFileInfo(path).absolutePath());
}

int renderPng(const QString& svg, const QString& png) {
    if (!makeParent(png))
        return fail(QStringLiteral("cannot create the folder of %1").arg(png));
    for (int scale : {1, 2}) {
        QString error;
        const QImage image = svgrender::renderSvg(svg, scale, &error);
        if (image.isNull())
            return fail(error);
        const QString target = svgrender::scaledName(png, scale);
        if (!image.save(target, "PNG"))
            return fail(QStringLiteral("cannot write %1").arg(target));
    }
    return 0;
}

int renderIco(const QString& svg, const QString& ico) {
    if (!makeParent(ico))
        return fail(QStringLiteral("cannot create the folder of %1").arg(ico));
    QString error;
    // Every size is rendered from the vector source rather than shrunk from a large bitmap, so the
    // small ones the desktop shows in title bars and task bars stay sharp.
    QList<QImage> images;
    for (int size : {16, 20, 24, 32, 40, 48, 64, 128, 256}) {
        const QImage image = svgrender::renderSvgAt(svg, QSize(size, size), &error);
        if (image.isNull())
            return fail(error);
        images.append(image);
    }
    if (!svgrender::writeIco(images, ico, &error))
        return fail(error);
    return 0;
}

int renderSize(const QString& svg, const QString& png, const QString& sizeText) {
    bool ok = false;
    const int size = sizeText.toInt(&ok);
    if (!ok || size < 1 || size > 4096)
        return fail(QStringLiteral("size %1 is not a number of pixels from 1 to 4096").arg(sizeText));
    if (!makeParent(png))
        return fail(QStringLiteral("cannot create the folder of %1").arg(png));
    QString error;
    const QImage image = svgrender::renderSvgAt(svg, QSize(size, size), &error);
    if (image.isNull())
        return fail(error);
    if (!image.save(png, "PNG"))
        return fail(QStringLiteral("cannot write %1").arg(png));
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    // Rendering needs no screen; the contact sheet's labels need fonts, which need a GUI application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == QLatin1String("png"))
        return renderPng(args[1], args[2]);
    if (args.size() == 3 && args[0] == QLatin1String("ico"))
        return renderIco(args[1], args[2]);
    if (args.size() == 4 && args[0] == QLatin1String("size"))
        return renderSize(args[1], args[2], args[3]);
    if (args.size() >= 3 && args[0] == QLatin1String("sheet")) {
        const QImage sheet = svgrender::contactSheet(args.mid(2));
        return sheet.save(args[1], "PNG") ? 0 : fail(QStringLiteral("cannot write %1").arg(args[1]));
    }
    return fail(QStringLiteral("usage: svgrender png <in.svg> <out.png> | ico <in.svg> <out.ico> | "
                               "size <in.svg> <out.png> <pixels> | "
                               "sheet <out.png> <in.png>..."));
}
