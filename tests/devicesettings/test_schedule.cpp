// The record schedule editor: entry texts and their parse, the week and holiday tables, Add and
// Delete, the 60-entry limit, the schedule file's size rule, and export and import through the
// file dialogs.

#include "GuiTestSupport.h"
#include "ScheduleRules.h"
#include "ScheduleSetWidget.h"
#include "records/Text.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstring>

#include <gtest/gtest.h>

namespace {

uint32_t Hours(int first, int last) {
    uint32_t mask = 0;
    for (int h = first; h <= last; ++h)
        mask |= 1u << h;
    return mask;
}

TEST(ScheduleRules, EntryTextsBothWays) {
    const struct {
        uint32_t hours;
        const char* text;
    } cases[] = {
        {Hours(8, 11), "2024-12-25: 08:00~12:00"},
        {Hours(8, 11) | Hours(14, 23), "2024-12-25: 08:00~12:00,14:00~24:00"},
        {Hours(0, 0), "2024-12-25: 00:00~01:00"},
        {Hours(23, 23), "2024-12-25: 23:00~24:00"},
        {Hours(0, 23), "2024-12-25: 00:00~24:00"},
        {0, "2024-12-25:"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(devset::DatedEntryText("2024-12-25", c.hours), QString::fromLatin1(c.text));
        const devset::DatedEntry entry = devset::ParseDatedEntry(QString::fromLatin1(c.text));
        EXPECT_EQ(entry.date, "2024-12-25") << c.text;
        // A date without hours stays without hours instead of becoming a whole day.
        EXPECT_EQ(entry.hours, c.hours) << c.text;
    }
}

TEST(ScheduleRules, FileMustBeExactlyOneRecord) {
    SMsgAVIoctrlRecordSchedule record{};
    record.week[1] = Hours(8, 23) | 0xFF000000u;
    records::SetText(record.days[0].date, "2024-12-25");
    record.days[0].hours = Hours(8, 11);
    records::SetText(record.days[1].date, "garbage");
    record.days[1].hours = 1;
    const QByteArray bytes(reinterpret_cast<const char*>(&record), sizeof(record));
    int dropped = 0;
    const auto read = devset::ScheduleFromFile(bytes, &dropped);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->week[1], Hours(8, 23));
    EXPECT_EQ(read->days[0].hours, Hours(8, 11));
    EXPECT_EQ(read->days[1].date[0], 0);
    EXPECT_EQ(dropped, 1);
    EXPECT_FALSE(devset::ScheduleFromFile(bytes.left(991)));
    EXPECT_FALSE(devset::ScheduleFromFile(bytes + QByteArray(1, '\0')));
}

TEST(ScheduleRules, ComparisonIgnoresReservedBytes) {
    SMsgAVIoctrlRecordSchedule a{}, b{};
    b.reserved[0] = 9;
    EXPECT_TRUE(devset::SameSchedule(a, b));
    records::SetText(b.days[59].date, "2024-01-01");
    EXPECT_FALSE(devset::SameSchedule(a, b));
}

TEST(ScheduleEditor, ShowsAndRebuildsARecord) {
    ScheduleSetWidget editor;
    SMsgAVIoctrlRecordSchedule record{};
    record.week[1] = Hours(8, 23);
    records::SetText(record.days[0].date, "2024-12-25");
    record.days[0].hours = Hours(8, 11);
    editor.SetSchedule(record);
    EXPECT_FALSE(editor.IsEdited());
    EXPECT_TRUE(editor.WeekTable()->item(1, 8)->isSelected());
    EXPECT_FALSE(editor.WeekTable()->item(1, 7)->isSelected());
    EXPECT_FALSE(editor.WeekTable()->item(0, 8)->isSelected());
    ASSERT_EQ(editor.DateList()->count(), 1);
    EXPECT_EQ(editor.DateList()->item(0)->text(), "2024-12-25: 08:00~12:00");
    EXPECT_TRUE(devset::SameSchedule(editor.GetSchedule(), record));

    // Selecting the row shows its date and hours for editing.
    editor.DateList()->setCurrentRow(0);
    EXPECT_EQ(editor.DateEdit()->date(), QDate(2024, 12, 25));
    EXPECT_TRUE(editor.HolidayTable()->item(0, 11)->isSelected());
    EXPECT_FALSE(editor.HolidayTable()->item(0, 12)->isSelected());
    // Add without a change replaces the row with the same text.
    editor.OnClickedAdd();
    EXPECT_EQ(editor.DateList()->count(), 1);
    EXPECT_EQ(editor.DateList()->item(0)->text(), "2024-12-25: 08:00~12:00");
    EXPECT_TRUE(editor.IsEdited());
}

TEST(ScheduleEditor, AddDeleteAndTheSixtyEntryLimit) {
    guitest::MessageBoxResponder boxes;
    ScheduleSetWidget editor;
    editor.DateEdit()->setDate(QDate(2025, 1, 1));
    editor.OnClickedAdd(); // no hour selected: the whole day
    EXPECT_EQ(editor.DateList()->item(0)->text(), "2025-01-01: 00:00~24:00");
    QDate date(2025, 2, 1);
    for (int i = 1; i < 70; ++i) {
        editor.DateEdit()->setDate(date.addDays(i));
        editor.OnClickedAdd();
    }
    EXPECT_EQ(editor.DateList()->count(), 60);
    EXPECT_EQ(boxes.Count(), 10); // each refused date says why
    const SMsgAVIoctrlRecordSchedule built = editor.GetSchedule();
    EXPECT_EQ(built.days[59].hours, devset::kScheduleHourBits);
    editor.DateList()->setCurrentRow(0);
    editor.OnClickedDelete();
    EXPECT_EQ(editor.DateList()->count(), 59);
    editor.OnClickedDeleteAll();
    EXPECT_EQ(editor.DateList()->count(), 0);
    const SMsgAVIoctrlRecordSchedule empty{};
    EXPECT_EQ(std::memcmp(&editor.GetSchedule(), &empty, sizeof(empty)), 0);
}

QStringList ListTexts(const ScheduleSetWidget& editor) {
    QStringList texts;
    for (int i = 0; i < editor.DateList()->count(); ++i)
        texts << editor.DateList()->item(i)->text();
    return texts;
}

SMsgAVIoctrlRecordSchedule SampleSchedule() {
    SMsgAVIoctrlRecordSchedule record{};
    record.week[0] = Hours(0, 5);
    record.week[3] = Hours(8, 11) | Hours(14, 17);
    record.week[6] = Hours(20, 23);
    records::SetText(record.days[0].date, "2024-12-25");
    record.days[0].hours = Hours(8, 11);
    records::SetText(record.days[1].date, "2025-01-01");
    record.days[1].hours = Hours(8, 11) | Hours(14, 23);
    return record;
}

TEST(ScheduleEditor, ExportAndImportThroughTheFileDialogs) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    guitest::FileDialogResponder dialogs;
    guitest::MessageBoxResponder boxes;
    ScheduleSetWidget editor;
    const SMsgAVIoctrlRecordSchedule record = SampleSchedule();
    editor.SetSchedule(record);
    const QStringList shown = ListTexts(editor);
    ASSERT_EQ(shown.size(), 2);

