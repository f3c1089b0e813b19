#include "DialogParts.h"

#include "WindowBase.h"

#include <QPushButton>

namespace DialogParts {

QPushButton* Button(const QString& objectName, const QString& text, WindowBase* window) {
    auto* button = new QPushButton(text, window);
    button->setObjectName(objectName);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

} // namespace DialogParts
