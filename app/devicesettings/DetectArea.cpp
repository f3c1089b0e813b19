#include "DetectArea.h"

#include "AreaMath.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

DetectArea::DetectArea(QWidget* parent, int index) : QWidget(parent), m_index(index) {
    m_first = new QLineEdit(this);
    m_second = new QLineEdit(this);
    m_first->setObjectName(QStringLiteral("detect_area"));
    m_second->setObjectName(QStringLiteral("detect_area"));
    m_first->setInputMask(QStringLiteral("00,00;"));
    m_second->setInputMask(QStringLiteral("000,000;"));
    m_first->setText(QStringLiteral("0,0"));
    m_second->setText(QStringLiteral("0,0"));
    // The two corners have no label of their own beside the area's.
    m_first->setAccessibleName(tr("Area %1: top left corner").arg(index + 1));
    m_second->setAccessibleName(tr("Area %1: bottom right corner").arg(index + 1));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_first);
    layout->addWidget(new QLabel(QStringLiteral("-"), this));
    layout->addWidget(m_second);
    connect(m_first, &QLineEdit::textChanged, this, &DetectArea::OnTextChanged);
    connect(m_second, &QLineEdit::textChanged, this, &DetectArea::OnTextChanged);
}

QRect DetectArea::Area() const {
    return devset::ReadAreaTexts(m_first->text(), m_second->text());
}

void DetectArea::SetArea(const QRect& percent) {
    m_first->setText(devset::CornerText(percent.left(), percent.top()));
    m_second->setText(devset::CornerText(percent.right(), percent.bottom()));
}

void DetectArea::OnTextChanged(const QString&) {
    emit DetectAreaChanged(m_index, Area());
}
