#include "AdjustColorWidget.h"

#include "SliderKeys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

#include <algorithm>

AdjustColorWidget::AdjustColorWidget(const QString& key, const QString& name, int minimum, int maximum,
                                     QWidget* parent)
    : QWidget(parent), m_key(key), m_name(new QLabel(name, this)), m_slider(new QSlider(Qt::Horizontal, this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 0, 5, 0);
    // A gap between the name and its slider, so that the longest name does not touch it.
    layout->setSpacing(8);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setMinimumWidth(60);
    layout->addWidget(m_name);
    m_slider->setObjectName(QStringLiteral("slider_color"));
    // The row lives in a pop-up list that keeps the keyboard: the list steps the slider (Step).
    m_slider->setFocusPolicy(Qt::NoFocus);
    m_slider->setAccessibleName(name);
    m_slider->setPageStep(0);
    m_slider->setRange(minimum, maximum);
    layout->addWidget(m_slider);
    connect(m_slider, &QSlider::sliderReleased, this, &AdjustColorWidget::OnSliderReleased);
    CommitKeySteps(m_slider, [this] { OnSliderReleased(); });
}

void AdjustColorWidget::Step(int sliderAction) {
    m_slider->triggerAction(static_cast<QAbstractSlider::SliderAction>(sliderAction));
}

QString AdjustColorWidget::Name() const {
    return m_name->text();
}

int AdjustColorWidget::NameWidthHint() const {
    return std::max(m_name->minimumWidth(), m_name->sizeHint().width());
}

void AdjustColorWidget::SetNameWidth(int width) {
    m_name->setFixedWidth(width);
}

void AdjustColorWidget::SetValue(int value) {
    m_slider->setValue(value);
}

int AdjustColorWidget::Value() const {
    return m_slider->value();
}

void AdjustColorWidget::OnSliderReleased() {
    emit UpdateColors(m_key, m_slider->value());
}
