#pragma once

// The Wi-Fi form shared by the settings page and the stand-alone dialog: the access points the
// camera sees, the current settings, and the set record built from the fields.

#include "records/Records.h"

#include <QMap>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

class WifiForm : public QWidget {
    Q_OBJECT
public:
    // The dialog's copy of the note ends with a line break.
    WifiForm(const char* context, bool noteLineBreak, QWidget* parent);

    // A search that no list reply answers gives the button back after this time.
    static constexpr int kSearchTimeoutMs = 20000;

    void ShowList(const SMsgAVIoctrlListWifiApResp& list);
    void ShowCurrent(const SMsgAVIoctrlGetWifiResp& current);
    void FillFromEntry(const SWifiAp& entry);
    SMsgAVIoctrlSetWifiReq BuildRecord() const;

    QPushButton* SearchButton() const { return m_search; }
    QListWidget* List() const { return m_list; }

signals:
    void SearchClicked();

public slots:
    void OnCurrentRowChanged(int row);
    void OncurrentIndexChanged(int index);

private:
    void FillForm(const char (&ssid)[32], uint8_t type, uint8_t security);
    QString Text(const char* source) const;

    const char* m_context;
    QMap<int, SWifiAp> m_entries;
    int m_rawType = 0; // the type the camera sent, kept while the list has no entry for it
    QListWidget* m_list = nullptr;
    QPushButton* m_search = nullptr;
    QLineEdit* m_ssid = nullptr;
    QComboBox* m_type = nullptr;
    QComboBox* m_validation = nullptr;
    QComboBox* m_encryption = nullptr;
    QLineEdit* m_password = nullptr;
    QTimer* m_searchTimeout = nullptr;
};
