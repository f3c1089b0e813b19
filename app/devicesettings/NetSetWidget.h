#pragma once

// The "Net setup" page: automatic (DHCP) or manual address, and the five addresses.

#include "records/Records.h"

#include <QWidget>

class IPAddressEdit;
class QRadioButton;

class NetSetWidget : public QWidget {
    Q_OBJECT
public:
    explicit NetSetWidget(QWidget* parent = nullptr);

    bool IsLoaded() const { return m_loaded; }

    // What Apply gets: nothing changed, a field that is no valid address (its caption), or the
    // record to send. Commit makes the posted record the page's copy.
    struct Yield {
        enum Kind { Unchanged, Invalid, Changed } kind = Unchanged;
        QString invalidField;
        SMsgAVIoctrlSetNetReq record{};
    };
    Yield GetNetConfig() const;
    void Commit(const SMsgAVIoctrlSetNetReq& record) { m_record = record; }

public slots:
    void OnUpdateNetConfig(QString uid, const SMsgAVIoctrlGetNetResp* net);
    void OnToggledIPMode(bool checked);

private:
    SMsgAVIoctrlNetConfig m_record{};
    bool m_loaded = false;
    QRadioButton* m_auto = nullptr;
    QRadioButton* m_manual = nullptr;
    IPAddressEdit* m_address = nullptr;
    IPAddressEdit* m_mask = nullptr;
    IPAddressEdit* m_gateway = nullptr;
    IPAddressEdit* m_dns1 = nullptr;
    IPAddressEdit* m_dns2 = nullptr;
};