    const QString path = dir.filePath(QStringLiteral("week.dat"));
    dialogs.QueuePath(path);
    editor.OnClickedExport();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 992);
    SMsgAVIoctrlRecordSchedule written{};
    std::memcpy(&written, bytes.constData(), sizeof(written));
    EXPECT_TRUE(devset::SameSchedule(written, record));

    // Changed after the export: another hour in the week, the dated entries gone.
    editor.WeekTable()->item(2, 12)->setSelected(true);
    editor.OnClickedDeleteAll();
    editor.ClearEdited();
    // A cancelled dialog changes nothing.
    editor.OnClickedImport();
    EXPECT_FALSE(editor.IsEdited());
    EXPECT_TRUE(editor.WeekTable()->item(2, 12)->isSelected());

    dialogs.QueuePath(path);
    editor.OnClickedImport();
    EXPECT_TRUE(editor.IsEdited()) << "an import is sent on the next Apply";
    EXPECT_FALSE(editor.WeekTable()->item(2, 12)->isSelected());
    EXPECT_EQ(ListTexts(editor), shown);
    EXPECT_TRUE(devset::SameSchedule(editor.GetSchedule(), record));
    EXPECT_EQ(dialogs.Titles(), (QStringList{"Export File", "Import File", "Import File"}));
    EXPECT_EQ(boxes.Count(), 0) << boxes.Texts().join('|').toStdString();
}

TEST(ScheduleEditor, ImportRefusesFilesThatAreNotOneRecord) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const SMsgAVIoctrlRecordSchedule other = SampleSchedule();
    const QByteArray record(reinterpret_cast<const char*>(&other), sizeof(other));
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"one byte short", record.left(991)},
        {"one byte long", record + QByteArray(1, '\0')},
        {"two records", record + record},
    };
    guitest::FileDialogResponder dialogs;
    guitest::MessageBoxResponder boxes;
    ScheduleSetWidget editor;
    SMsgAVIoctrlRecordSchedule kept{};
    kept.week[1] = Hours(9, 17);
    editor.SetSchedule(kept);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".dat"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(c.bytes), c.bytes.size());
        file.close();
        boxes.Clear();
        dialogs.QueuePath(path);
        editor.OnClickedImport();
        EXPECT_EQ(boxes.Texts(), QStringList{"The file is not a schedule file."});
        EXPECT_FALSE(editor.IsEdited());
        EXPECT_TRUE(devset::SameSchedule(editor.GetSchedule(), kept));
    }
}

} // namespace
