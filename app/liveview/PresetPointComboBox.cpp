#include "PresetPointComboBox.h"

#include "PresetPointWidget.h"

#include <QListWidget>

PresetPointComboBox::PresetPointComboBox(QWidget* parent) : QComboBox(parent), m_list(new QListWidget(this)) {
    m_list->setMouseTracking(true);
    setModel(m_list->model());
    setView(m_list);
    connect(m_list, &QListWidget::itemEntered, this, &PresetPointComboBox::OnItemEntered);
}

void PresetPointComboBox::AddItem(const QString& text) {
    addItem(text);
    const int index = count() - 1;
    auto* row = new PresetPointWidget(index);
    connect(row, &PresetPointWidget::UpdatePresetPoint, this, &PresetPointComboBox::UpdatePresetPoint);
    QListWidgetItem* item = m_list->item(index);
    item->setSizeHint(row->sizeHint().expandedTo(item->sizeHint()));
    m_list->setItemWidget(item, row);
}

void PresetPointComboBox::OnItemEntered(QListWidgetItem* pItem) {
    auto* row = qobject_cast<PresetPointWidget*>(m_list->itemWidget(pItem));
    if (row) {
        emit HighlightedPresetPoint(row->Index());
    }
}

void PresetPointComboBox::hidePopup() {
    QComboBox::hidePopup();
    emit HighlightedPresetPoint(-1);
}
