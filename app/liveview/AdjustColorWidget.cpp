#include "AdjustColorWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

AdjustColorWidget::AdjustColorWidget(const QString& name, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), m_name(new QLabel(name, this)), m_slider(new QSlider(Qt::Horizontal, this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 0, 5, 0);
    layout->setSpacing(0);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setMinimumWidth(60);
    layout->addWidget(m_name);
    m_slider->setObjectName(QStringLiteral("slider_color"));
    m_slider->setFocusPolicy(Qt::NoFocus);
    m_slider->setPageStep(0);
    m_slider->setRange(minimum, maximum);
    layout->addWidget(m_slider);
    connect(m_slider, &QSlider::sliderReleased, this, &AdjustColorWidget::OnSliderReleased);
}

QString AdjustColorWidget::Name() const {
    return m_name->text();
}

void AdjustColorWidget::SetValue(int value) {
    m_slider->setValue(value);
}

int AdjustColorWidget::Value() const {
    return m_slider->value();
}

void AdjustColorWidget::OnSliderReleased() {
    emit UpdateColors(m_name->text(), m_slider->value());
}
