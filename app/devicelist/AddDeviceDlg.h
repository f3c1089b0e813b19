#pragma once

// Collects a camera's name, UID and password, for a new camera or a change of an existing one,
// stores the change through the account client (in local mode it is confirmed at once) and hands
// the camera to the main window, with the wish to set up its Wi-Fi.
//
// The main window hands in a duplicate check that runs before the account client is asked, so a
// camera the list would refuse is never stored on the server.
//
// In local mode a new camera may also be an RTSP camera (address, user, password, name); it is
// kept in the local list only, so the account client is not asked.

#include "AccountThread.h"
#include "CameraPassword.h"
#include "CameraUid.h"
#include "DeviceAttribute.h"
#include "RtspCameraList.h"
#include "WindowBase.h"

#include <QList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class AddDeviceDlg : public WindowBase {
    Q_OBJECT
public:
    // Returns the refusal text for a record the list cannot take, else an empty text.
    using DuplicateCheck = std::function<QString(const DeviceAttribute& device)>;

    AddDeviceDlg(AccountThread* pAccount, bool bModify, const QString& strName, const CameraPassword& password,
                 const CameraUid& uid, QWidget* parent = nullptr);

    void SetDuplicateCheck(DuplicateCheck check) { m_duplicateCheck = std::move(check); }

signals:
    void UpdateDevice(DeviceAttribute device, bool bCfgWifi);
    void AddRtspCamera(RtspCameraList::Entry entry);

public slots:
    void OnClickedSubmit();
    // Results of requests this dialog did not make are not its business.
    void OnDeviceInsertResult(int result, AccountThread::RequestId request);
    void OnDeviceUpdateResult(int result, AccountThread::RequestId request);
    void OnChangedDeviceName(QString text);

protected:
    void InitWidgets() override;

private:
    void FillRecord(DeviceAttribute& record) const;
    bool OffersRtsp() const;
    bool IsRtspChosen() const;
    void OnKindChanged(int index);
    void SubmitRtsp();
    void Inform(const QString& text);
    // The same for slots that receive replies: the box does not hold the slot.
    void Notify(const QString& text);
    void OnResult(AccountThread::RequestId request, int result, const QString& existsText, const QString& failedText,
                  const char* logText);

    const bool m_bModify;
    const QString m_initialName;
    const CameraPassword m_initialPwd;
    const CameraUid m_initialUID;
    QLineEdit* m_pNameEdit = nullptr;
    QLineEdit* m_pUIDEdit = nullptr;
    QLineEdit* m_pPwdEdit = nullptr;
    QPushButton* m_pSubmitBtn = nullptr;
    QCheckBox* m_pWifiBox = nullptr;
    QComboBox* m_pKindBox = nullptr;
    QList<QWidget*> m_p2pRows; // labels and fields of the kind
    QList<QWidget*> m_rtspRows;
    QLineEdit* m_pUrlEdit = nullptr;
    QLineEdit* m_pRtspUserEdit = nullptr;
    QLineEdit* m_pRtspPwdEdit = nullptr;
    AccountThread* m_pAccount = nullptr; // not owned
    DuplicateCheck m_duplicateCheck;
    // The request whose result is awaited; None when none is.
    AccountThread::RequestId m_pendingRequest = AccountThread::RequestId::None;
};
