#pragma once

// The row under the position bar for exporting a clip: set the in and out marks at the playing
// position or type them to the second, clear them, export the marked range (or the recordings
// chosen in the list) of this camera or of every camera, and the running export's progress with
// its Cancel. It only shows and asks; the browser's export control decides.

#include "ClipMarks.h"

#include <QWidget>

class QLineEdit;
class QProgressBar;
class QPushButton;

class ClipMarksBar : public QWidget {
    Q_OBJECT
public:
    explicit ClipMarksBar(QWidget* parent = nullptr);

    void ShowMarks(const ClipMarks& marks);
    // 0 to 1000 while an export runs, with what it does when that is not the clip itself;
    // ShowIdle when it has ended.
    void ShowProgress(int permille, const QString& phase = {});
    void ShowIdle();
    bool IsExporting() const;

signals:
    void MarkInClicked();
    void MarkOutClicked();
    void InTyped(QDateTime time);
    void OutTyped(QDateTime time);
    void ClearClicked();
    void ExportClicked();
    void ExportAllClicked();
    void CancelClicked();

private:
    QLineEdit* MakeTimeEdit(const QString& objectName);

    QPushButton* m_markIn = nullptr;
    QPushButton* m_markOut = nullptr;
    QLineEdit* m_inTime = nullptr;
    QLineEdit* m_outTime = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_exportAll = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
};
