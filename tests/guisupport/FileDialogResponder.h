#pragma once

// Answers the file dialogs that the code under test opens (QFileDialog::getOpenFileName and its
// kin run one in a nested loop), so a test chooses a file the way a user does and never hangs in
// a dialog's exec(). Each dialog takes the next queued path, typed into the dialog and confirmed
// with its own accept button; a dialog with no queued path is cancelled.
//
// The toolkit's own questions while accepting (replace an existing file?, no such file) are
// message boxes: a MessageBoxResponder answers them.

#include <QObject>
#include <QQueue>
#include <QStringList>
#include <QTimer>

namespace guitest {

class FileDialogResponder : public QObject {
public:
    FileDialogResponder();
    ~FileDialogResponder() override;

    // The file the next dialog chooses.
    void QueuePath(const QString& path) { m_paths.enqueue(path); }

    // The titles of the dialogs answered so far, in order.
    QStringList Titles() const { return m_titles; }
    int Count() const { return m_titles.size(); }

private:
    void Answer();

    QTimer m_timer;
    QQueue<QString> m_paths;
    QStringList m_titles;
    bool m_nativeWasOff = false;
};

} // namespace guitest
