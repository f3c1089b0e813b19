/*
 * Runs an export plan on a worker thread, one item after the other: find the sources, repair
 * cut-off ones, copy the clip while the sources are digested, digest the clip, then sign and save
 * its manifest. The first failure sets the outcome and ends the loop. Finished files are
 * registered in a WrittenFiles object, which deletes them at the end of Run unless the whole plan
 * succeeded. Start and Cancel return without waiting; results come through Progress and Finished,
 * which are emitted from the worker.
 */
#include "ClipExportJob.h"

#include "AppLog.h"
#include "ClipManifest.h"
#include "ClipSigningKey.h"
#include "FileDigest.h"
#include "export/ClipExport.h"
#include "record/RecordingRepair.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <future>

namespace {

using Outcome = ClipExportJob::Outcome;

// There is no default case, so a compiler can warn when ClipOutcome gains a value. Failing to
// create the file and failing to write it are reported alike.
Outcome outcomeOf(clip::ClipOutcome outcome) {
    switch (outcome) {
    case clip::ClipOutcome::Written:
        return Outcome::Done;
    case clip::ClipOutcome::Stopped:
        return Outcome::Cancelled;
    case clip::ClipOutcome::NothingInRange:
        return Outcome::NothingInRange;
    case clip::ClipOutcome::UnreadableSource:
        return Outcome::SourceUnreadable;
    case clip::ClipOutcome::UnsupportedCodec:
        return Outcome::UnsupportedCodec;
    case clip::ClipOutcome::DiskFull:
        return Outcome::DiskFull;
    case clip::ClipOutcome::CannotCreate:
    case clip::ClipOutcome::WriteFailed:
        break;
    }
    return Outcome::CannotWrite;
}

// Either every source has a digest or the list is empty and ok is false. A stop can end it the
// same way, so the caller looks at its own stop token to tell a cancel from an unreadable file.
QList<ManifestSource> digestSources(const QList<record::RecordingFile>& sources, std::stop_token stop, bool* ok) {
    QList<ManifestSource> digests;
    *ok = true;
    for (const record::RecordingFile& source : sources) {
        const auto digest = DigestFile(source.path, stop);
        if (!digest) {
            *ok = false;
            return {};
        }
        digests.append(ManifestSource{QFileInfo(source.path).fileName(), digest->Hex(), digest->size, source.start});
    }
    return digests;
}

// Removes what an export wrote when it does not end whole.
class WrittenFiles {
public:
    void Add(const QString& path) { m_paths.append(path); }
    void Keep() { m_paths.clear(); }
    // Works on every way out of Run, including each break, because the object is a local there.
    // After Keep the list is empty and nothing is removed.
    ~WrittenFiles() {
        for (const QString& path : m_paths) {
            QFile::remove(path);
        }
    }

private:
    QStringList m_paths;
};

} // namespace

ClipExportJob::ClipExportJob(ClipExportPlan plan, QObject* parent) : QObject(parent), m_plan(std::move(plan)) {}

