#pragma once

// The camera list of the main window: turns mouse actions and keys on its rows into open, modify
// and delete requests (Return opens the current row, the menu key shows the row's menu). Each row
// holds a DeviceWidget.

#include <QListWidget>
#include <QModelIndex>

#include <functional>

class QAction;
class QMenu;

class DeviceListWidget : public QListWidget {
    Q_OBJECT
public:
    explicit DeviceListWidget(QWidget* parent = nullptr);

    // The context menu once it has been shown (for tests).
    QMenu* ContextMenu() const { return m_pMenu; }
    // Whether the row's camera is set to "do not disturb" (the menu's check mark).
    void SetSilencedQuery(std::function<bool(QModelIndex)> query) { m_isSilenced = std::move(query); }
    // Whether the row's camera can be changed in the add dialog; "Modify" is shown only then
    // (an RTSP camera has no UID or P2P password to change). Every row can be by default.
    void SetModifiable(std::function<bool(const QModelIndex&)> modifiable) { m_modifiable = std::move(modifiable); }

signals:
    void OpenDevice(QModelIndex index);
    void ModifyDevice(QModelIndex index);
    void DeleteDevice(QModelIndex index);
    void SilenceDevice(QModelIndex index, bool silenced);

public slots:
    void OnOpenDevice();
    void OnModifyDevice();
    void OnDeleteDevice();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QMenu* Menu();

    QMenu* m_pMenu = nullptr; // created on first use, owned as a child
    QAction* m_pSilence = nullptr;
    std::function<bool(QModelIndex)> m_isSilenced;
    QAction* m_pModify = nullptr;
    std::function<bool(const QModelIndex&)> m_modifiable;
};
