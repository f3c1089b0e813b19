#include "DialogParts.h"

#include "WindowBase.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace DialogParts {

QPushButton* Button(const QString& objectName, const QString& text, WindowBase* window) {
    auto* button = new QPushButton(text, window);
    button->setObjectName(objectName);
    // Return clicks the button that has the focus, else the dialog's default button.
    button->setAutoDefault(true);
    return button;
}

namespace {

// Title-bar buttons stay out of the Tab order: Escape closes the window the same way, and
// minimising is the window manager's.
QPushButton* TitleBarButton(const QString& objectName, WindowBase* window) {
    QPushButton* button = Button(objectName, QString(), window);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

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
        QPushButton* minimize = TitleBarButton(QStringLiteral("min"), window);
        QObject::connect(minimize, &QPushButton::clicked, window, &WindowBase::OnMinimizedWindow);
        bar->addWidget(minimize);
    }
    QPushButton* close = TitleBarButton(QStringLiteral("close"), window);
    QObject::connect(close, &QPushButton::clicked, window, &WindowBase::reject);
    bar->addWidget(close);
    return bar;
}

} // namespace DialogParts
