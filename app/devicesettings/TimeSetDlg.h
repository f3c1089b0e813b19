#pragma once

// The camera's time source, time zone, date and time, as a modal dialog of the status page.

#include "WindowBase.h"
#include "records/Records.h"

#include <QDateTime>

class QComboBox;
class QDateEdit;
class QRadioButton;
class QTimeEdit;

class TimeSetDlg : public WindowBase {
    Q_OBJECT
public:
    explicit TimeSetDlg(QWidget* parent = nullptr);

    // Copies the camera's record and shows it.
    void SetNtpConfig(const SMsgAVIoctrlGetNtpConfigResp& record);
    // The received record with the dialog's choices written in.
    SMsgAVIoctrlSetNtpConfigReq GetNtpConfig() const;
    // Shows the camera's clock as it runs now in the date and time editors (the rest stays as the
    // last reply had it).
    void ShowCameraTime(const QDateTime& camera);

public slots:
    void OnToggledTimeSet(bool checked);

protected:
    void InitWidgets() override;

private:
    SMsgAVIoctrlNtpConfig m_record{};
    QRadioButton* m_ntp = nullptr;
    QRadioButton* m_manual = nullptr;
    QComboBox* m_timeZone = nullptr;
    QDateEdit* m_date = nullptr;
    QTimeEdit* m_time = nullptr;
};
