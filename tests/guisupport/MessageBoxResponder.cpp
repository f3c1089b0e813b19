/*
 * A 5 ms timer looks through the application's top-level windows for a visible message box that
 * has not been answered yet. Answer() records its text, notes whether that was cut, takes a
 * requested picture and then clicks a button. The two waits run the event loop, which lets the
 * timer tick and the boxes close.
 */
#include "MessageBoxResponder.h"

#include "Screenshots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <utility>

namespace guitest {

MessageBoxResponder::MessageBoxResponder(QMessageBox::StandardButton answer) : m_answer(answer) {
    // A box's exec() runs its own event loop, in which this timer keeps firing.
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &MessageBoxResponder::Answer);
    m_timer.start();
}

MessageBoxResponder::~MessageBoxResponder() = default;

// Counts from the last Clear(), since it looks at the size of the recorded texts.
bool MessageBoxResponder::WaitForCount(int count, int timeoutMs) {
    return QTest::qWaitFor([&] { return m_texts.size() >= count; }, timeoutMs);
}

bool MessageBoxResponder::WaitForNoneOpen(int timeoutMs) {
    return QTest::qWaitFor(
        [] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (qobject_cast<QMessageBox*>(widget) && widget->isVisible())
                    return false;
            return true;
        },
        timeoutMs);
}

void MessageBoxResponder::Answer() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box || !box->isVisible() || box->property("guitest_answered").toBool()) {
            continue;
        }
        // Marked before anything else happens, so a tick from a nested event loop passes over this
        // box while it is still visible.
        box->setProperty("guitest_answered", true);
        m_texts.append(box->text());
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        // Without word wrap the text needs its full hint: a label 200 wide with a hint of 260
        // counts as cut.
        if (label && !label->wordWrap() && label->width() < label->sizeHint().width()) {
            m_clipped.append(box->text());
        }
        if (!m_pictureName.isEmpty()) {
            SaveScreenshot(box, std::exchange(m_pictureName, QString()));
        }
        const QMessageBox::StandardButton wanted = m_queued.isEmpty() ? m_answer : m_queued.dequeue();
        QAbstractButton* button = box->button(wanted);
        if (!button) {
            // The box does not offer the wanted answer: take what Escape would.
            button = box->escapeButton();
            if (!button) {
                button = box->defaultButton();
            }
        }
        // The click may end in the box being deleted; the guard turns null then.
        QPointer<QMessageBox> guard(box);
        if (button) {
            button->click();
        }
        // Still open, because no button was found or the click did not close it: end it with the
        // wanted code so that exec() returns.
        if (guard && guard->isVisible()) {
            guard->done(wanted);
        }
        return; // one box per tick: answering may open the next one
    }
}

} // namespace guitest
