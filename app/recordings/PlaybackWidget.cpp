#include "PlaybackWidget.h"

#include "AppLog.h"
#include "PlaybackGeometry.h"
#include "StyleFolder.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutexLocker>
#include <QPainter>
#include <QPushButton>
#include <QTimerEvent>

#include <algorithm>

PlaybackWidget::PlaybackWidget(QWidget* parent) : FullScreenWidget(parent) {
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status_tips"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setStyleSheet(QStringLiteral("color: #e6e9ee;"));
    m_stretch = new QPushButton(this);
    m_stretch->setObjectName(QStringLiteral("stretch"));
    m_stretch->setCheckable(true);
    m_stretch->setToolTip(tr("Scale stretch display"));
    m_stretch->hide();
    connect(m_stretch, &QPushButton::toggled, this, &PlaybackWidget::OnClickedStretch);

    auto* row = new QHBoxLayout(this);
    row->addWidget(m_status, 0, Qt::AlignLeft | Qt::AlignBottom);
    row->addStretch();
    row->addWidget(m_stretch, 0, Qt::AlignRight | Qt::AlignTop);

    QPalette black = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        black.setColor(group, QPalette::Window, Qt::black);
    }
    setPalette(black);
    setAutoFillBackground(true);
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    // Tab reaches the picture, where Space plays and pauses.
    setFocusPolicy(Qt::StrongFocus);
    SetStopped(true);
}

void PlaybackWidget::SetStopped(bool stopped) {
    m_stopped = stopped;
    if (stopped) {
        const QString path = StyleFolder::Image(QStringLiteral("session_dlg_default_pic.png"));
        QImage picture(path);
        QMutexLocker lock(&m_imageLock);
        m_image = picture;
        m_target = m_image.rect();
    }
    update();
}

void PlaybackWidget::OnRecvFrame(const uint8_t* data, int width, int height) {
    if (!isVisible() || data == nullptr || m_stopped) {
        return;
    }
    const QImage frame(data, width, height, 3 * width, QImage::Format_RGB888);
    if (frame.isNull() || width <= 0 || height <= 0) {
        g_appLog.Warn("Receive frame error, width:%d, height:%d.", width, height);
        return;
    }
    {
        QMutexLocker lock(&m_imageLock);
        m_image = frame.copy();
    }
    update();
}

void PlaybackWidget::ShowPicture(const QImage& picture) {
    if (m_stopped || picture.isNull()) {
        return;
    }
    {
        QMutexLocker lock(&m_imageLock);
        m_image = picture;
    }
    update();
}

QSize PlaybackWidget::PictureSize() {
    QMutexLocker lock(&m_imageLock);
    return m_image.size();
}

void PlaybackWidget::OnClickedStretch(bool bChecked) {
    m_stretch->setToolTip(bChecked ? tr("Actual size display") : tr("Scale stretch display"));
    update();
}

void PlaybackWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QMutexLocker lock(&m_imageLock);
    if (m_image.isNull()) {
        return;
    }
    m_stretch->setEnabled(playback::CanStretch(size(), m_image.size()));
    const auto target = playback::TargetRect(size(), m_image.size(), m_stretch->isChecked());
    if (!target) {
        return;
    }
    m_target = *target;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(m_target, m_image);
}

void PlaybackWidget::ShowStatus(const QString& text, int timeoutMs) {
    const QString elided = m_status->fontMetrics().elidedText(text, Qt::ElideMiddle, std::max(0, width() - 20));
    if (m_statusTimer != -1) {
        killTimer(m_statusTimer);
        m_statusTimer = -1;
    }
    m_status->setText(elided);
    m_status->adjustSize();
    if (timeoutMs > 0) {
        m_statusTimer = startTimer(timeoutMs);
    }
}

QString PlaybackWidget::StatusText() const {
    return m_status->text();
}

void PlaybackWidget::timerEvent(QTimerEvent* e) {
    if (e->timerId() == m_statusTimer) {
        killTimer(m_statusTimer);
        m_statusTimer = -1;
        m_status->clear();
        return;
    }
    FullScreenWidget::timerEvent(e);
}

void PlaybackWidget::enterEvent(QEnterEvent* e) {
    if (m_stretch->isEnabled()) {
        m_stretch->show();
    }
    FullScreenWidget::enterEvent(e);
}

void PlaybackWidget::leaveEvent(QEvent* e) {
    m_stretch->hide();
    FullScreenWidget::leaveEvent(e);
}
