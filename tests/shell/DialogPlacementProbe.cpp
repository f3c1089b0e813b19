// Opens a frameless owner window, a dialog over it and a message box over it on the X server the
// environment names (under a window manager), and checks where the window manager shows them:
//   DialogPlacementProbe
// Exit 0 when both open centred over the owner, 1 (with the positions) when not.

#include "Application.h"
#include "WindowBase.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include <cstdio>

namespace {

constexpr int kWaitMs = 10000;
constexpr int kSlackPx = 2;

// The window as the window manager placed it, once it is exposed: the centre of its inside (a
// decorated box gets its title bar around that).
bool CentredOver(QWidget* window, QWidget* owner, const char* what) {
    if (!QTest::qWaitForWindowExposed(window, kWaitMs)) {
        std::fprintf(stderr, "%s was not shown\n", what);
        return false;
    }
    QPoint offset;
    const bool centred = QTest::qWaitFor(
        [&] {
            offset = window->geometry().center() - owner->geometry().center();
            return std::abs(offset.x()) <= kSlackPx && std::abs(offset.y()) <= kSlackPx;
        },
        kWaitMs);
    if (!centred) {
        const QRect shown = window->frameGeometry();
        const QRect over = owner->frameGeometry();
        const QRect client = window->geometry();
        std::fprintf(stderr, "%s opened at %d,%d %dx%d (inside %d,%d %dx%d), the owner is at %d,%d %dx%d\n", what,
                     shown.x(), shown.y(), shown.width(), shown.height(), client.x(), client.y(), client.width(),
                     client.height(), over.x(), over.y(), over.width(), over.height());
    }
    return centred;
}

} // namespace

int main(int argc, char* argv[]) {
    Application application(argc, argv, QStringLiteral("sightbox-dialog-placement-%1").arg(QCoreApplication::applicationPid()));
    WindowBase owner;
    owner.setGeometry(300, 200, 600, 400);
    owner.show();
    if (!QTest::qWaitForWindowExposed(&owner, kWaitMs)) {
        std::fprintf(stderr, "the owner was not shown\n");
        return 1;
    }
    WindowBase dialog(&owner);
    dialog.resize(300, 200);
    dialog.show();
    bool placed = CentredOver(&dialog, &owner, "the dialog");
    dialog.hide();

    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Question, QStringLiteral("Information"),
                                                QStringLiteral("Are you sure you want to delete the device?"),
                                                QMessageBox::Yes | QMessageBox::No, &owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    placed = CentredOver(box, &owner, "the message box") && placed;
    box->close();
    return placed ? 0 : 1;
}
