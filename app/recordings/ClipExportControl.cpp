/*
 * Keeps the in and out marks of a clip and runs its export. Each change of a mark goes through
 * Refresh, which copies the marks to the bar, the timeline and the slider. An export takes its
 * sources from local recordings, from a card recording that is fetched first, or from the folders
 * of all cameras; each way builds a plan and ends in Start. The job then reports to OnFinished,
 * which releases the job and any fetch before it announces the outcome.
 */
#include "ClipExportControl.h"

#include "AppLog.h"
#include "CardClipFetch.h"
#include "ClipMarksBar.h"
#include "DayTimeline.h"
#include "MarkedSlider.h"
#include "NoticeBox.h"
#include "export/ClipExport.h"
#include "record/RecordingList.h"
#include "TimelineSpans.h"
#include "KeyboardShortcuts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

QString ClipExportControl::MessageFor(ClipExportJob::Outcome outcome) {
    using Outcome = ClipExportJob::Outcome;
    switch (outcome) {
    // Neither needs a text from here: OnFinished words the success itself and stays silent after a
    // cancel.
    case Outcome::Done:
    case Outcome::Cancelled:
        break;
    case Outcome::NothingInRange:
        return tr("No recording holds pictures between the marks.");
    case Outcome::SourceUnreadable:
        return tr("A recording of the range cannot be read; nothing was exported.");
    case Outcome::UnsupportedCodec:
        return tr("The recordings of the range cannot be put into one clip (their video formats differ or are unknown).");
    case Outcome::CannotWrite:
        return tr("The clip could not be written to the chosen folder; nothing was left there.");
    case Outcome::DiskFull:
        return tr("The disk is full: the clip could not be written, and nothing was left behind.");
    case Outcome::NoSigningKey:
        return tr("The key that signs exported clips is unavailable; nothing was exported.");
    }
    return {};
}

namespace {

// The recordings of a camera's folder that hold some of the range, read on the export's worker.
QList<record::RecordingFile> findInFolder(const QString& uid, const QString& folder, const QDateTime& in,
                                          const QDateTime& out) {
    // The files are wrapped as local events so that LocalSourcesIn picks the sources by the same
    // rule as for the list in Export. The search begins a day early because a recording started at
    // 23:55 can still hold pictures from after midnight.
    QList<Event> events;
    for (const record::RecordingFile& file :
         record::ListRecordings(folder, in.date().addDays(-1), out.date().addDays(1))) {
        Event event;
        event.local = true;
        event.UID = uid;
        event.time = TimeDayOf(file.start);
        event.path = file.path;
        event.state = file.state;
        events.append(event);
    }
    return LocalSourcesIn(events, in, out);
}

} // namespace

ClipExportControl::ClipExportControl(QWidget* window, ClipMarksBar* bar, MarkedSlider* slider, DayTimeline* timeline,
                                     Browser browser)
    : QObject(window), m_window(window), m_bar(bar), m_slider(slider), m_timeline(timeline),
      m_browser(std::move(browser)) {
    m_lastFolder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    // The movies folder may be named by the system without existing; the home folder then takes
    // its place.
    if (m_lastFolder.isEmpty() || !QFileInfo(m_lastFolder).isDir()) {
        m_lastFolder = QDir::homePath();
    }
    connect(m_bar, &ClipMarksBar::MarkInClicked, this, [this] { MarkAtPlayingPosition(true); });
    connect(m_bar, &ClipMarksBar::MarkOutClicked, this, [this] { MarkAtPlayingPosition(false); });
    connect(m_bar, &ClipMarksBar::InTyped, this, &ClipExportControl::SetIn);
    connect(m_bar, &ClipMarksBar::OutTyped, this, &ClipExportControl::SetOut);
    connect(m_bar, &ClipMarksBar::ClearClicked, this, &ClipExportControl::ClearMarks);
    connect(m_bar, &ClipMarksBar::ExportClicked, this, &ClipExportControl::Export);
    connect(m_bar, &ClipMarksBar::ExportAllClicked, this, &ClipExportControl::ExportAllCameras);
    connect(m_bar, &ClipMarksBar::CancelClicked, this, &ClipExportControl::Cancel);
    // This already calls the browser's recordingOnBar, so that callback has to work before the
    // constructor returns.
    Refresh();
}

// The job's end waits for its worker; the fetch's end removes its copy.
ClipExportControl::~ClipExportControl() = default;

