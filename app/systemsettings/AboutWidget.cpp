#include "AboutWidget.h"

#include <QLabel>
#include <QVBoxLayout>

AboutWidget::AboutWidget(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 60, 40, 40);
    auto* version = new QLabel(tr("Software version: %1").arg(QStringLiteral("1.0.1")));
    version->setObjectName(QStringLiteral("version"));
    auto* copyright = new QLabel(tr("Copyright © 2025 Sightbox. All rights reserved."));
    copyright->setObjectName(QStringLiteral("copyright"));
    column->addWidget(version);
    column->addWidget(copyright);
    column->addStretch();
}
