#pragma once

// One export as the recordings browser starts it: for each camera of the plan, the recordings
// that were cut off by a crash repaired first, the clip written (ExportClip), and the signed
// manifest beside it. Runs on a worker of its own; the window only shows the progress and may
// cancel. An export is whole or nothing: a cancel or a failure removes every clip and manifest it
// had written, and no file ever appears under a chosen name before it is complete.

#include "record/RecordingList.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

struct ClipExportItem {
    QString cameraName;
    QString uid;
    QList<record::RecordingFile> sources; // in time order
    QString target;                       // the clip's file
    // When set, finds the sources on the worker instead (a camera whose folder the window has not
    // read); a camera with none in the range is left out of the export.
    std::function<QList<record::RecordingFile>()> findSources;
    // The target is a name without suffix: the container that the sources' codec takes adds it.
    bool addSuffix = false;
};

struct ClipExportPlan {
    QList<ClipExportItem> items;
    QDateTime in;
    QDateTime out;
};

class ClipExportJob : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Done,
        Cancelled,
        NothingInRange,
        SourceUnreadable,
        UnsupportedCodec,
        CannotWrite,
        DiskFull,
        NoSigningKey,
    };
    Q_ENUM(Outcome)

    explicit ClipExportJob(ClipExportPlan plan, QObject* parent = nullptr);
    // Cancels a running export and waits for its worker, which stops between two packets.
    ~ClipExportJob() override;

    void Start();
    void Cancel();
    bool IsRunning() const { return m_running.load(); }
    const ClipExportPlan& plan() const { return m_plan; }

signals:
    // Of the whole export, 0 to 1000.
    void Progress(int permille);
    // detail: what failed, for the log and the message (file names, no secrets); clips: the files
    // written (none unless Done).
    void Finished(ClipExportJob::Outcome outcome, QString detail, QStringList clips);

private:
    void Run(std::stop_token stop);

    const ClipExportPlan m_plan;
    std::atomic<bool> m_running{false};
    std::jthread m_worker;
};
