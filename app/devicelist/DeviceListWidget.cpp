#include "DeviceListWidget.h"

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

void DeviceListWidget::mousePressEvent(QMouseEvent* e) {
    // The row becomes current first, so the menu's actions act on the pressed row.
    QListWidget::mousePressEvent(e);
    if (e->button() == Qt::RightButton && indexAt(e->position().toPoint()).isValid()) {
        if (!m_pMenu) {
            m_pMenu = new QMenu(this);
            QAction* open = m_pMenu->addAction(tr("Open"), this, &DeviceListWidget::OnOpenDevice);
            m_pMenu->addAction(tr("Modify"), this, &DeviceListWidget::OnModifyDevice);
            m_pMenu->addAction(tr("Delete"), this, &DeviceListWidget::OnDeleteDevice);
            m_pMenu->addSeparator();
            m_pSilence = m_pMenu->addAction(tr("Do not disturb"));
            m_pSilence->setCheckable(true);
            connect(m_pSilence, &QAction::triggered, this, [this](bool on) { emit SilenceDevice(currentIndex(), on); });
            m_pMenu->setDefaultAction(open);
        }
        m_pSilence->setChecked(m_isSilenced && m_isSilenced(currentIndex()));
        m_pMenu->popup(e->globalPosition().toPoint());
    }
}

void DeviceListWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(e->position().toPoint());
        if (index.isValid())
            emit OpenDevice(index);
    }
    QListWidget::mouseDoubleClickEvent(e);
}
