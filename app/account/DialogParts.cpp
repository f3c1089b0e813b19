#include "DialogParts.h"

#include "WindowBase.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace DialogParts {

QPushButton* Button(const QString& objectName, const QString& text, WindowBase* window) {
    auto* button = new QPushButton(text, window);
    button->setObjectName(objectName);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

QHBoxLayout* TitleBar(WindowBase* window, const QString& title, bool withMinimize) {
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 5, 8, 5);
    bar->setSpacing(4);
    if (!title.isEmpty()) {
        auto* label = new QLabel(title, window);
        label->setObjectName(QStringLiteral("title"));
        label->setTextFormat(Qt::PlainText);
        bar->addWidget(label);
    }
    bar->addStretch();
    if (withMinimize) {
        QPushButton* minimize = Button(QStringLiteral("min"), QString(), window);
        QObject::connect(minimize, &QPushButton::clicked, window, &WindowBase::OnMinimizedWindow);
        bar->addWidget(minimize);
    }
    QPushButton* close = Button(QStringLiteral("close"), QString(), window);
    QObject::connect(close, &QPushButton::clicked, window, &WindowBase::reject);
    bar->addWidget(close);
    return bar;
}

} // namespace DialogParts
