#pragma once

// The "WIFI setup" page, present only for cameras with Wi-Fi.

#include "records/Records.h"

#include <QWidget>

class WifiForm;

class WifiSetWidget : public QWidget {
    Q_OBJECT
public:
    explicit WifiSetWidget(QWidget* parent = nullptr);

    bool IsLoaded() const { return m_loaded; }
    SMsgAVIoctrlSetWifiReq GetWifiSet() const;
    WifiForm* Form() const { return m_form; }

signals:
    void SearchWifiList();

public slots:
    void OnClickedSearch();
    void OnUpdateWifiList(QString uid, const SMsgAVIoctrlListWifiApResp* list);
    void OnUpdateWifiSet(QString uid, const SMsgAVIoctrlGetWifiResp* current);

private:
    WifiForm* m_form = nullptr;
    bool m_loaded = false;
};
