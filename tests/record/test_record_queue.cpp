// The recorder's bounded queue: what goes when the disk falls behind.

#include "record/FrameQueue.h"
#include "record/RecordingRepair.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using record::FrameItem;
using record::FrameQueue;

namespace {

// "K" a key frame, "p" a predicted one; every frame 10 bytes, 40 ms apart.
FrameItem frame(char kind, uint32_t index) {
    FrameItem item;
    item.keyFrame = kind == 'K';
    item.timestamp = index * 40;
    item.codecId = index; // remembers which frame it was
    item.bytes.assign(10, 0);
    return item;
}

std::string contents(FrameQueue queue) {
    std::string out;
    while (!queue.empty()) {
        const FrameItem item = queue.Pop();
        out += (item.keyFrame ? "K" : "p") + std::to_string(item.codecId) + " ";
    }
    return out;
}

struct QueueCase {
    const char* name;
    FrameQueue::Kind kind;
    std::size_t maxBytes;
    const char* pushed; // frame kinds in arrival order
    const char* kept;
    int dropped;
};

class FrameQueueBound : public ::testing::TestWithParam<QueueCase> {};

TEST_P(FrameQueueBound, DropsWholeFramesAndNeverBreaksAGroup) {
    const QueueCase c = GetParam();
    FrameQueue queue(c.kind, c.maxBytes);
    int dropped = 0;
    const std::string kinds = c.pushed;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        dropped += queue.Push(frame(kinds[i], static_cast<uint32_t>(i)));
    }
    EXPECT_EQ(contents(std::move(queue)), c.kept);
    EXPECT_EQ(dropped, c.dropped);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameQueueBound,
    ::testing::Values(QueueCase{"UnderTheBound", FrameQueue::Kind::Video, 100, "Kpp", "K0 p1 p2 ", 0},
                      // The oldest group goes as a whole.
                      QueueCase{"OldestGroupGoes", FrameQueue::Kind::Video, 40, "KppKp", "K3 p4 ", 3},
                      // One group over the bound: its newest frames go, and the rest of the group with them.
                      QueueCase{"TailOfTheOnlyGroup", FrameQueue::Kind::Video, 30, "Kppppp", "K0 p1 p2 ", 3},
                      QueueCase{"ResumesAtTheNextKey", FrameQueue::Kind::Video, 30, "KpppppKp", "K6 p7 ", 6},
                      // Motion JPEG: every frame is its own group.
                      QueueCase{"AllKeyFrames", FrameQueue::Kind::Video, 30, "KKKKK", "K2 K3 K4 ", 2},
                      QueueCase{"AudioOldestFirst", FrameQueue::Kind::Audio, 30, "KKKKK", "K2 K3 K4 ", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameQueue, TrimsToASpanOfTime) {
    FrameQueue queue(FrameQueue::Kind::Audio, 1000);
    for (uint32_t i = 0; i < 10; ++i) {
        queue.Push(frame('K', i));
    }
    EXPECT_EQ(queue.TrimToSpan(120), 6);
    EXPECT_EQ(queue.SpanMs(), 120u);
    EXPECT_EQ(queue.bytes(), 40u);
}

TEST(CompleteAvi, RejectsWhatIsNotAWholeAviFile) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const QByteArray riffHeader = QByteArray("RIFF\x04\x00\x00\x00"
                                             "AVI ",
                                             12);
    const Case cases[] = {
        {"empty", QByteArray()},
        {"not riff", QByteArray("RIFX\x04\x00\x00\x00"
                                "AVI ",
                                12)},
        {"size beyond the file", QByteArray("RIFF\xff\xff\xff\xff"
                                            "AVI ",
                                            12)},
        {"no movi and no index", riffHeader},
        // Sizes that agree with the file and a "movi" list, but the index never written.
        {"movi without index", QByteArray("RIFF\x10\x00\x00\x00"
                                          "AVI "
                                          "LIST\x04\x00\x00\x00"
                                          "movi",
                                          24)},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".avi"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        EXPECT_FALSE(record::IsCompleteAvi(path)) << c.name;
    }
    EXPECT_FALSE(record::IsCompleteAvi(dir.filePath(QStringLiteral("missing.avi"))));
}

} // namespace
