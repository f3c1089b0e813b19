#pragma once

// The "Maintenance" page: firmware upgrade (file, confirmation, progress), the camera password,
// the cloud storage link, factory reset and reboot. The page asks the user and emits signals;
// the window does the sending and tells the page what came of it.

#include "records/Records.h"

#include <QPointer>
#include <QProgressDialog>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;

class QPushButton;
class QRadioButton;

class MaintenanceWidget : public QWidget {
    Q_OBJECT
public:
    explicit MaintenanceWidget(QWidget* parent = nullptr);
    ~MaintenanceWidget() override;

    // What Apply should do with the password fields.
    struct PasswordChange {
        enum Kind { None, Invalid, Change } kind = None;
        SMsgAVIoctrlSetPasswdReq record{};
    };
    PasswordChange GetPasswordChange() const;
    void ResetPasswordFields();

    // Shows the progress of an upload of `steps` steps (one per 1000 bytes of the file).
    void StartUpgradeProgress(int steps);
    // The camera refused the image: the progress goes, a message says so.
    void UpgradeFailed();
    // The upload did not start: the progress goes without a message.
    void StopUpgradeProgress() { CloseProgress(); }
    QProgressDialog* UpgradeProgress() const { return m_progress; }
    int UpgradeTarget() const { return m_target; }

    QLineEdit* PathField() const { return m_path; }
    QRadioButton* DropboxOn() const { return m_dropboxOn; }
    QRadioButton* DropboxOff() const { return m_dropboxOff; }
    QLabel* AccountLabel() const { return m_account; }
    // Shows the camera's last known link again (after a link or unlink that did not happen).
    void ShowDropboxState(const SMsgAVIoctrlGetDropboxConfigResp& record);
    void SetDropboxBusy(bool busy);

signals:
    void UpgradeFirmware(QString path);
    void CancelUpgrade();
    void FactorySettings();
    void RebootSystem();
    void BindingDropbox(bool link);

public slots:
    void OnClickedBrowse();
    void OnClickedUpgrade();
    void OnClickedFactory();
    void OnClickedReboot();
    void OnClickedOnDropbox(bool checked);
    void OnClickedOffDropbox(bool checked);
    void OnUpgradeSystemResp(QString uid, int result);
    void OnCancelUpgrade();
    void OnUpdateDropboxCfg(QString uid, const SMsgAVIoctrlGetDropboxConfigResp* record);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void CloseProgress();
    void RestartTimer(int ms);

    QLineEdit* m_path = nullptr;
    QLineEdit* m_oldPassword = nullptr;
    QLineEdit* m_newPassword = nullptr;
    QRadioButton* m_dropboxOn = nullptr;
    QRadioButton* m_dropboxOff = nullptr;
    QLabel* m_account = nullptr;
    QPointer<QProgressDialog> m_progress;
    int m_target = 0;
    int m_timerId = 0;
};
