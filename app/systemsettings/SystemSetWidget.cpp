#include "SystemSetWidget.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

SystemSetWidget::SystemSetWidget(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 30, 20, 30);
    column->setSpacing(30);
    m_autoLogin = new QCheckBox(tr("Login automatically at start."));
    column->addWidget(m_autoLogin);
    // The folder's note is a sentence, longer in some languages than the window is wide: it wraps
    // in a label of its own, where a box title would be cut.
    auto* group = new QGroupBox;
    auto* rows = new QVBoxLayout(group);
    auto* note = new QLabel(tr("Recording path (if the disk space is below 1GB, stop recording.)"));
    note->setObjectName(QStringLiteral("recording_path_note"));
    note->setWordWrap(true);
    rows->addWidget(note);
    auto* row = new QHBoxLayout;
    m_path = new QLineEdit;
    note->setBuddy(m_path);
    row->addWidget(m_path, 1);
    auto* browse = new QPushButton(tr("Browse"));
    browse->setObjectName(QStringLiteral("common_app_small"));
    connect(browse, &QPushButton::clicked, this, &SystemSetWidget::OnClickedBrowse);
    row->addWidget(browse);
    rows->addLayout(row);
    column->addWidget(group);
    column->addStretch();
}

void SystemSetWidget::OnClickedBrowse() {
    const QPointer<SystemSetWidget> self(this);
    const QString chosen = QFileDialog::getExistingDirectory(this, tr("Pictures and video recording directory:"),
                                                             m_path->text(), QFileDialog::ShowDirsOnly);
    if (self && !chosen.isEmpty()) {
        m_path->setText(chosen);
    }
}

QString SystemSetWidget::GetPath() const {
    return m_path->text();
}

void SystemSetWidget::SetPath(const QString& path) {
    m_path->setText(path);
}

bool SystemSetWidget::IsAutoLogin() const {
    return m_autoLogin->isChecked();
}

void SystemSetWidget::SetAutoLogin(bool checked) {
    m_autoLogin->setChecked(checked);
}

bool SystemSetWidget::IsAutoLoginEnabled() const {
    return m_autoLogin->isEnabled();
}

void SystemSetWidget::SetAutoLoginEnabled(bool enabled) {
    m_autoLogin->setEnabled(enabled);
}
