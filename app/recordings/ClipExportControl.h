#pragma once

// The recordings browser's clip export: the in and out marks (set at the playing position, typed,
// or taken from the recordings chosen in the list), their drawing on the position bar and the day
// strip, and the export itself on a worker with progress and Cancel. The browser lays out the
// bar, forwards the I and O keys, and answers the few questions below about what it shows.

#include "CameraUid.h"
#include "ClipExportJob.h"
#include "ClipMarks.h"
#include "Event.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class CardClipFetch;
class ClipMarksBar;
class Linkvane;
class DayTimeline;
class MarkedSlider;
class QWidget;

class ClipExportControl : public QObject {
    Q_OBJECT
public:
    // What the browser shows, asked when needed.
    struct Browser {
        // The wall-clock moment of the picture shown; empty when nothing plays.
        std::function<std::optional<QDateTime>()> playingTime;
        // The start and length in seconds of the local recording on the position bar.
        std::function<std::optional<std::pair<QDateTime, double>>()> recordingOnBar;
        std::function<QString()> selectedUid;
        std::function<QString(const QString& uid)> nameOf;
        std::function<QString(const QString& uid)> folderOf;
        std::function<QList<Event>(const QString& uid)> itemsOf;
        // The rows chosen in the list, in list order.
        std::function<QList<Event>()> chosenRows;
        std::function<CameraList()> cameras;
        // For card recordings: the session library, the account whose save directory holds the
        // fetched copy, and a stop of whatever plays (the card's playback channel is needed).
        std::function<Linkvane*()> session;
        std::function<QString()> userName;
        std::function<void()> stopPlaying;
    };

    ClipExportControl(QWidget* window, ClipMarksBar* bar, MarkedSlider* slider, DayTimeline* timeline, Browser browser);
    ~ClipExportControl() override;

    const ClipMarks& Marks() const { return m_marks; }
    bool IsExporting() const { return m_job != nullptr || m_fetch != nullptr; }
    // A recording on this camera's card is being fetched: its playback channel is taken.
    bool FetchesFrom(const QString& uid) const;
    // True for a key it handled (I, O).
    bool HandleKey(int key);
    // The item on the bar or the day shown changed: the marks are drawn anew.
    void Refresh();

    void SetIn(const QDateTime& time);
    void SetOut(const QDateTime& time);
    void ClearMarks();
    void Export();
    void ExportAllCameras();
    void Cancel();

signals:
    // An export ended; clips are the files written (none unless Done).
    void ExportFinished(ClipExportJob::Outcome outcome, QStringList clips);

private:
    void MarkAtPlayingPosition(bool in);
    // The marked range lies on the camera's card: fetch it, then export the copy.
    bool ExportFromCard(const QString& uid, const QList<Event>& items, const QDateTime& in, const QDateTime& out);
    void EndFetch();
    void Start(ClipExportPlan plan);
    void OnFinished(ClipExportJob::Outcome outcome, const QString& detail, const QStringList& clips);
    // suffixLater: the container is not known yet; the name is returned without suffix.
    QString AskTarget(const QString& proposedName, bool suffixLater = false);
    static QString MessageFor(ClipExportJob::Outcome outcome);

    QPointer<QWidget> m_window;
    ClipMarksBar* m_bar;
    MarkedSlider* m_slider;
    DayTimeline* m_timeline;
    Browser m_browser;
    ClipMarks m_marks;
    QString m_lastFolder;
    std::unique_ptr<ClipExportJob> m_job;
    std::unique_ptr<CardClipFetch> m_fetch; // kept until its copy is exported
};
