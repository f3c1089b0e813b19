#include "DetectWidget.h"

#include "AppLog.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>

DetectWidget::DetectWidget(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    for (QRubberBand*& band : m_bands)
        band = new QRubberBand(QRubberBand::Rectangle, this);
}

bool DetectWidget::IsEmptyArea(const QRect& rect) {
    const QRect normal = rect.normalized();
    return normal.width() <= 1 || normal.height() <= 1;
}

void DetectWidget::SetArea(int index, const QRect& pixels) {
    if (index < 0 || index >= kAreaCount)
        return;
    m_current = index;
    m_rects[static_cast<std::size_t>(index)] = pixels;
    QRubberBand* band = m_bands[static_cast<std::size_t>(index)];
    band->setGeometry(pixels.normalized());
    band->show();
}

void DetectWidget::OnRecvFrame(const uint8_t* data, int width, int height) {
    if (!isVisible() || data == nullptr)
        return;
    const QImage frame(data, width, height, 3 * width, QImage::Format_RGB888);
    if (frame.isNull()) {
        g_appLog.Warn("Receive frame error, width:%d, height:%d.", width, height);
        return;
    }
    // Scaling copies the picture, so the frame thread's buffer is not kept.
    m_picture = frame.scaled(size(), Qt::KeepAspectRatio, Qt::FastTransformation);
    update();
}

void DetectWidget::OnRecvPicture(const QImage& picture) {
    // Hidden (another page, or the window minimised), nothing is kept or painted.
    if (!isVisible() || picture.isNull())
        return;
    m_picture = picture;
    update();
}

void DetectWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!m_picture.isNull())
        painter.drawImage(rect(), m_picture);
}

void DetectWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    m_pressed = true;
    m_pressPoint = point;
    m_current = kAreaCount - 1;
    m_hitCode = devset::Hit_None;
    for (int i = 0; i < kAreaCount; ++i) {
        const QRect& area = m_rects[static_cast<std::size_t>(i)];
        if (IsEmptyArea(area)) {
            m_current = i;
            m_hitCode = devset::Hit_None;
            break;
        }
        const devset::HitCode code = devset::HitCodeAt(point, area);
        if (code != devset::Hit_None) {
            m_current = i;
            m_hitCode = code;
            break;
        }
    }
}

void DetectWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (!m_pressed) {
        Qt::CursorShape shape = Qt::ArrowCursor;
        for (const QRect& area : m_rects) {
            const devset::HitCode code = devset::HitCodeAt(point, area);
            if (!IsEmptyArea(area) && code != devset::Hit_None) {
                shape = devset::CursorOfHit(code);
                break;
            }
        }
        setCursor(shape);
        return;
    }
    QRect moved;
    if (m_hitCode == devset::Hit_None) {
        moved = QRect(m_pressPoint, point).normalized();
    } else {
        if (!rect().contains(point))
            return;
        moved = devset::MoveEdges(m_rects[static_cast<std::size_t>(m_current)], m_hitCode, point);
        if (moved.right() - moved.left() + 1 == 0 && moved.bottom() - moved.top() + 1 == 0)
            return;
    }
    // The band goes where the mouse is first; the round trip through the page's percentages then
    // moves it to the value that Apply will send.
    SetArea(m_current, moved);
    emit UpdateAreaRange(m_current, moved);
}

void DetectWidget::mouseReleaseEvent(QMouseEvent*) {
    m_pressed = false;
    m_pressPoint = QPoint();
}
