#include "MarkedSlider.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {

const QColor kMarkColour(255, 170, 0);

} // namespace

MarkedSlider::MarkedSlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {}

void MarkedSlider::SetMarks(std::optional<int> in, std::optional<int> out) {
    if (in == m_in && out == m_out) {
        return;
    }
    m_in = in;
    m_out = out;
    update();
}

int MarkedSlider::XOf(int value) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    return groove.left() + QStyle::sliderPositionFromValue(minimum(), maximum(), value, groove.width());
}

void MarkedSlider::paintEvent(QPaintEvent* e) {
    QSlider::paintEvent(e);
    if (!m_in && !m_out) {
        return;
    }
    QPainter painter(this);
    const int from = m_in ? XOf(*m_in) : (m_out ? XOf(minimum()) : 0);
    const int to = m_out ? XOf(*m_out) : XOf(maximum());
    QColor shade = kMarkColour;
    shade.setAlpha(70);
    painter.fillRect(QRect(QPoint(from, 0), QPoint(to, height() - 1)), shade);
    painter.setPen(QPen(kMarkColour, 2));
    for (const auto& mark : {m_in, m_out}) {
        if (mark) {
            const int x = XOf(*mark);
            painter.drawLine(x, 0, x, height());
        }
    }
}
