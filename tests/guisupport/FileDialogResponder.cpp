#include "FileDialogResponder.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>

namespace guitest {

FileDialogResponder::FileDialogResponder() {
    // A platform's native dialog is no widget this responder could find; the toolkit's own is.
    m_nativeWasOff = QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    // A dialog's exec() runs its own event loop, in which this timer keeps firing.
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &FileDialogResponder::Answer);
    m_timer.start();
}

FileDialogResponder::~FileDialogResponder() {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, m_nativeWasOff);
}

void FileDialogResponder::Answer() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (!dialog || !dialog->isVisible() || dialog->property("guitest_answered").toBool())
            continue;
        dialog->setProperty("guitest_answered", true);
        m_titles.append(dialog->windowTitle());
        QPointer<QFileDialog> guard(dialog);
        if (m_paths.isEmpty()) {
            dialog->reject();
            return;
        }
        const QString path = m_paths.dequeue();
        dialog->selectFile(path); // opens the file's folder
        // The path is typed into the name field as a user types it. selectFile alone leaves that
        // field as it is while it has the keyboard focus, which it has once the window system
        // activated the dialog; that often happened before the first tick, the field stayed
        // empty and the dialog refused to accept.
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(path);
        // The dialog's own checks run here, as for a user's click on its accept button (the file
        // dialog's override is reached through the base class, where it is public).
        static_cast<QDialog*>(dialog)->accept();
        // A choice the dialog refused must not leave the test waiting in its exec().
        if (guard && guard->isVisible())
            guard->reject();
        return; // one dialog per tick: answering may open the next one
    }
}

} // namespace guitest
