#pragma once

// The camera's outgoing mail account, as a modal dialog of the alarm page.

#include "WindowBase.h"
#include "records/Records.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class EmailSetDlg : public WindowBase {
    Q_OBJECT
public:
    explicit EmailSetDlg(QWidget* parent = nullptr);

    void SetEmailArg(const SMsgAVIoctrlEmailArg& record) { m_record = record; }
    const SMsgAVIoctrlEmailArg& GetEmailArg() const { return m_record; }
    // Puts the record into the fields; called each time before the dialog runs.
    void FillFields();

public slots:
    void OnClickedSubmit();

protected:
    void InitWidgets() override;

private:
    SMsgAVIoctrlEmailArg m_record{};
    QLineEdit* m_sender = nullptr;
    QLineEdit* m_receiver = nullptr;
    QLineEdit* m_server = nullptr;
    QLineEdit* m_port = nullptr;
    QComboBox* m_security = nullptr;
    QCheckBox* m_validation = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
};
