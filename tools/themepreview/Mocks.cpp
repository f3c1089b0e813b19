#include "Mocks.h"

#include <QPainter>
#include <QStyleOption>

FramelessSample::FramelessSample(const QString& picture, int left, int top, int right, int bottom)
    : QDialog(nullptr, Qt::FramelessWindowHint), m_picture(picture), m_left(left), m_top(top), m_right(right),
      m_bottom(bottom) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void FramelessSample::paintEvent(QPaintEvent*) {
    const QImage source(m_picture);
    if (source.isNull())
        return;
    // The right and bottom borders are one pixel narrower than the widths given, as in the real
    // window base.
    const int l = m_left, t = m_top, r = m_right - 1, b = m_bottom - 1;
    const int pw = source.width(), ph = source.height(), w = width(), h = height();
    QPainter painter(this);
    const auto piece = [&](QRect target, QRect from) { painter.drawImage(target, source, from); };
    piece({0, 0, l, t}, {0, 0, l, t});
    piece({l, 0, w - r - l, t}, {l, 0, pw - r - l, t});
    piece({w - r, 0, r, t}, {pw - r, 0, r, t});
    piece({0, t, l, h - b - t}, {0, t, l, ph - b - t});
    piece({l, t, w - r - l, h - b - t}, {l, t, pw - r - l, ph - b - t});
    piece({w - r, t, r, h - b - t}, {pw - r, t, r, ph - b - t});
    piece({0, h - b, l, b}, {0, ph - b, l, b});
    piece({l, h - b, w - r - l, b}, {l, ph - b, pw - r - l, b});
    piece({w - r, h - b, r, b}, {pw - r, ph - b, r, b});
}

void StyledWidget::paintEvent(QPaintEvent*) {
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
