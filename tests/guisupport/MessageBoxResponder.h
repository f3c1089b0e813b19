#pragma once

// Answers the message boxes that the code under test pops up (modal or not), so a test never
// hangs in a box's exec(), and remembers what each box said.

#include <QMessageBox>
#include <QObject>
#include <QQueue>
#include <QStringList>
#include <QTimer>

namespace guitest {

class MessageBoxResponder : public QObject {
public:
    // `answer` is clicked in every box for which no queued answer is left.
    explicit MessageBoxResponder(QMessageBox::StandardButton answer = QMessageBox::Ok);
    ~MessageBoxResponder() override;

    void SetAnswer(QMessageBox::StandardButton answer) { m_answer = answer; }
    // Used for the next box only, before the standing answer.
    void QueueAnswer(QMessageBox::StandardButton answer) { m_queued.enqueue(answer); }
    // The next box answered is saved as a picture of this name first (Screenshots.h).
    void PictureNextBox(const QString& name) { m_pictureName = name; }

    // The texts of the boxes answered so far, in order.
    QStringList Texts() const { return m_texts; }
    int Count() const { return m_texts.size(); }
    QString LastText() const { return m_texts.isEmpty() ? QString() : m_texts.last(); }
    void Clear() { m_texts.clear(); }
    // The texts of the answered boxes that showed their text cut (its label narrower than the
    // one line it needs), which a person could not read whole.
    QStringList Clipped() const { return m_clipped; }

    // Waits (running the event loop) until `count` boxes have been answered in total.
    bool WaitForCount(int count, int timeoutMs = 5000);
    // Waits until no box is open any more: boxes opened without waiting (open()) are answered
    // on the responder's next tick, after the code that opened them has returned.
    bool WaitForNoneOpen(int timeoutMs = 5000);

private:
    void Answer();

    QTimer m_timer;
    QMessageBox::StandardButton m_answer;
    QQueue<QMessageBox::StandardButton> m_queued;
    QStringList m_texts;
    QStringList m_clipped;
    QString m_pictureName;
};

} // namespace guitest
