#include "RepairTracker.h"

#include "AppLog.h"
#include "record/RecordingRepair.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QThread>

#include <stop_token>

// The repairs under way in the program, by folder; used on the GUI thread only.
struct FolderRepairs {
    struct Repair {
        std::stop_source stop;
        QList<QPointer<RepairTracker>> waiters;
    };

    static QHash<QString, Repair>& All() {
        static QHash<QString, Repair> repairs;
        return repairs;
    }

    // The worker holds nothing of any browser; only the end is handed back, to the application.
    static void Start(const QString& folder, Repair& repair) {
        repair.stop = std::stop_source();
        QThread* worker = QThread::create([folder, token = repair.stop.get_token()] {
            const int handled = record::RepairInterruptedRecordings(folder, token);
            g_appLog.Info("Repaired %d interrupted recordings in %s%s.", handled, qPrintable(folder),
                          token.stop_requested() ? " before the repair was stopped" : "");
        });
        QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        QObject::connect(worker, &QThread::finished, QCoreApplication::instance(),
                         [folder] { Ended(folder); });
        worker->start(QThread::LowPriority);
    }

    static void Ended(const QString& folder) {
        const auto found = All().find(folder);
        if (found == All().end()) {
            return;
        }
        found->waiters.removeAll(nullptr);
        if (found->stop.stop_requested() && !found->waiters.isEmpty()) {
            // Stopped for the browsers that had let go, yet another one waits now.
            Start(folder, found.value());
            return;
        }
        const QList<QPointer<RepairTracker>> waiters = found->waiters;
        All().erase(found);
        for (const QPointer<RepairTracker>& waiter : waiters) {
            if (waiter) {
                waiter->OnFolderRepaired(folder);
            }
        }
    }

    static void Leave(const QString& folder, RepairTracker* tracker) {
        const auto found = All().find(folder);
        if (found == All().end()) {
            return;
        }
        found->waiters.removeAll(tracker);
        found->waiters.removeAll(nullptr);
        if (found->waiters.isEmpty()) {
            found->stop.request_stop();
        }
    }
};

RepairTracker::RepairTracker(QObject* parent) : QObject(parent) {}

RepairTracker::~RepairTracker() {
    LetGo();
}

void RepairTracker::Repair(const CameraUid& uid, const QString& folder) {
    if (m_waiting.contains(folder)) {
        m_waiting.insert(folder, uid);
        return;
    }
    m_waiting.insert(folder, uid);
    const auto found = FolderRepairs::All().find(folder);
    if (found != FolderRepairs::All().end()) {
        found->waiters.append(this);
        return;
    }
    FolderRepairs::Repair& repair = FolderRepairs::All()[folder];
    repair.waiters.append(this);
    FolderRepairs::Start(folder, repair);
}

void RepairTracker::LetGo() {
    for (auto it = m_waiting.cbegin(); it != m_waiting.cend(); ++it) {
        FolderRepairs::Leave(it.key(), this);
    }
    m_waiting.clear();
}

int RepairTracker::InProgress() {
    return static_cast<int>(FolderRepairs::All().size());
}

void RepairTracker::OnFolderRepaired(const QString& folder) {
    const auto found = m_waiting.constFind(folder);
    if (found == m_waiting.cend()) {
        return;
    }
    const CameraUid uid = found.value();
    m_waiting.erase(found);
    emit Repaired(uid, folder);
}
