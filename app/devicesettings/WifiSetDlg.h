#pragma once

// The Wi-Fi form as a dialog of its own, for a camera just added to the device list.

#include "CameraUid.h"
#include "WindowBase.h"
#include "records/Records.h"

class WifiForm;

class WifiSetDlg : public WindowBase {
    Q_OBJECT
public:
    explicit WifiSetDlg(const CameraUid& uid, QWidget* parent = nullptr);

    SMsgAVIoctrlSetWifiReq GetWifiSet() const;
    WifiForm* Form() const { return m_form; }

signals:
    void SearchWifiList(QString uid);

public slots:
    void OnClickedSearch();
    void OnUpdateWifiList(QString uid, const SMsgAVIoctrlListWifiApResp* list);
    void OnUpdateWifiSet(QString uid, const SMsgAVIoctrlGetWifiResp* current);

protected:
    void InitWidgets() override;

private:
    QString m_uid;
    WifiForm* m_form = nullptr;
};
