#include "DetectSetWidget.h"

#include "AreaMath.h"
#include "DetectArea.h"
#include "DetectWidget.h"
#include "ReplyCopy.h"
#include "FieldLabel.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

DetectSetWidget::DetectSetWidget(QWidget* parent) : QWidget(parent) {
    m_detectWidget = new DetectWidget(this);
    auto* group = new QGroupBox(tr("Detection area setup(%)"), this);
    auto* grid = new QGridLayout(group);
    const char* const captions[] = {QT_TR_NOOP("Area 1:"), QT_TR_NOOP("Area 2:"), QT_TR_NOOP("Area 3:"),
                                    QT_TR_NOOP("Area 4:")};
    for (int i = 0; i < 4; ++i) {
        m_areas[static_cast<std::size_t>(i)] = new DetectArea(group, i);
        grid->addWidget(FieldLabel(tr(captions[i]), m_areas[static_cast<std::size_t>(i)], group), i / 2, (i % 2) * 2);
        grid->addWidget(m_areas[static_cast<std::size_t>(i)], i / 2, (i % 2) * 2 + 1);
        connect(m_areas[static_cast<std::size_t>(i)], &DetectArea::DetectAreaChanged, this,
                &DetectSetWidget::OnDetectAreaChanged);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(50, 20, 50, 0);
    layout->addWidget(m_detectWidget, 1);
    layout->addWidget(group);

    connect(this, &DetectSetWidget::RecvFrame, m_detectWidget, &DetectWidget::OnRecvFrame);
    connect(this, &DetectSetWidget::RecvPicture, m_detectWidget, &DetectWidget::OnRecvPicture);
    connect(m_detectWidget, &DetectWidget::UpdateAreaRange, this, &DetectSetWidget::OnUpdateAreaRange);
    // The reply usually comes before the page was ever laid out: the bands are placed again from
    // the edits whenever the picture gets its real size.
    m_detectWidget->installEventFilter(this);
}

bool DetectSetWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_detectWidget && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        PlaceBands();
    return QWidget::eventFilter(watched, event);
}

void DetectSetWidget::PlaceBands() {
    const int current = m_detectWidget->CurrentArea();
    for (int i = 0; i < 4; ++i) {
        if (const auto pixels = devset::PercentToPixels(Area(i)->Area(), m_detectWidget->size()))
            m_detectWidget->SetArea(i, *pixels);
    }
    m_detectWidget->SetArea(current, m_detectWidget->AreaPixels(current));
}

void DetectSetWidget::OnUpdateMotionArea(QString uid, const SMsgAVIoctrlGetMotionAreaResp* area) {
    SMsgAVIoctrlMotionArea record{};
    if (!devset::CopyReply(uid, area, record))
        return;
    m_loaded = true;
    for (int i = 0; i < 4; ++i) {
        const SMotionArea& a = record.area[i];
        Area(i)->SetArea(QRect(QPoint(a.left, a.top), QPoint(a.right, a.bottom)));
    }
}

void DetectSetWidget::OnUpdateAreaRange(int index, QRect pixels) {
    if (index < 0 || index >= 4)
        return;
    if (const auto percent = devset::PixelsToPercent(pixels, m_detectWidget->size()))
        Area(index)->SetArea(*percent);
}

void DetectSetWidget::OnDetectAreaChanged(int index, QRect percent) {
    if (const auto pixels = devset::PercentToPixels(percent, m_detectWidget->size()))
        m_detectWidget->SetArea(index, *pixels);
}

SMsgAVIoctrlSetMotionAreaReq DetectSetWidget::GetMotionArea() const {
    SMsgAVIoctrlMotionArea record{};
    for (int i = 0; i < 4; ++i) {
        const QRect area = Area(i)->Area();
        record.area[i] = {area.left(), area.top(), area.right(), area.bottom()};
    }
    return record;
}