bool ClipExportControl::HandleKey(int key) {
    // Only the first key bound to each action is compared. A matching key counts as handled even
    // when nothing plays and no mark is set.
    const int start = shortcuts::KeysOf(shortcuts::Action::MarkClipStart)[0].key();
    if (key == start || key == shortcuts::KeysOf(shortcuts::Action::MarkClipEnd)[0].key()) {
        MarkAtPlayingPosition(key == start);
        return true;
    }
    return false;
}

void ClipExportControl::MarkAtPlayingPosition(bool in) {
    const std::optional<QDateTime> now = m_browser.playingTime();
    if (!now) {
        return; // nothing plays: the marks can still be typed
    }
    in ? SetIn(*now) : SetOut(*now);
}

void ClipExportControl::SetIn(const QDateTime& time) {
    m_marks.SetIn(time);
    Refresh();
}

void ClipExportControl::SetOut(const QDateTime& time) {
    m_marks.SetOut(time);
    Refresh();
}

void ClipExportControl::ClearMarks() {
    m_marks.Clear();
    Refresh();
}

void ClipExportControl::Refresh() {
    m_bar->ShowMarks(m_marks);
    m_timeline->SetMarks(m_marks.In(), m_marks.Out());
    std::optional<int> in;
    std::optional<int> out;
    // The slider spans a single recording, so marks have a place on it only while one is on the
    // bar. Otherwise both values stay empty and the slider is given no marks.
    if (const auto recording = m_browser.recordingOnBar()) {
        if (m_marks.In()) {
            in = PermilleOn(*m_marks.In(), recording->first, recording->second);
        }
        if (m_marks.Out()) {
            out = PermilleOn(*m_marks.Out(), recording->first, recording->second);
        }
    }
    m_slider->SetMarks(in, out);
}

// Returns the chosen path, or an empty string when the dialog is dismissed. With suffixLater the
// path comes back without an mp4 or mkv suffix; otherwise it ends in the suffix of proposedName.
QString ClipExportControl::AskTarget(const QString& proposedName, bool suffixLater) {
    const QString suffix = suffixLater ? QString() : QFileInfo(proposedName).suffix();
    const QString filter = suffixLater                       ? tr("Video clips (*.mp4 *.mkv)")
                           : suffix == QLatin1String("mkv") ? tr("Matroska video (*.mkv)")
                                                            : tr("MP4 video (*.mp4)");
    QString target = QFileDialog::getSaveFileName(m_window, tr("Export clip"), QDir(m_lastFolder).filePath(proposedName),
                                                  filter);
    if (target.isEmpty()) {
        return {};
    }
    m_lastFolder = QFileInfo(target).absolutePath();
    const QString given = QFileInfo(target).suffix().toLower();
    if (suffixLater) {
        // The export adds the suffix that the recording's codec calls for.
        if (given == QLatin1String("mp4") || given == QLatin1String("mkv")) {
            // The extra 1 is the dot: "Gate.mp4" loses four characters and becomes "Gate". Any
            // other ending is taken as part of the name and kept.
            target.chop(given.size() + 1);
        }
    } else if (given != suffix) {
        // The suffix is added, not exchanged: with mp4 expected, "Gate.avi" becomes
        // "Gate.avi.mp4". The comparison ignores case, so "Gate.MP4" stays as it is.
        target += QLatin1Char('.') + suffix;
    }
    return target;
}

