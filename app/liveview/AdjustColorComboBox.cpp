#include "AdjustColorComboBox.h"

#include "AdjustColorWidget.h"

#include <QAbstractSlider>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QSpacerItem>

#include <algorithm>

AdjustColorComboBox::AdjustColorComboBox(QWidget* parent) : QComboBox(parent), m_list(new QListWidget(this)) {
    setModel(m_list->model());
    setView(m_list);
    m_list->installEventFilter(this);

    // The closed box shows a fixed caption instead of a row: the rows are sliders, not choices.
    auto* caption = new QHBoxLayout(this);
    caption->setContentsMargins(0, 0, 0, 0);
    caption->addSpacerItem(new QSpacerItem(25, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    auto* label = new QLabel(tr("Adjust Colors"), this);
    label->setStyleSheet(QStringLiteral("font-size:12pt"));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption->addWidget(label);
    caption->addStretch();
}

void AdjustColorComboBox::AddItem(const QString& key, const QString& name, int minimum, int maximum) {
    addItem(QString());
    const int index = count() - 1;
    auto* row = new AdjustColorWidget(key, name, minimum, maximum);
    connect(row, &AdjustColorWidget::UpdateColors, this, &AdjustColorComboBox::UpdateColors);
    // Names of different lengths would start each slider elsewhere, the longest running into it.
    int nameWidth = row->NameWidthHint();
    for (int i = 0; i < index; ++i) {
        if (AdjustColorWidget* earlier = Row(i))
            nameWidth = std::max(nameWidth, earlier->NameWidthHint());
    }
    row->SetNameWidth(nameWidth);
    for (int i = 0; i < index; ++i) {
        if (AdjustColorWidget* earlier = Row(i))
            earlier->SetNameWidth(nameWidth);
    }
    QListWidgetItem* item = m_list->item(index);
    item->setSizeHint(row->sizeHint());
    m_list->setItemWidget(item, row);
}

void AdjustColorComboBox::Clear() {
    clear();
}

void AdjustColorComboBox::SetValue(const QString& key, int value) {
    for (int i = 0; i < m_list->count(); ++i) {
        AdjustColorWidget* row = Row(i);
        if (row && row->Key() == key) {
            row->SetValue(value);
        }
    }
}

AdjustColorWidget* AdjustColorComboBox::Row(int index) const {
    return qobject_cast<AdjustColorWidget*>(m_list->itemWidget(m_list->item(index)));
}

bool AdjustColorComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_list || event->type() != QEvent::KeyPress) {
        return QComboBox::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    switch (key->key()) {
    case Qt::Key_Left:
        action = QAbstractSlider::SliderSingleStepSub;
        break;
    case Qt::Key_Right:
        action = QAbstractSlider::SliderSingleStepAdd;
        break;
    case Qt::Key_Home:
        action = QAbstractSlider::SliderToMinimum;
        break;
    case Qt::Key_End:
        action = QAbstractSlider::SliderToMaximum;
        break;
    default:
        return QComboBox::eventFilter(watched, event);
    }
    if (AdjustColorWidget* row = Row(m_list->currentRow())) {
        row->Step(action);
    }
    return true;
}
