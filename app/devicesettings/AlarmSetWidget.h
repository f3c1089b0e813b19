#pragma once

// The "Alarm setup" page: what raises an alarm (motion and sound with their sensitivities, the
// wired input) and what the camera does then (wired output, SD card recording and snapshots,
// snapshot by e-mail). It owns the e-mail dialog and offers the mail test.

#include "records/Records.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class EmailSetDlg;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;

class AlarmSetWidget : public QWidget {
    Q_OBJECT
public:
    explicit AlarmSetWidget(QWidget* parent = nullptr);

    // A mail test that the camera never answers gives the button back after this time.
    static constexpr int kTestTimeoutMs = 20000;

    void SetSoundShown(bool shown);
    void SetAlarmIoShown(bool shown);
    void SetSDCardShown(bool shown);
    void SetMotionRange(int maximum);
    void SetSoundRange(int maximum);

    bool IsLoaded() const { return m_loaded; }
    // The record when a control differs from the page's copy; Commit makes it the copy once posted.
    std::optional<SMsgAVIoctrlSetAlarmArgReq> GetAlarmArg() const;
    void Commit(const SMsgAVIoctrlSetAlarmArgReq& record) { m_record = record; }
    EmailSetDlg* EmailDialog() const { return m_emailSetDlg; }

signals:
    void TestEmailArg();
    void SetEmailArg(const SMsgAVIoctrlSetEmailArgReq* record);

public slots:
    void OnUpdateAlarmArg(QString uid, const SMsgAVIoctrlGetAlarmArgResp* alarm);
    void OnUpdateEmailArg(QString uid, const SMsgAVIoctrlGetEmailArgResp* email);
    void OnTestEmailArgResp(QString uid, int result);
    void OnValueChangedOfMotion(int value);
    void OnValueChangedOfSound(int value);
    void OnClickedMotionCheck(bool checked);
    void OnClickedSoundCheck(bool checked);
    void OnClickedEmailSet();
    void OnClickedTestEmail();

private:
    struct OnOff {
        QRadioButton* on = nullptr;
        QRadioButton* off = nullptr;
        void Set(bool value) const;
        uint8_t Value() const;
    };
    OnOff MakeOnOff();
    void UpdateMailButtons();

    SMsgAVIoctrlAlarmArg m_record{};
    bool m_loaded = false;
    bool m_testRunning = false;
    int m_motionMaximum = 0;
    int m_soundMaximum = 0;

    QList<QWidget*> m_ioInputSection;
    QList<QWidget*> m_ioOutputRow;
    QList<QWidget*> m_soundControls;
    QList<QWidget*> m_sdCardRow;
    OnOff m_input;
    QComboBox* m_inputType = nullptr;
    QCheckBox* m_motionCheck = nullptr;
    QSlider* m_motionSlider = nullptr;
    QLabel* m_motionText = nullptr;
    QCheckBox* m_soundCheck = nullptr;
    QSlider* m_soundSlider = nullptr;
    QLabel* m_soundText = nullptr;
    OnOff m_recordSd;
    OnOff m_snapSd;
    OnOff m_snapMail;
    QPushButton* m_emailSetup = nullptr;
    QPushButton* m_emailTest = nullptr;
    OnOff m_output;
    QComboBox* m_outputType = nullptr;
    QTimer* m_testTimeout = nullptr;
    EmailSetDlg* m_emailSetDlg = nullptr; // a child: lives as long as the page
};
