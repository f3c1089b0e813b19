#pragma once

// Asks whether a manual recording is made by this program (local) or on the camera's card
// (remote).

#include "WindowBase.h"

class QRadioButton;

class RecordModeDlg : public WindowBase {
    Q_OBJECT
public:
    enum Mode { Mode_Local = 0, Mode_Remote = 1 };

    explicit RecordModeDlg(QWidget* parent = nullptr);

    // The choice of the last accepted run.
    int GetMode() const { return m_mode; }

public slots:
    void OnClickedSubmit();

protected:
    void InitWidgets() override;

private:
    int m_mode = Mode_Local;
    QRadioButton* m_local = nullptr;
    QRadioButton* m_remote = nullptr;
};
