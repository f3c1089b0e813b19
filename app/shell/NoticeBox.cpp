/*
 * Both functions build their box through OpenBox and show it with open(), so they return before
 * the user answers. The box lives on the heap and deletes itself on close; Ask delivers the choice
 * through the finished signal.
 */
#include "NoticeBox.h"

#include <QPointer>

#include <utility>

namespace notice {

namespace {

QMessageBox* OpenBox(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text,
                     QMessageBox::StandardButtons buttons) {
    auto* box = new QMessageBox(icon, title, text, buttons, parent);
    // Keeps text containing "<" from being interpreted as rich text.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

} // namespace

void Inform(QWidget* parent, const QString& title, const QString& text) {
    OpenBox(QMessageBox::Information, parent, title, text, QMessageBox::Ok)->open();
}

void Ask(QWidget* parent, const QString& title, const QString& text, QMessageBox::StandardButtons buttons,
         std::function<void(QMessageBox::StandardButton)> answered) {
    QMessageBox* box = OpenBox(QMessageBox::Question, parent, title, text, buttons);
    QPointer<QMessageBox> guard(box);
    // Once: finished comes from done(), and a close that follows it must not answer again.
    QObject::connect(box, &QDialog::finished, box, [guard, answered = std::move(answered)](int) mutable {
        if (!guard || !answered)
            return;
        const auto chosen = guard->standardButton(guard->clickedButton());
        // Empties the stored callback before running it, so a second finished signal, even one
        // raised inside the callback, finds nothing to call.
        std::exchange(answered, nullptr)(chosen);
    });
    box->open();
}

} // namespace notice
