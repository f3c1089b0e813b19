#pragma once

// The cameras the LAN search found, in a table; the chosen one opens the add dialog. Cameras that
// were in the main window's list when this dialog was made are drawn grey.

#include "DeviceAttribute.h"
#include "WindowBase.h"

#include "p2p/P2PTypes.h"

#include <QSet>
#include <QString>

#include <functional>

class AccountThread;
class QPushButton;
class QTableWidget;

class SearchDeviceDlg : public WindowBase {
    Q_OBJECT
public:
    explicit SearchDeviceDlg(AccountThread* pAccount, QWidget* parent = nullptr);

    void AddKnownUID(const CameraUid& uid) { m_knownUIDs.insert(uid.text()); }
    // Handed on to the add dialogs this dialog opens.
    void SetDuplicateCheck(std::function<QString(const DeviceAttribute&)> check) { m_duplicateCheck = std::move(check); }

    QTableWidget* Table() const { return m_pTable; }
    QPushButton* SearchButton() const { return m_pSearchBtn; }

signals:
    void SearchDevice();
    void UpdateDevice(DeviceAttribute device, bool bCfgWifi);

public slots:
    void OnClickedSearch();
    void OnClickedAdd();
    void OnSearchDevices(st_LanSearchInfo* pLanInfo, int arrLen);
    void OnCellDbClicked(int row, int column);
    // The search thread ended; a failed search emits no result, so this frees the button.
    void OnSearchEnded();

protected:
    void InitWidgets() override;

private:
    QTableWidget* m_pTable = nullptr;
    QPushButton* m_pSearchBtn = nullptr;
    QSet<QString> m_knownUIDs;
    AccountThread* m_pAccount = nullptr; // not owned
    std::function<QString(const DeviceAttribute&)> m_duplicateCheck;
};
