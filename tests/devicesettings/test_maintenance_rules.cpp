// The maintenance page's rules without a window: the firmware chunks, the sizes that cannot be
// sent, the progress bar's pace, the password record and the account name decoding.

#include "MaintenanceRules.h"

#include "records/Text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The header fields expected of one chunk; its position in a case's rows is the sequence number it
// must carry.
struct ChunkRow {
    int length;
    int last;
};

// The i / 251 term shifts the pattern as it goes on, so 1000-byte blocks differ: byte 0 is 0, byte
// 1000 is (7000 + 3) & 0xFF = 91. A repeated or swapped chunk therefore shows up when the image is
// joined again.
QByteArray Pattern(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

TEST(FirmwareChunks, LengthsAndLastFlagsAndTheImageReassembled) {
    // The count is size / 1000 + 1, so a size that is an exact multiple of 1000 ends with an empty
    // chunk that carries the last flag: 2000 bytes go as 1000, 1000 and 0. An empty image still
    // makes one chunk.
    const struct Case {
        int size;
        std::vector<ChunkRow> rows;
    } cases[] = {
        {0, {{0, 1}}},
        {999, {{999, 1}}},
        {1000, {{1000, 0}, {0, 1}}},
        {2000, {{1000, 0}, {1000, 0}, {0, 1}}},
        {2500, {{1000, 0}, {1000, 0}, {500, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const QByteArray image = Pattern(c.size);
        // Must stop the test on a mismatch, because the loop below uses seq as an index into
        // c.rows.
        ASSERT_EQ(devset::UpgradeChunkCount(c.size), static_cast<int>(c.rows.size()));
        QByteArray joined;
        for (int seq = 0; seq < devset::UpgradeChunkCount(c.size); ++seq) {
            const std::vector<char> message = devset::UpgradeChunk(image, seq);
            SMsgAVIoctrlUpgradeReq header{};
            // Guards the copy below, which would read past the end of a shorter message.
            ASSERT_GE(message.size(), records::kUpgradeHeaderBytes);
            std::memcpy(static_cast<void*>(&header), message.data(), records::kUpgradeHeaderBytes);
            EXPECT_EQ(header.total, c.size);
            EXPECT_EQ(header.seq, seq);
            EXPECT_EQ(header.length, c.rows[static_cast<std::size_t>(seq)].length);
            EXPECT_EQ(header.last, c.rows[static_cast<std::size_t>(seq)].last);
            // The payload is not padded: the last message for 2500 bytes is the header plus 500
            // bytes.
            EXPECT_EQ(message.size(), records::kUpgradeHeaderBytes + static_cast<std::size_t>(header.length));
            joined.append(message.data() + records::kUpgradeHeaderBytes,
                          static_cast<qsizetype>(message.size() - records::kUpgradeHeaderBytes));
        }
        EXPECT_EQ(joined, image);
    }
}

TEST(FirmwareChunks, SizesTheCameraCannotTakeAreRefused) {
    EXPECT_EQ(devset::RefuseImageSize(0), devset::ImageRefusal::Empty);
    EXPECT_EQ(devset::RefuseImageSize(1), devset::ImageRefusal::None);
    EXPECT_EQ(devset::RefuseImageSize(32767000), devset::ImageRefusal::None);
    EXPECT_EQ(devset::RefuseImageSize(32767001), devset::ImageRefusal::TooLarge);
    // The progress range never is 0 to 0.
    EXPECT_EQ(devset::UpgradeSteps(999), 1);
    // One step per whole 1000 bytes, while 999 would divide to 0 and is raised to 1. Steps are not
    // chunks: 2000 bytes take three chunks.
    EXPECT_EQ(devset::UpgradeSteps(2500000), 2500);
}

// A tick moves the bar by at most 5 and not past the target. The delay follows from the gap left
// after that move, as a share of the range: from 0 towards 100 of 1000, 95 remain, 9.5 %, hence 50
// ms.
TEST(UpgradeProgress, BarCreepsFasterWhenFarBehind) {
    const struct Case {
        int value, target, maximum;
        int nextMs, newValue;
        // Set when the new value reaches the maximum; catching up with the target is not enough,
        // as the 0 towards 0 row shows.
        bool done;
    } cases[] = {
        {0, 100, 1000, 50, 5, false},   // 9.5 % behind
        {0, 50, 1000, 200, 5, false},   // 4.5 % behind
        {0, 30, 1000, 500, 5, false},   // 2.5 % behind
        {0, 0, 1000, 500, 0, false},    // nothing reported yet: the bar waits
        {990, 1000, 1000, 500, 995, false},
        {2495, 2500, 2500, 500, 2500, true},
        {0, 5, 0, 500, 1, true},        // a range of 0 is taken as 1 and ends at once
        {0, 5000, 1000, 50, 5, false},  // a report beyond the range counts as the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " towards " << c.target << " of " << c.maximum);
        const devset::ProgressTick tick = devset::NextProgressTick(c.value, c.target, c.maximum);
        EXPECT_EQ(tick.nextMs, c.nextMs);
        EXPECT_EQ(tick.value, c.newValue);
        EXPECT_EQ(tick.done, c.done);
    }
}

TEST(CameraPassword, RecordHoldsLatin1AndRefusesWhatItCannotHold) {
    const auto record = devset::PasswordRecord(QString(), QStringLiteral("p\u00e4ssw\u00f6rd"));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(records::TextString(record->oldpasswd), "");
    // One byte per character, where UTF-8 would need two for each umlaut.
    EXPECT_EQ(records::TextString(record->newpasswd), "p\xe4ssw\xf6rd");
    // The euro sign lies outside Latin-1, so there is no record at all rather than one with a
    // replaced character. The next line shows that the old password is held to the same rule.
    EXPECT_FALSE(devset::PasswordRecord(QStringLiteral("old"), QStringLiteral("p\u00e4ssw\u00f6rd\u20ac")));
    EXPECT_FALSE(devset::PasswordRecord(QStringLiteral("\u5bc6\u7801"), QStringLiteral("new")));
}

// The doubled backslashes put the escape itself, as plain text, into the stored name. Only four
// hex digits make an escape, a surrogate pair joins into one character, and whatever cannot be
// decoded stays as it was stored.
TEST(AccountName, EscapesDecodedInPlace) {
    const struct Case {
        QString stored;
        QString shown;
    } cases[] = {
        {QStringLiteral("Jane Doe"), QStringLiteral("Jane Doe")},
        {QStringLiteral("\\u5f20\\u4e09"), QStringLiteral("\u5f20\u4e09")},
        {QStringLiteral("Jos\\u00e9 M."), QStringLiteral("Jos\u00e9 M.")},
        {QStringLiteral("bad \\u00zz and \\u12"), QStringLiteral("bad \\u00zz and \\u12")},
        {QStringLiteral("\\ud83d\\ude00!"), QString::fromUtf8("\xF0\x9F\x98\x80!")},
        {QStringLiteral("lone \\ud83d"), QStringLiteral("lone \\ud83d")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(devset::DecodeAccountName(c.stored), c.shown) << qPrintable(c.stored);
}

} // namespace
