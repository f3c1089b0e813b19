// Dialogs and message boxes of the running application open centred over the window they belong
// to, inside the screen, and a dialog placed by its own code stays where it was put.

#include "WindowBase.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Opens real windows and compares where they land with positions worked out beforehand. ShownOwner
// supplies an exposed owner of known geometry; each test then shows a dialog or message box over
// it and waits for exposure before reading a position. The last test covers the two cases in which
// centring must not step in: a position set before the first show, and one left from an earlier
// show.
std::unique_ptr<WindowBase> ShownOwner(const QRect& geometry) {
    auto owner = std::make_unique<WindowBase>();
    owner->setGeometry(geometry);
    owner->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(owner.get()));
    return owner;
}

TEST(DialogOpening, CentredOverItsOwnerInsideTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        QRect owner;
        QPoint expected;
    };
    // In the first case the dialog is 200x100, so x is 50 + (400 - 200) / 2 = 150 and y is 60 +
    // (300 - 100) / 2 = 160 from the screen's corner. In the second, centring would push the
    // dialog past the edge, so it is moved back; the + 1 is there because QRect::right() and
    // bottom() name the last pixel inside.
    const Case cases[] = {
        {"over the owner", {screen.left() + 50, screen.top() + 60, 400, 300}, {screen.left() + 150, screen.top() + 160}},
        {"owner at the screen's bottom-right corner",
         {screen.right() - 99, screen.bottom() - 79, 300, 300},
         {screen.right() + 1 - 200, screen.bottom() + 1 - 100}},
    };
    for (const Case& c : cases) {
        auto owner = ShownOwner(c.owner);
        WindowBase dialog(owner.get());
        dialog.resize(200, 100);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog)) << c.what;
        EXPECT_EQ(dialog.pos(), c.expected) << c.what;
    }
}

TEST(DialogOpening, MessageBoxCentredAtTheSizeItShowsWith) {
    auto owner = ShownOwner({40, 30, 600, 400});
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Question, QStringLiteral("Information"),
                                                QStringLiteral("Are you sure you want to delete the device?"),
                                                QMessageBox::Yes | QMessageBox::No, owner.get());
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, unlike exec(), so the test can go on to measure the box.
    box->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    // Centres are whole pixels, so an odd size difference may round by one; the box's final size
    // isn't known here, hence a tolerance instead of a fixed point.
    const QPoint offset = box->frameGeometry().center() - owner->frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 1) << offset.x() << "," << offset.y();
    box->close();
}

TEST(DialogOpening, APositionOfItsOwnAndTheLastPlaceAreKept) {
    auto owner = ShownOwner({100, 100, 400, 300});
    WindowBase placed(owner.get());
    placed.setGeometry(5, 7, 200, 100);
    placed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&placed));
    EXPECT_EQ(placed.pos(), QPoint(5, 7));

    // Shown, moved by the person, hidden and shown again: where it was left.
    WindowBase dialog(owner.get());
    // Only the size is set, so the first show is still free to choose the position.
    dialog.resize(200, 100);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.move(20, 30);
    dialog.hide();
    dialog.show();
    EXPECT_EQ(dialog.pos(), QPoint(20, 30));
}

} // namespace
