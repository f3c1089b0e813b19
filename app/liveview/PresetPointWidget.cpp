#include "PresetPointWidget.h"

#include <QPushButton>
#include <QVBoxLayout>

PresetPointWidget::PresetPointWidget(int index, QWidget* parent) : QWidget(parent), m_index(index) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);

    auto* setPoint = new QPushButton(this);
    setPoint->setObjectName(QStringLiteral("set_point"));
    setPoint->setToolTip(tr("Setup the pre-point"));
    layout->addWidget(setPoint, 0, Qt::AlignRight);
    connect(setPoint, &QPushButton::clicked, this, &PresetPointWidget::OnClickedSetPoint);

    auto* clearPoint = new QPushButton(this);
    clearPoint->setObjectName(QStringLiteral("clear_point"));
    clearPoint->setToolTip(tr("Clear the pre-point"));
    clearPoint->hide();
    layout->addWidget(clearPoint, 0, Qt::AlignRight);
    connect(clearPoint, &QPushButton::clicked, this, &PresetPointWidget::OnClickedClearPoint);
}

void PresetPointWidget::OnClickedSetPoint() {
    emit UpdatePresetPoint(m_index, true);
}

void PresetPointWidget::OnClickedClearPoint() {
    emit UpdatePresetPoint(m_index, false);
}