void ClipExportControl::Export() {
    if (IsExporting()) {
        return;
    }
    const QString uid = m_browser.selectedUid();
    const QList<Event> items = m_browser.itemsOf(uid);
    QList<Event> chosen;
    // Card recordings among the chosen rows are left out, as they have no local file to read.
    for (const Event& event : m_browser.chosenRows()) {
        if (event.local) {
            chosen.append(event);
        }
    }
    ClipExportPlan plan;
    QList<record::RecordingFile> sources;
    // A single chosen row does not count as a choice of recordings; the marks decide then.
    if (chosen.size() > 1) {
        // Several recordings chosen: each of them whole, in one file.
        std::tie(plan.in, plan.out) = RangeOfRecordings(chosen, items);
        for (const Event& event : chosen) {
            sources.append(record::RecordingFile{event.path, event.StartTime(), event.state});
        }
        // The rows come in the order of the list, while the sources must run in time order; the
        // first one also decides the container below.
        std::sort(sources.begin(), sources.end(),
                  [](const record::RecordingFile& a, const record::RecordingFile& b) { return a.start < b.start; });
    } else if (m_marks.IsComplete()) {
        plan.in = *m_marks.In();
        plan.out = *m_marks.Out();
        sources = LocalSourcesIn(items, plan.in, plan.out);
    } else {
        notice::Inform(m_window, tr("Information"),
                       tr("Set an in mark and an out mark first, or choose several recordings in the list."));
        return;
    }
    if (sources.isEmpty()) {
        // True means that the card export has dealt with the request, messages included, so
        // nothing more is shown here.
        if (chosen.size() <= 1 && ExportFromCard(uid, items, plan.in, plan.out)) {
            return;
        }
        notice::Inform(m_window, tr("Information"), tr("No recording of this camera holds the marked range."));
        return;
    }
    // The clip's container follows the camera's codec; reading the first header is quick.
    const QString suffix = clip::ClipSuffix(clip::ContainerFor(sources.front().path));
    // No suffix means that no container could be settled from the first source, so the user is
    // told before being asked for a file name.
    if (suffix.isEmpty()) {
        notice::Inform(m_window, tr("Information"), MessageFor(ClipExportJob::Outcome::SourceUnreadable));
        return;
    }
    const QString name = m_browser.nameOf(uid);
    const QString target = AskTarget(ProposedClipName(name, plan.in, plan.out, suffix));
    if (target.isEmpty()) {
        return;
    }
    // The last value says whether the job still has to add a suffix. It is false here because
    // AskTarget has already put it on; the card and all-camera exports pass true with a bare name.
    plan.items.append(ClipExportItem{name, uid, sources, target, {}, false});
    Start(std::move(plan));
}

// Returns false only when no card recording holds the in mark or there is no session, and the
// caller then reports it. A dismissed dialog or a camera that is not connected returns true,
// because the user needs no further message.
bool ClipExportControl::ExportFromCard(const QString& uid, const QList<Event>& items, const QDateTime& in,
                                       const QDateTime& out) {
    std::optional<timeline::Span> onCard;
    for (const timeline::Span& span : timeline::SpansOfDay(items, in.date())) {
        // The end is exclusive: for a recording from 10:00 to 10:05, an in mark at 10:05 finds
        // nothing. Only the in mark has to lie inside.
        if (!span.event.local && span.from <= in && in < span.to) {
            onCard = span;
        }
    }
    Linkvane* session = m_browser.session ? m_browser.session() : nullptr;
    if (!onCard || session == nullptr) {
        return false;
    }
    const QString name = m_browser.nameOf(uid);
    // The codec, and so the container, is known once the recording has come.
    QString target = AskTarget(ProposedClipName(name, in, out, {}), true);
    if (target.isEmpty()) {
        return true;
    }
    // Playback is stopped only now, so dismissing the dialog leaves it running.
    m_browser.stopPlaying();
    // One card recording is fetched, so the clip ends with it at the latest: marks at 10:02 and
    // 10:20 on a recording that ends at 10:05 give 10:02 to 10:05.
    const QDateTime end = std::min(out, onCard->to);
    // The fetch plays from the recording's start, not from the in mark; the plan's in time makes
    // the cut later. For a recording from 10:00 and an end at 10:04, four minutes and a second are
    // fetched even if the in mark is at 10:02.
    m_fetch = std::make_unique<CardClipFetch>(session, m_browser.userName(), onCard->event, end);
    connect(m_fetch.get(), &CardClipFetch::Progress, m_bar,
            [this](int permille) { m_bar->ShowProgress(permille, tr("From the card")); });
    connect(m_fetch.get(), &CardClipFetch::Failed, this, [this](bool cancelled) {
        // The fetch is let go before ExportFinished is emitted, so FetchesFrom is already false
        // for whoever listens.
        EndFetch();
        m_bar->ShowIdle();
        if (!cancelled) {
            notice::Inform(m_window, tr("Information"),
                           tr("The camera stopped sending its recording (the link dropped or it refused); nothing "
                              "was kept."));
        }
        emit ExportFinished(cancelled ? ClipExportJob::Outcome::Cancelled : ClipExportJob::Outcome::SourceUnreadable, {});
    });
    // The fetch object is kept while the job runs, because its destructor removes the folder that
    // holds these files. OnFinished lets it go.
    connect(m_fetch.get(), &CardClipFetch::Fetched, this,
            [this, name, uid, target, in, end](QList<record::RecordingFile> files) {
                ClipExportPlan plan;
                plan.in = in;
                plan.out = end;
                plan.items.append(ClipExportItem{name, uid, files, target, {}, true});
                Start(std::move(plan));
            });
    if (!m_fetch->Start()) {
        // Start has returned and no signal of the fetch is running, so it can be destroyed at
        // once, unlike in EndFetch.
        m_fetch.reset();
        notice::Inform(m_window, tr("Information"), tr("The camera is not connected; its card cannot be read."));
        return true;
    }
    m_bar->ShowProgress(0, tr("From the card"));
    return true;
}

