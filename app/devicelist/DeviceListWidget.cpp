#include "DeviceListWidget.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

DeviceListWidget::DeviceListWidget(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("device_list"));
}

void DeviceListWidget::OnOpenDevice() {
    emit OpenDevice(currentIndex());
}

void DeviceListWidget::OnModifyDevice() {
    emit ModifyDevice(currentIndex());
}

void DeviceListWidget::OnDeleteDevice() {
    emit DeleteDevice(currentIndex());
}

QMenu* DeviceListWidget::Menu() {
    if (!m_pMenu) {
        m_pMenu = new QMenu(this);
        QAction* open = m_pMenu->addAction(tr("Open"), this, &DeviceListWidget::OnOpenDevice);
        m_pModify = m_pMenu->addAction(tr("Modify"), this, &DeviceListWidget::OnModifyDevice);
        m_pMenu->addAction(tr("Delete"), this, &DeviceListWidget::OnDeleteDevice);
        m_pMenu->addSeparator();
        m_pSilence = m_pMenu->addAction(tr("Do not disturb"));
        m_pSilence->setCheckable(true);
        connect(m_pSilence, &QAction::triggered, this, [this](bool on) { emit SilenceDevice(currentIndex(), on); });
        // The check mark is the current row's, whether the mouse or the menu key opened it.
        connect(m_pMenu, &QMenu::aboutToShow, this,
                [this] { m_pSilence->setChecked(m_isSilenced && m_isSilenced(currentIndex())); });
        m_pMenu->setDefaultAction(open);
    }
    // The menu is for the current row, by mouse or key.
    m_pModify->setVisible(!m_modifiable || m_modifiable(currentIndex()));
    return m_pMenu;
}

void DeviceListWidget::mousePressEvent(QMouseEvent* e) {
    // The row becomes current first, so the menu's actions act on the pressed row.
    QListWidget::mousePressEvent(e);
    if (e->button() == Qt::RightButton && indexAt(e->position().toPoint()).isValid()) {
        Menu()->popup(e->globalPosition().toPoint());
    }
}

void DeviceListWidget::contextMenuEvent(QContextMenuEvent* e) {
    // The mouse's menu opens on the press; the menu key opens the same one at the current row.
    if (e->reason() != QContextMenuEvent::Keyboard || !currentIndex().isValid()) {
        QListWidget::contextMenuEvent(e);
        return;
    }
    Menu()->popup(viewport()->mapToGlobal(visualRect(currentIndex()).center()));
    e->accept();
}

void DeviceListWidget::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit OpenDevice(currentIndex());
        e->accept();
        return;
    }
    QListWidget::keyPressEvent(e);
}

void DeviceListWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(e->position().toPoint());
        if (index.isValid())
            emit OpenDevice(index);
    }
    QListWidget::mouseDoubleClickEvent(e);
}
