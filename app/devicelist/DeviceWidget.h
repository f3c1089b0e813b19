#pragma once

// One row of the camera list: thumbnail, name and connection state. The item keeps the camera's
// UID and password for the main window, saves a thumbnail whenever the camera's video starts and
// lets the user drag the camera onto the live view.
//
// The thumbnail is encoded, and read back, on a pool thread (a PNG of a full picture takes long enough to stall
// the list), at a bounded size, written under a temporary name of its own and renamed, so a reader
// never sees half a file and a failed save keeps the old one. A row writes one thumbnail at a time.

#include "CameraPassword.h"
#include "CameraUid.h"

#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

class FrameThread;
class Linkvane;
class QLabel;

class DeviceWidget : public QWidget {
    Q_OBJECT
public:
    // The saved thumbnail's largest size; it is only ever shown in the row and the drag picture.
    static constexpr int kThumbnailWidth = 320;
    static constexpr int kThumbnailHeight = 240;

    DeviceWidget(CameraUid uid, Linkvane* pLinkvane, QWidget* parent = nullptr);

    const CameraUid& GetUID() const { return m_uid; }
    // Follows the camera's video thread; called once the camera is registered. Before that,
    // GetFrame would make an idle video thread that registering replaces, deleting it with this
    // row's connection, and the row would never see its first picture. Called again, it moves to
    // the camera's current video thread if that is another one.
    void AttachFrame();
    const CameraPassword& GetPassword() const { return m_password; }
    QString GetName() const;

    void SetName(const QString& strName);
    void SetPassword(const CameraPassword& password) { m_password = password; }
    void SetStatus(int status);
    // Shows the picture file scaled to the picture label once a pool thread has decoded it
    // (ThumbnailShown); a missing or unreadable file changes nothing.
    void SetThumbnail(const QString& strPath);
    bool HasThumbnail() const;
    // A thumbnail is being written, or one more is to follow.
    bool IsSavingThumbnail() const;
    QString StatusText() const;

    // "../temp/thumbnail/<UID>.png", the UID passed through the safe-name rule.
    static QString ThumbnailPath(const CameraUid& uid);
    // The label of a session status (1 to 5), empty for anything else.
    static QString StatusLabel(int status);

signals:
    // A thumbnail was written (true) or could not be (false); for tests and the log.
    void ThumbnailSaved(bool bSaved);
    // A thumbnail asked for with SetThumbnail is shown.
    void ThumbnailShown();

public slots:
    void OnRecvFrameResult(int result);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The name as the label's width allows, cut in the middle, the whole name in its tooltip.
    void FitName();
    void SaveThumbnail();
    void OnThumbnailWritten(const QString& strPath, bool bSaved, const QImage& picture, const QImage& shown);
    void ShowThumbnail(const QImage& picture, const QImage& shown);

    const CameraUid m_uid;
    CameraPassword m_password;
    QPointer<FrameThread> m_frame; // the video thread followed
    QString m_name;
    QLabel* m_pNameLabel = nullptr;
    QLabel* m_pPictureLabel = nullptr;
    QLabel* m_pStatusLabel = nullptr;
    Linkvane* m_pLinkvane = nullptr; // not owned
    QPixmap m_thumbnail;             // as loaded, before scaling to the label
    quint64 m_thumbnailRequest = 0;  // the latest SetThumbnail; only its picture is shown
    QPoint m_pressPosition;
    bool m_thumbnailWriting = false; // a pool thread writes this camera's thumbnail
    bool m_thumbnailWanted = false;  // a video start came during that write
};
