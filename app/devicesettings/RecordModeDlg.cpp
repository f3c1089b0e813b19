#include "RecordModeDlg.h"

#include "StyleFolder.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

RecordModeDlg::RecordModeDlg(QWidget* parent) : WindowBase(parent) {}

void RecordModeDlg::InitWidgets() {
    SetBackground(StyleFolder::Image(QStringLiteral("common_app_bg.png")), 10, 40, 10, 10);
    auto* title = new QLabel(tr("Record mode"), this);
    title->setObjectName(QStringLiteral("record_mode"));
    m_local = new QRadioButton(tr("Local mode"), this);
    m_remote = new QRadioButton(tr("Remote mode"), this);
    auto* group = new QButtonGroup(this);
    group->addButton(m_local);
    group->addButton(m_remote);
    m_local->setChecked(true);
    auto* submit = new QPushButton(tr("Submit"), this);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    submit->setObjectName(QStringLiteral("common_btn"));
    cancel->setObjectName(QStringLiteral("common_btn"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(submit);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 10, 30, 20);
    layout->addWidget(title);
    layout->addWidget(m_local);
    layout->addWidget(m_remote);
    layout->addLayout(buttons);
    connect(submit, &QPushButton::clicked, this, &RecordModeDlg::OnClickedSubmit);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    resize(300, 200);
}

void RecordModeDlg::OnClickedSubmit() {
    m_mode = m_remote->isChecked() ? Mode_Remote : Mode_Local;
    accept();
}
