/*
 * Builds the two lines of clip controls and turns clicks and typed times into signals, without
 * keeping marks or export state of its own. ShowMarks writes the marks it is given into the
 * fields, while ShowProgress and ShowIdle switch between the running and the idle look. Whether
 * the progress bar is hidden is the only record of a running export, and IsExporting reads just
 * that. Each run of ShowProgress calls therefore has to end with ShowIdle.
 */
#include "ClipMarksBar.h"

#include <QLineEdit>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Marks are typed and shown to the second in this form, whatever the language.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The button is made without a parent; adding it to a layout of the bar gives it one, and with
// that an owner.
QPushButton* makeButton(const QString& objectName, const QString& text, const QString& tip) {
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setToolTip(tip);
    return button;
}

} // namespace

ClipMarksBar::ClipMarksBar(QWidget* parent) : QWidget(parent) {
    // Marks on the first line, the export on the second: the bar never widens the window.
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    auto* exportRow = new QHBoxLayout;
    lines->addLayout(row);
    lines->addLayout(exportRow);
    m_markIn = makeButton(QStringLiteral("mark_in"), tr("In"), tr("Set the in mark at the playing position (I)"));
    m_inTime = MakeTimeEdit(QStringLiteral("mark_in_time"));
    m_markOut = makeButton(QStringLiteral("mark_out"), tr("Out"), tr("Set the out mark at the playing position (O)"));
    m_outTime = MakeTimeEdit(QStringLiteral("mark_out_time"));
    // The buttons beside the fields are their only labels.
    m_inTime->setAccessibleName(tr("In mark"));
    m_outTime->setAccessibleName(tr("Out mark"));
    m_clear = makeButton(QStringLiteral("clear_marks"), tr("Clear"), tr("Remove both marks"));
    m_export = makeButton(QStringLiteral("export_clip"), tr("Export clip…"),
                          tr("Export the marked range, or the recordings chosen in the list, as one file"));
    m_exportAll = makeButton(QStringLiteral("export_all_cameras"), tr("From every camera…"),
                             tr("Export the marked range of every camera into one folder"));
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("export_progress"));
    // Matches the 0 to 1000 that ShowProgress passes on unchanged.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_cancel = makeButton(QStringLiteral("export_cancel"), tr("Cancel"), tr("Stop the export; nothing is kept"));
    for (QWidget* widget : std::initializer_list<QWidget*>{m_markIn, m_inTime, m_markOut, m_outTime, m_clear}) {
        row->addWidget(widget);
    }
    row->addStretch();
    exportRow->addWidget(m_progress, 1);
    // While the progress bar is hidden, this stretch takes up the free width and keeps the export
    // buttons at the right.
    exportRow->addStretch();
    for (QWidget* widget : std::initializer_list<QWidget*>{m_cancel, m_export, m_exportAll}) {
        exportRow->addWidget(widget);
    }
    connect(m_markIn, &QPushButton::clicked, this, &ClipMarksBar::MarkInClicked);
    connect(m_markOut, &QPushButton::clicked, this, &ClipMarksBar::MarkOutClicked);
    connect(m_clear, &QPushButton::clicked, this, &ClipMarksBar::ClearClicked);
    connect(m_export, &QPushButton::clicked, this, &ClipMarksBar::ExportClicked);
    connect(m_exportAll, &QPushButton::clicked, this, &ClipMarksBar::ExportAllClicked);
    connect(m_cancel, &QPushButton::clicked, this, &ClipMarksBar::CancelClicked);
    // Runs on Enter and also when the field loses focus. Text that does not parse sends no signal
    // and stays in the field. The time sent is in whole seconds, so a mark set with milliseconds
    // loses them once its field is confirmed.
    connect(m_inTime, &QLineEdit::editingFinished, this, [this] {
        if (const QDateTime time = QDateTime::fromString(m_inTime->text().trimmed(), kTimeFormat); time.isValid()) {
            emit InTyped(time);
        }
    });
    connect(m_outTime, &QLineEdit::editingFinished, this, [this] {
        if (const QDateTime time = QDateTime::fromString(m_outTime->text().trimmed(), kTimeFormat); time.isValid()) {
            emit OutTyped(time);
        }
    });
    // Needed before the first show: without an explicit hide, the progress bar and Cancel would
    // appear along with their parent.
    ShowIdle();
}

QLineEdit* ClipMarksBar::MakeTimeEdit(const QString& objectName) {
    auto* edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setPlaceholderText(tr("yyyy-mm-dd hh:mm:ss"));
    edit->setToolTip(tr("Type the date and time to the second, then Enter"));
    // The format has one character for each one typed, 19 in all, so its length serves as the
    // limit.
    edit->setMaxLength(static_cast<int>(kTimeFormat.size()));
    // Zeros stand for the digits to measure a full date and time in the current font; the 32
    // pixels leave room around the text.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 32);
    return edit;
}

// setText does not trigger editingFinished, so showing marks never comes back as InTyped or
// OutTyped. It does replace whatever was half typed in either field.
void ClipMarksBar::ShowMarks(const ClipMarks& marks) {
    m_inTime->setText(marks.In() ? marks.In()->toString(kTimeFormat) : QString());
    m_outTime->setText(marks.Out() ? marks.Out()->toString(kTimeFormat) : QString());
    m_clear->setEnabled(marks.In() || marks.Out());
}

void ClipMarksBar::ShowProgress(int permille, const QString& phase) {
    m_progress->setValue(permille);
    // Without a phase the bar shows no text. With the phase "Copying" and a value of 250 it reads
    // "Copying 25%".
    m_progress->setTextVisible(!phase.isEmpty());
    // %p is the bar's own placeholder for the percentage.
    m_progress->setFormat(phase.isEmpty() ? QString() : tr("%1 %p%").arg(phase));
    m_progress->show();
    m_cancel->show();
    // Both export buttons stay off until ShowIdle, but the mark buttons and fields keep working
    // during an export.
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
    // isHidden reflects the explicit hide and show calls above. isVisible would also turn false
    // when a parent window is hidden, though the export still runs.
    return !m_progress->isHidden();
}
