#include "DialogParts.h"

#include "WindowBase.h"

#include <QPushButton>

namespace DialogParts {

QPushButton* Button(const QString& objectName, const QString& text, WindowBase* window) {
    auto* button = new QPushButton(text, window);
    button->setObjectName(objectName);
    // Return clicks the button that has the focus, else the dialog's default button.
    button->setAutoDefault(true);
    return button;
}

} // namespace DialogParts
