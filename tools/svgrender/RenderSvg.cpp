#include "RenderSvg.h"

#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

namespace svgrender {

namespace {

QImage render(QSvgRenderer& renderer, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image;
}

bool load(QSvgRenderer& renderer, const QString& svgPath, QString* error) {
    if (!renderer.load(svgPath)) {
        *error = QStringLiteral("%1 is missing or not valid SVG").arg(svgPath);
        return false;
    }
    if (renderer.defaultSize().isEmpty()) {
        *error = QStringLiteral("%1 has no width and height").arg(svgPath);
        return false;
    }
    return true;
}

} // namespace

QImage renderSvg(const QString& svgPath, int scale, QString* error) {
    QSvgRenderer renderer;
    if (!load(renderer, svgPath, error))
        return {};
    return render(renderer, renderer.defaultSize() * scale);
}

QImage renderSvgAt(const QString& svgPath, QSize size, QString* error) {
    QSvgRenderer renderer;
    if (!load(renderer, svgPath, error))
        return {};
    return render(renderer, size);
}

QString scaledName(const QString& pngPath, int scale) {
    if (scale == 1)
        return pngPath;
    const QFileInfo info(pngPath);
    const QString dir = info.path() == QLatin1String(".") && !pngPath.startsWith(QLatin1String("./"))
                            ? QString()
                            : info.path() + QLatin1Char('/');
    return dir + info.completeBaseName() + QStringLiteral("@%1x.").arg(scale) + info.suffix();
}

} // namespace svgrender
