#include "VideoPtzWidget.h"

#include "StyleFolder.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QToolTip>

namespace {

constexpr int kToolTipDelayMs = 500;
constexpr char kBackground[] = "/images/session_dlg_ptz_bg.png";

const char* HoverPicture(PtzZone zone) {
    switch (zone) {
    case PtzZone_Left:
        return "/images/session_dlg_left_hover.png";
    case PtzZone_Right:
        return "/images/session_dlg_right_hover.png";
    case PtzZone_Up:
        return "/images/session_dlg_up_hover.png";
    case PtzZone_Down:
        return "/images/session_dlg_down_hover.png";
    case PtzZone_Center:
        return "/images/session_dlg_center_hover.png";
    case PtzZone_None:
        break;
    }
    return kBackground;
}

const char* PressedPicture(PtzZone zone) {
    switch (zone) {
    case PtzZone_Left:
        return "/images/session_dlg_left_pressed.png";
    case PtzZone_Right:
        return "/images/session_dlg_right_pressed.png";
    case PtzZone_Up:
        return "/images/session_dlg_up_pressed.png";
    case PtzZone_Down:
        return "/images/session_dlg_down_pressed.png";
    case PtzZone_Center:
        return "/images/session_dlg_center_pressed.png";
    case PtzZone_None:
        break;
    }
    return kBackground;
}

bool IsArrow(PtzZone zone) {
    return zone != PtzZone_None && zone != PtzZone_Center;
}

} // namespace

VideoPtzWidget::VideoPtzWidget(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    ShowPicture(kBackground);
}

void VideoPtzWidget::ShowPicture(const char* picture) {
    setStyleSheet(QStringLiteral("image:url(") + StyleFolder::Path() + QLatin1String(picture) + QStringLiteral(");"));
}

void VideoPtzWidget::mouseMoveEvent(QMouseEvent* e) {
    m_lastPointer = e->globalPosition().toPoint();
    if (m_pressedZone == PtzZone_None) {
        const PtzZone zone = PtzZoneAt(qRound(e->position().x()), qRound(e->position().y()), width());
        if (zone != m_hoveredZone) {
            m_hoveredZone = zone;
            ShowPicture(HoverPicture(zone));
        }
        // A tip already shown goes at the next tick once the pointer is over a corner.
        if ((zone != PtzZone_None || QToolTip::isVisible()) && !m_tipTimer.isActive()) {
            m_tipTimer.start(kToolTipDelayMs, this);
        }
    }
    QWidget::mouseMoveEvent(e);
}

void VideoPtzWidget::timerEvent(QTimerEvent* e) {
    if (e->timerId() != m_tipTimer.timerId()) {
        QWidget::timerEvent(e);
        return;
    }
    m_tipTimer.stop();
    QString tip;
    switch (m_hoveredZone) {
    case PtzZone_Left:
        tip = tr("Leftwards");
        break;
    case PtzZone_Right:
        tip = tr("Rightwards");
        break;
    case PtzZone_Up:
        tip = tr("Upwards");
        break;
    case PtzZone_Down:
        tip = tr("Downwards");
        break;
    case PtzZone_Center:
        tip = tr("Adjust");
        break;
    case PtzZone_None:
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(m_lastPointer, tip, this);
}

void VideoPtzWidget::mousePressEvent(QMouseEvent* e) {
    m_pressedZone = PtzZoneAt(qRound(e->position().x()), qRound(e->position().y()), width());
    switch (m_pressedZone) {
    case PtzZone_Left:
        emit PressedPtzLeft();
        break;
    case PtzZone_Right:
        emit PressedPtzRight();
        break;
    case PtzZone_Up:
        emit PressedPtzUp();
        break;
    case PtzZone_Down:
        emit PressedPtzDown();
        break;
    case PtzZone_Center:
    case PtzZone_None:
        break;
    }
    ShowPicture(PressedPicture(m_pressedZone));
    e->accept();
}

void VideoPtzWidget::mouseReleaseEvent(QMouseEvent* e) {
    const PtzZone pressed = m_pressedZone;
    m_pressedZone = PtzZone_None;
    m_hoveredZone = PtzZone_None;
    if (pressed == PtzZone_Center) {
        emit PtzCenter();
    } else if (pressed != PtzZone_None) {
        emit StopPtzCtrl();
    }
    const PtzZone under = rect().contains(e->position().toPoint())
                              ? PtzZoneAt(qRound(e->position().x()), qRound(e->position().y()), width())
                              : PtzZone_None;
    m_hoveredZone = under;
    ShowPicture(HoverPicture(under));
    e->accept();
}

void VideoPtzWidget::leaveEvent(QEvent* e) {
    m_hoveredZone = PtzZone_None;
    if (m_pressedZone == PtzZone_None) {
        ShowPicture(kBackground);
    }
    QWidget::leaveEvent(e);
}

void VideoPtzWidget::paintEvent(QPaintEvent*) {
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void VideoPtzWidget::AbandonPress() {
    const PtzZone pressed = m_pressedZone;
    if (pressed == PtzZone_None) {
        return;
    }
    m_pressedZone = PtzZone_None;
    m_hoveredZone = PtzZone_None;
    ShowPicture(kBackground);
    // A centre press has sent nothing yet, so nothing needs ending.
    if (IsArrow(pressed)) {
        emit StopPtzCtrl();
    }
}

void VideoPtzWidget::hideEvent(QHideEvent* e) {
    AbandonPress();
    QWidget::hideEvent(e);
}

void VideoPtzWidget::showEvent(QShowEvent* e) {
    // The window, not the pad, learns that a modal box blocks it or that it lost the focus.
    if (m_watchedWindow != window()) {
        if (m_watchedWindow) {
            m_watchedWindow->removeEventFilter(this);
        }
        m_watchedWindow = window();
        if (m_watchedWindow != this) {
            m_watchedWindow->installEventFilter(this);
        }
    }
    QWidget::showEvent(e);
}

void VideoPtzWidget::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange && !isEnabled()) {
        AbandonPress();
    }
    QWidget::changeEvent(e);
}

bool VideoPtzWidget::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_watchedWindow &&
        (e->type() == QEvent::WindowBlocked || e->type() == QEvent::WindowDeactivate)) {
        AbandonPress();
    }
    return QWidget::eventFilter(watched, e);
}