ClipExportJob::~ClipExportJob() {
    // Run uses m_plan and emits signals of this object, so the worker must have ended before the
    // members go. For a job that was never started the stop request has no effect and there is
    // nothing to join.
    m_worker.request_stop();
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

void ClipExportJob::Start() {
    // The exchange tests and sets the flag in one step, so of two calls only one starts a worker.
    // Run clears the flag at its end.
    if (m_running.exchange(true)) {
        return;
    }
    m_worker = std::jthread([this](std::stop_token stop) { Run(stop); });
}

void ClipExportJob::Cancel() {
    m_worker.request_stop();
}

void ClipExportJob::Run(std::stop_token stop) {
    Outcome outcome = Outcome::Done;
    QString detail;
    WrittenFiles written;
    // Checked before any file is touched: without a valid key the loop below isn't entered.
    const SigningKey key = ClipSigningKey::Get();
    if (!key.isValid()) {
        outcome = Outcome::NoSigningKey;
    }
    const int count = static_cast<int>(m_plan.items.size());
    QStringList clips;
    for (int index = 0; index < count && outcome == Outcome::Done; ++index) {
        // A copy, because the plan is const and the sources and the target may be changed below.
        ClipExportItem item = m_plan.items[index];
        if (item.findSources) {
            item.sources = item.findSources();
        }
        if (item.sources.isEmpty()) {
            continue;
        }
        if (item.addSuffix) {
            // Must come after the sources are known, since the first one decides the container and
            // so the suffix.
            item.target += clip::ClipSuffix(clip::ContainerFor(item.sources.front().path));
        }
        clip::ClipRequest request;
        request.in = m_plan.in;
        request.out = m_plan.out;
        request.target = item.target;
        request.cameraName = item.cameraName;
        request.uid = item.uid;
        QList<record::RecordingFile> present; // a cut file that held no video is gone after its repair
        for (const record::RecordingFile& source : item.sources) {
            // As for playing: a file cut off by a crash is made whole first.
            if (source.state == record::RecordingState::Interrupted &&
                record::RepairRecording(source.path, stop) == record::RepairResult::Stopped) {
                outcome = Outcome::Cancelled;
                // This leaves only the loop over the sources; the check after it leaves the loop
                // over the items. Any repair result other than Stopped goes on, and the file is
                // used if it still exists.
                break;
            }
            if (QFileInfo::exists(source.path)) {
                request.sources.append(clip::ClipSource{source.path, source.start});
                present.append(source);
            }
        }
        if (outcome != Outcome::Done) {
            break;
        }
        // The sources' digests are taken beside the copy, which reads the same files; a failed
        // copy ends them early.
        bool digestsOk = false;
        // The digests have a stop source of their own so that a failed copy can end them without
        // cancelling the job. The callback passes a cancel by the user on to it.
        std::stop_source digestStop;
        const std::stop_callback cancelDigests(stop, [&digestStop] { digestStop.request_stop(); });
        auto digests = std::async(std::launch::async,
                                  [&] { return digestSources(present, digestStop.get_token(), &digestsOk); });
        const clip::ClipResult result = clip::ExportClip(request, stop, [&](int permille) {
            // The copy counts for nine tenths of an item, the rest is for the digest and manifest.
            // With two items, the second at 500 gives (1000 + 450) / 2 = 725.
            emit Progress((index * 1000 + permille * 9 / 10) / count);
        });
        if (result.outcome != clip::ClipOutcome::Written) {
            digestStop.request_stop();
        }
        // get() waits for the digest thread, so digestsOk may be read only after it. It is also
        // called when the copy failed, because the thread still uses locals of this round.
        const QList<ManifestSource> sources = digests.get();
        if (result.outcome != clip::ClipOutcome::Written) {
            outcome = outcomeOf(result.outcome);
            detail = result.detail;
            break;
        }
        // Registered as soon as the clip is complete, so that a failure in the steps below removes
        // it.
        written.Add(item.target);
        if (!digestsOk) {
            outcome = stop.stop_requested() ? Outcome::Cancelled : Outcome::SourceUnreadable;
            detail = QStringLiteral("a recording could not be read for its digest");
            break;
        }
        // The clip is read back from the disk, so the manifest describes the file as stored.
        const auto clipDigest = DigestFile(item.target, stop);
        if (!clipDigest) {
            outcome = stop.stop_requested() ? Outcome::Cancelled : Outcome::CannotWrite;
            detail = item.target;
            break;
        }
        ClipManifest manifest;
        manifest.cameraName = item.cameraName;
        manifest.uid = item.uid;
        manifest.sources = sources;
        manifest.in = m_plan.in;
        manifest.out = m_plan.out;
        manifest.clipFile = QFileInfo(item.target).fileName();
        manifest.clipSha256 = clipDigest->Hex();
        manifest.clipSize = clipDigest->size;
        manifest.programVersion = QStringLiteral(SIGHTBOX_VERSION);
        manifest.exportedAt = QDateTime::currentDateTime();
        const QString manifestPath = ManifestFileFor(item.target);
        QSaveFile manifestFile(manifestPath);
        const QByteArray bytes = SignManifest(manifest, key);
        // QSaveFile writes to a temporary file and gives it the final name in commit(), so a
        // failed or short write leaves no partial manifest under that name.
        if (!manifestFile.open(QIODevice::WriteOnly) || manifestFile.write(bytes) != bytes.size() ||
            !manifestFile.commit()) {
            outcome = manifestFile.error() == QFileDevice::ResourceError ? Outcome::DiskFull : Outcome::CannotWrite;
            detail = manifestPath + QStringLiteral(": ") + manifestFile.errorString();
            break;
        }
        written.Add(manifestPath);
        clips.append(item.target);
        g_appLog.Info("Clip of %s exported to %s (%lld bytes, %.1f s before the in mark).",
                      qUtf8Printable(item.uid), qUtf8Printable(item.target), static_cast<long long>(result.bytes),
                      result.leadSeconds);
        emit Progress(((index + 1) * 1000) / count);
    }
    // A cancel that came after the last check still counts, and the files are then removed.
    if (outcome == Outcome::Done && stop.stop_requested()) {
        outcome = Outcome::Cancelled;
    }
    // Reached with no clips when every item was skipped for lack of sources, or when the plan was
    // empty.
    if (outcome == Outcome::Done && clips.isEmpty()) {
        outcome = Outcome::NothingInRange;
    }
    if (outcome == Outcome::Done) {
        written.Keep();
    } else if (outcome != Outcome::Cancelled) {
        g_appLog.Error("Clip export failed (%d): %s.", static_cast<int>(outcome), qUtf8Printable(detail));
    }
    // Cleared before the signal, so a slot connected to Finished already sees IsRunning() as
    // false.
    m_running = false;
    emit Finished(outcome, detail, outcome == Outcome::Done ? clips : QStringList());
}
