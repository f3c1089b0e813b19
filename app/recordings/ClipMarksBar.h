#pragma once

// The row under the position bar for exporting a clip: set the in and out marks at the playing
// position or type them to the second, clear them, export the marked range (or the recordings
// chosen in the list) of this camera or of every camera, and the running export's progress with
// its Cancel. It only shows and asks; the browser's export control decides.

#include "ClipMarks.h"

#include <QWidget>

class QDateTimeEdit;
class QProgressBar;
class QPushButton;

class ClipMarksBar : public QWidget {
    Q_OBJECT
public:
    explicit ClipMarksBar(QWidget* parent = nullptr);

    void ShowMarks(const ClipMarks& marks);
    // 0 to 1000 while an export runs; ShowIdle when it has ended.
    void ShowProgress(int permille);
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
    QDateTimeEdit* MakeTimeEdit(const QString& objectName);

    QPushButton* m_markIn = nullptr;
    QPushButton* m_markOut = nullptr;
    QDateTimeEdit* m_inTime = nullptr;
    QDateTimeEdit* m_outTime = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_exportAll = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
};
