#pragma once

// The background repairs of recordings that a crash cut off, and which of them a browser waits
// for. There is one repair per folder for the whole program, whichever browser began it; each
// browser that wants a folder repaired waits for it and hears when it ends.
//
// A repair stops (between two packets, leaving each file whole or as it was) once no browser
// waits for it any more, e.g. when its window closed. A browser that wants the folder while that
// repair is still stopping does not wait in vain: the repair starts again for it.

#include "CameraUid.h"

#include <QHash>
#include <QObject>
#include <QString>

class RepairTracker : public QObject {
    Q_OBJECT
public:
    explicit RepairTracker(QObject* parent = nullptr);
    ~RepairTracker() override; // lets go of every folder

    // Repairs the camera's folder on a worker, or waits for the repair of it under way.
    void Repair(const CameraUid& uid, const QString& folder);
    // Waits for no folder any more; a repair no browser waits for stops.
    void LetGo();
    bool Waiting() const { return !m_waiting.isEmpty(); }
    // Folders being repaired in the whole program, also for browsers already closed.
    static int InProgress();

signals:
    // The folder's repair ended: its recordings are mended as far as they can be.
    void Repaired(CameraUid uid, QString folder);

private:
    friend struct FolderRepairs;
    void OnFolderRepaired(const QString& folder);

    QHash<QString, CameraUid> m_waiting; // folder -> camera
};
