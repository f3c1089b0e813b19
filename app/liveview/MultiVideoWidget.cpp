#include "MultiVideoWidget.h"

#include "VideoWidget.h"

#include <QGridLayout>

MultiVideoWidget::MultiVideoWidget(int rows, int columns, QWidget* parent)
    : FullScreenWidget(parent), m_rows(qBound(1, rows, 3)), m_columns(qBound(1, columns, 3)) {
    setCursor(Qt::PointingHandCursor);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    for (int row = 0; row < m_rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            auto* tile = new VideoWidget(this);
            tile->setObjectName(QStringLiteral("video_widget"));
            grid->addWidget(tile, row, column);
            connect(tile, &VideoWidget::FocusIn, this, &MultiVideoWidget::OnFocusIn);
            m_tiles.append(tile);
        }
    }
}

VideoWidget* MultiVideoWidget::FindVideo(const QString& strUID) const {
    if (strUID.isEmpty()) {
        return nullptr;
    }
    for (VideoWidget* tile : m_tiles) {
        if (tile->GetUID() == strUID) {
            return tile;
        }
    }
    return nullptr;
}

VideoWidget* MultiVideoWidget::PlaceUID(const QString& strUID, bool force, bool* replaced, QString* previousUid) {
    if (replaced) {
        *replaced = false;
    }
    if (strUID.isEmpty()) {
        return nullptr;
    }
    if (VideoWidget* showing = FindVideo(strUID)) {
        return showing;
    }
    for (VideoWidget* tile : m_tiles) {
        if (tile->GetUID().isEmpty()) {
            tile->SetUID(strUID);
            return tile;
        }
    }
    if (!force || m_tiles.isEmpty()) {
        return nullptr;
    }
    VideoWidget* last = m_tiles.last();
    if (replaced) {
        *replaced = true;
    }
    if (previousUid) {
        *previousUid = last->GetUID();
    }
    last->SetUID(strUID);
    return last;
}

VideoWidget* MultiVideoWidget::TakeFreeTile(VideoWidget* tile, const QString& strUID) {
    if (!tile || strUID.isEmpty() || !m_tiles.contains(tile) || !tile->GetUID().isEmpty()) {
        return nullptr;
    }
    tile->SetUID(strUID);
    return tile;
}

VideoWidget* MultiVideoWidget::GetCurrentVideo() const {
    if (m_current) {
        return m_current;
    }
    return m_tiles.isEmpty() ? nullptr : m_tiles.first();
}

void MultiVideoWidget::SetCurrentVideo(VideoWidget* pVideo) {
    if (pVideo && m_tiles.contains(pVideo)) {
        m_current = pVideo;
        for (VideoWidget* tile : m_tiles) {
            tile->SetSelected(m_tiles.size() > 1 && tile == pVideo);
        }
    }
}

void MultiVideoWidget::OnFocusIn(VideoWidget* pVideo) {
    if (!pVideo || !m_tiles.contains(pVideo)) {
        return;
    }
    m_current = pVideo;
    emit CurrentChanged(pVideo);
    if (m_tiles.size() == 1) {
        pVideo->SetSelected(false);
        return;
    }
    for (VideoWidget* tile : m_tiles) {
        tile->SetSelected(tile == pVideo);
        tile->update();
    }
}