// Stays true after the transfer, while the job writes the clip from the fetched copy, until
// OnFinished or a failure ends the fetch.
bool ClipExportControl::FetchesFrom(const QString& uid) const {
    return m_fetch != nullptr && m_fetch->uid() == uid;
}

// Destroying the fetch deletes its copy of the recording, so this may be called only once no job
// reads those files.
void ClipExportControl::EndFetch() {
    if (m_fetch) {
        // Its own signal may be running: it goes once that has returned.
        m_fetch.release()->deleteLater();
    }
}

// Exports the marked range as one item for each camera. The items carry a search in place of a
// source list, so the folders are not read here. Only local folders are searched; there is no
// fallback to a card.
void ClipExportControl::ExportAllCameras() {
    if (IsExporting()) {
        return;
    }
    if (!m_marks.IsComplete()) {
        notice::Inform(m_window, tr("Information"), tr("Set an in mark and an out mark first."));
        return;
    }
    const QString folder =
        QFileDialog::getExistingDirectory(m_window, tr("Folder for the clips of every camera"), m_lastFolder);
    if (folder.isEmpty()) {
        return;
    }
    m_lastFolder = folder;
    ClipExportPlan plan;
    plan.in = *m_marks.In();
    plan.out = *m_marks.Out();
    for (const auto& [cameraUid, name] : m_browser.cameras()) {
        const QString uid = cameraUid.text();
        const QString recordings = m_browser.folderOf(uid);
        // The search runs after this function has returned and on another thread, so it captures
        // its own copies and neither this nor the plan.
        const QDateTime in = plan.in;
        const QDateTime out = plan.out;
        ClipExportItem item{name, uid, {}, QDir(folder).filePath(ProposedClipName(name, in, out, {})),
                            [uid, recordings, in, out] { return findInFolder(uid, recordings, in, out); }, true};
        plan.items.append(std::move(item));
    }
    Start(std::move(plan));
}

// Takes over the plan and owns the job until OnFinished. The signals are connected before the job
// starts, so that not even a very short job can end unheard.
void ClipExportControl::Start(ClipExportPlan plan) {
    m_job = std::make_unique<ClipExportJob>(std::move(plan));
    connect(m_job.get(), &ClipExportJob::Progress, m_bar, [this](int permille) { m_bar->ShowProgress(permille); });
    connect(m_job.get(), &ClipExportJob::Finished, this, &ClipExportControl::OnFinished);
    m_bar->ShowProgress(0);
    m_job->Start();
}

void ClipExportControl::Cancel() {
    // The job is asked first: during a card export the fetch still exists while the job writes,
    // but it has already ended and would ignore a cancel.
    if (m_job) {
        m_job->Cancel();
    } else if (m_fetch) {
        m_fetch->Cancel();
    }
}

void ClipExportControl::OnFinished(ClipExportJob::Outcome outcome, const QString& detail, const QStringList& clips) {
    // The signal was the worker's last act; the job goes once this slot has returned.
    m_job.release()->deleteLater();
    EndFetch(); // the card's copy is of no use any more
    m_bar->ShowIdle();
    if (outcome == ClipExportJob::Outcome::Done) {
        // Done has to bring at least one path, as front() needs a list that is not empty. All
        // clips of one export share a folder, so the first path names it for all.
        const QString where = QDir::toNativeSeparators(QFileInfo(clips.front()).absolutePath());
        notice::Inform(m_window, tr("Information"),
                       clips.size() == 1
                           ? tr("The clip was exported with its signed manifest:\n%1")
                                 .arg(QDir::toNativeSeparators(clips.front()))
                           : tr("%1 clips were exported with their signed manifests into\n%2").arg(clips.size()).arg(where));
    } else if (outcome != ClipExportJob::Outcome::Cancelled) {
        // The detail goes only to the log; the user gets the general text for the outcome.
        g_appLog.Warn("Clip export ended without a clip: %s.", qUtf8Printable(detail));
        notice::Inform(m_window, tr("Information"), MessageFor(outcome));
    }
    // Emitted last, when m_job and m_fetch are both empty and the bar is idle, so a listener finds
    // no export under way.
    emit ExportFinished(outcome, clips);
}
