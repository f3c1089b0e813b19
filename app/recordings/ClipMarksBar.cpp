#include "ClipMarksBar.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>

namespace {

// The edits show this moment as "no mark".
const QDateTime kNoMark(QDate(2000, 1, 1), QTime(0, 0));

QPushButton* makeButton(const QString& objectName, const QString& text, const QString& tip) {
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setToolTip(tip);
    return button;
}

} // namespace

ClipMarksBar::ClipMarksBar(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_markIn = makeButton(QStringLiteral("mark_in"), tr("In"), tr("Set the in mark at the playing position (I)"));
    m_inTime = MakeTimeEdit(QStringLiteral("mark_in_time"));
    m_markOut = makeButton(QStringLiteral("mark_out"), tr("Out"), tr("Set the out mark at the playing position (O)"));
    m_outTime = MakeTimeEdit(QStringLiteral("mark_out_time"));
    m_clear = makeButton(QStringLiteral("clear_marks"), tr("Clear"), tr("Remove both marks"));
    m_export = makeButton(QStringLiteral("export_clip"), tr("Export clip…"),
                          tr("Export the marked range, or the recordings chosen in the list, as one file"));
    m_exportAll = makeButton(QStringLiteral("export_all_cameras"), tr("From every camera…"),
                             tr("Export the marked range of every camera into one folder"));
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("export_progress"));
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_cancel = makeButton(QStringLiteral("export_cancel"), tr("Cancel"), tr("Stop the export; nothing is kept"));
    for (QWidget* widget : std::initializer_list<QWidget*>{m_markIn, m_inTime, m_markOut, m_outTime, m_clear}) {
        row->addWidget(widget);
    }
    row->addStretch();
    for (QWidget* widget : std::initializer_list<QWidget*>{m_progress, m_cancel, m_export, m_exportAll}) {
        row->addWidget(widget);
    }
    connect(m_markIn, &QPushButton::clicked, this, &ClipMarksBar::MarkInClicked);
    connect(m_markOut, &QPushButton::clicked, this, &ClipMarksBar::MarkOutClicked);
    connect(m_clear, &QPushButton::clicked, this, &ClipMarksBar::ClearClicked);
    connect(m_export, &QPushButton::clicked, this, &ClipMarksBar::ExportClicked);
    connect(m_exportAll, &QPushButton::clicked, this, &ClipMarksBar::ExportAllClicked);
    connect(m_cancel, &QPushButton::clicked, this, &ClipMarksBar::CancelClicked);
    connect(m_inTime, &QDateTimeEdit::editingFinished, this, [this] {
        if (m_inTime->dateTime() != kNoMark) {
            emit InTyped(m_inTime->dateTime());
        }
    });
    connect(m_outTime, &QDateTimeEdit::editingFinished, this, [this] {
        if (m_outTime->dateTime() != kNoMark) {
            emit OutTyped(m_outTime->dateTime());
        }
    });
    ShowIdle();
}

QDateTimeEdit* ClipMarksBar::MakeTimeEdit(const QString& objectName) {
    auto* edit = new QDateTimeEdit;
    edit->setObjectName(objectName);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    edit->setMinimumDateTime(kNoMark);
    edit->setSpecialValueText(QStringLiteral("—"));
    edit->setDateTime(kNoMark);
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setKeyboardTracking(false);
    return edit;
}

void ClipMarksBar::ShowMarks(const ClipMarks& marks) {
    const QSignalBlocker blockIn(m_inTime);
    const QSignalBlocker blockOut(m_outTime);
    m_inTime->setDateTime(marks.In().value_or(kNoMark));
    m_outTime->setDateTime(marks.Out().value_or(kNoMark));
    m_clear->setEnabled(marks.In() || marks.Out());
}

void ClipMarksBar::ShowProgress(int permille) {
    m_progress->setValue(permille);
    m_progress->show();
    m_cancel->show();
    m_export->setEnabled(false);
    m_exportAll->setEnabled(false);
}

void ClipMarksBar::ShowIdle() {
    m_progress->hide();
    m_cancel->hide();
    m_export->setEnabled(true);
    m_exportAll->setEnabled(true);
}

bool ClipMarksBar::IsExporting() const {
    return !m_progress->isHidden();
}
