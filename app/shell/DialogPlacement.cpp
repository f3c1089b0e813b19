#include "DialogPlacement.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace placement {

namespace {

// The start of a span of `length` centred on `centre`, kept inside [first, first + room).
int Place(int centre, int length, int first, int room) {
    const int start = centre - length / 2;
    if (length >= room) {
        return first;
    }
    return std::clamp(start, first, first + room - length);
}

} // namespace

QPoint CentredOver(const QRect& owner, QSize size, const QRect& area) {
    const QRect over = owner.isEmpty() ? area : owner;
    const QPoint centre(over.left() + over.width() / 2, over.top() + over.height() / 2);
    return {Place(centre.x(), size.width(), area.left(), area.width()),
            Place(centre.y(), size.height(), area.top(), area.height())};
}

} // namespace placement

bool DialogPlacer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) {
        return false;
    }
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isWindow() || dialog->testAttribute(Qt::WA_Moved)) {
        return false;
    }
    if (qobject_cast<QMessageBox*>(dialog)) {
        // A message box sizes itself to its text while it is shown; ask it now, so it is centred
        // at the size it is shown with.
        QEvent sizeRequest(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(dialog, &sizeRequest);
    }
    QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    const bool ownerShown = owner && owner->isVisible() && !owner->isMinimized();
    const QScreen* screen = ownerShown ? owner->screen() : dialog->screen();
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (!screen) {
        return false;
    }
    // The owner's frame as the person sees it; the geometry the widget reports for a frameless
    // window is the same, and it is right where the toolkit's own mapping is not.
    const QRect ownerFrame = ownerShown ? owner->frameGeometry() : QRect();
    dialog->move(placement::CentredOver(ownerFrame, dialog->frameGeometry().size(), screen->availableGeometry()));
    // The position stays an explicit one, so the window manager is told it and does not place
    // the window by its own rule; the toolkit's centring sees it and leaves the window alone.
    return false;
}
