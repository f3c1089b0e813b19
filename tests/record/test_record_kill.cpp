// A recorder killed with SIGKILL at random moments: the repair turns what it left into complete,
// seekable AVI files that lack at most the last two seconds.

#include "RecordTestSupport.h"
#include "record/RecordingRepair.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <stop_token>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace recordtest;

namespace {

// Starts the child recorder and returns its pid and when it handed over its first frame.
pid_t startChild(const QString& workingDir, std::chrono::steady_clock::time_point* started) {
    // The clock is read only after this call returns, so the caller's kill delay does not include
    // the time the call itself takes.
    const int pid = StartRecorderChild(RECORD_KILL_CHILD, workingDir);
    *started = std::chrono::steady_clock::now();
    return pid;
}

// Runs three trials, each with its own tree and child process. Failed checks about the kill, the
// file count or the name use ASSERT and end the whole test, while EXPECT lets the remaining facts
// of a trial be reported too.
TEST(RecordKill, RepairKeepsAllButTheLastTwoSeconds) {
    std::random_device device;
    const unsigned seed = device();
    std::mt19937 random(seed);
    // Even the shortest delay leaves something to check: killed at 2.5 s, a file that lacks two
    // seconds still has to last 0.5 s.
    std::uniform_int_distribution<int> killAfterMs(2500, 5000);
    // Every failure message carries the seed, because the same seed gives the same three delays
    // again.
    SCOPED_TRACE("seed " + std::to_string(seed));

    for (int trial = 0; trial < 3; ++trial) {
        WorkingTree tree;
        std::chrono::steady_clock::time_point started;
        const pid_t pid = startChild(tree.root() + QStringLiteral("/bin"), &started);
        // Must hold before the kill below: kill() with 0 or -1 signals a whole group of processes,
        // not one child.
        ASSERT_GT(pid, 0);
        const int waitMs = killAfterMs(random);
        std::this_thread::sleep_until(started + std::chrono::milliseconds(waitMs));
        // Measured again after the sleep, which may last longer than asked; the duration bounds
        // below need the real time, not waitMs.
        const double recorded =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        // Reaps the child, so it is gone before its file is examined. The status also shows
        // whether the signal ended it: a child that had already exited by itself would still
        // accept the kill, but fail WIFSIGNALED.
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        const QString folder = tree.videoFolder(QStringLiteral("killed"));
        const QStringList files = aviFiles(folder);
        // An ASSERT because files[0] is read from here on.
        ASSERT_EQ(files.size(), 1) << "trial " << trial;
        EXPECT_FALSE(record::IsCompleteAvi(files[0]));
        // Even before the repair FFmpeg reads the file from the front.
        EXPECT_GT(readFile(files[0]).videoPackets, 0);

        EXPECT_EQ(record::RepairInterruptedRecordings(folder), 1);
        ASSERT_EQ(aviFiles(folder), files) << "the repair leaves one file under the same name";
        EXPECT_TRUE(record::IsCompleteAvi(files[0]));
        const FileFacts facts = readFile(files[0]);
        EXPECT_EQ(facts.streams, 2);
        EXPECT_EQ(facts.videoCodec, "h264");
        EXPECT_TRUE(facts.seekable) << "trial " << trial;
        // Key frames come once a second: the index marks those and only those.
        EXPECT_GE(facts.markedKeyFrames, 2);
        EXPECT_EQ(facts.wrongKeyMarks, 0);
        // With a kill at 3.4 s the repaired file must last between 1.4 and 3.6 s; the upper bound
        // catches a repair that makes up time.
        EXPECT_GE(facts.duration, recorded - 2.0) << "killed after " << recorded << " s";
        EXPECT_LE(facts.duration, recorded + 0.2);
        // The test counts 25 frames a second, so 75 packets must go with a duration of about 3 s.
        EXPECT_NEAR(facts.videoPackets / 25.0, facts.duration, 0.2);
        // A second pass finds nothing more to do.
        EXPECT_EQ(record::RepairInterruptedRecordings(folder), 0);
    }
}

// The chunks of a complete recording's "movi" list, to cut interrupted files out of it.
struct AviLayout {
    QByteArray bytes;
    qint64 moviData = 0; // first byte after "LIST <size> movi"
    struct Chunk {
        // Counted from the start of the file and pointing at the chunk's eight-byte header, so
        // offset + size is where the next chunk begins.
        qint64 offset;
        qint64 size; // with header and padding
        bool video;
        bool audio;
    };
    std::vector<Chunk> chunks;
};

// Reads a little-endian number; the caller makes sure that four bytes exist at this position. The
// unsigned cast keeps bytes of 0x80 and above from being sign-extended: 10 27 00 00 gives 10000.
uint32_t le32(const QByteArray& bytes, qint64 at) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// Walks the top-level chunks up to the first "movi" list and records the chunks in it. A file that
// cannot be opened or has no such list gives moviData 0 and no chunks, which the tests assert
// against before using the layout.
AviLayout layoutOf(const QString& path) {
    AviLayout layout;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return layout;
    }
    layout.bytes = file.readAll();
    const QByteArray& b = layout.bytes;
    // Starts behind the twelve bytes of "RIFF", size and form type. Each round needs twelve more,
    // since a list has its type after its id and size.
    for (qint64 at = 12; at + 12 <= b.size();) {
        const uint32_t size = le32(b, at + 4);
        if (b.mid(at, 4) == "LIST" && b.mid(at + 8, 4) == "movi") {
            layout.moviData = at + 12;
            // A list's size counts from just behind the size field and so includes the four bytes
            // "movi"; hence at + 8, not moviData.
            const qint64 end = at + 8 + size;
            for (qint64 c = layout.moviData; c + 8 <= end;) {
                const uint32_t chunkSize = le32(b, c + 4);
                // A chunk id is two stream digits and then two letters for the kind: "00dc" is
                // video, "01wb" is sound.
                const QByteArray kind = b.mid(c + 2, 2);
                // Chunks are padded to an even length, but the stored size leaves the padding out:
                // a size of 101 takes 8 + 101 + 1 = 110 bytes.
                layout.chunks.push_back({c, 8 + qint64(chunkSize) + (chunkSize & 1),
                                         kind == "dc" || kind == "db", kind == "wb"});
                c += layout.chunks.back().size;
            }
            break;
        }
        at += 8 + size + (size & 1);
    }
    return layout;
}

// Opening with WriteOnly empties an existing file, so nothing of an earlier case remains. The file
// is closed on return, before the repair opens it. A failed ASSERT leaves only this helper, not
// the calling test.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(RecordRepair, FilesWithoutVideoGoAndACutLastPacketIsLeftOut) {
    WorkingTree tree;
    const QString source = recordFile(QStringLiteral("source"), 78, 320, 240, 2.0, true);
    ASSERT_FALSE(source.isEmpty());
    const AviLayout layout = layoutOf(source);
    ASSERT_GT(layout.moviData, 0);
    int64_t videoChunks = 0;
    // Begins with everything up to the first chunk; the loop then appends the sound chunks whole,
    // with header and padding.
    QByteArray audioOnly = layout.bytes.left(layout.moviData);
    const AviLayout::Chunk* lastVideo = nullptr;
    for (const auto& chunk : layout.chunks) {
        if (chunk.video) {
            ++videoChunks;
            lastVideo = &chunk;
        } else if (chunk.audio) {
            audioOnly += layout.bytes.mid(chunk.offset, chunk.size);
        }
    }
    ASSERT_NE(lastVideo, nullptr);
    // Two seconds at 25 frames a second.
    ASSERT_EQ(videoChunks, 50);

    struct Case {
        const char* name;
        QByteArray bytes;
        record::RepairResult result;
        int64_t videoPackets; // after a repair
    };
    // The last case keeps half of the final video chunk: one of 1000 bytes at offset 90000 leaves
    // 90500 bytes. That packet cannot be used, so 49 of the 50 remain.
    const Case cases[] = {
        {"header only", layout.bytes.left(layout.moviData), record::RepairResult::Removed, 0},
        {"sound only", audioOnly, record::RepairResult::Removed, 0},
        {"cut inside the last video frame", layout.bytes.left(lastVideo->offset + lastVideo->size / 2),
         record::RepairResult::Repaired, videoChunks - 1},
    };
    const QString folder = tree.videoFolder(QStringLiteral("cut"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + QStringLiteral("/cut.avi");
        writeFile(path, c.bytes);
        ASSERT_FALSE(record::IsCompleteAvi(path));
        EXPECT_EQ(record::RepairRecording(path), c.result);
        if (c.result == record::RepairResult::Removed) {
            EXPECT_FALSE(QFile::exists(path));
        } else {
            EXPECT_TRUE(record::IsCompleteAvi(path));
            EXPECT_EQ(readFile(path).videoPackets, c.videoPackets);
        }
        // Clears the path for the next case; where the repair has already removed the file, this
        // does nothing.
        QFile::remove(path);
        EXPECT_FALSE(QFile::exists(path + QStringLiteral(".repair")));
    }
}

// Overwrites four bytes in place, lowest first, so the length and all later offsets stay the same.
void putLe32(QByteArray& bytes, qint64 at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
}

// What a recorder killed just before its trailer leaves: the sizes it had not ended yet, no index,
// no counts. The repair must write back exactly what the muxer would have.
TEST(RecordRepair, AnUndoneTrailerIsWrittenBackAsTheMuxerWroteIt) {
    WorkingTree tree;
    struct Case {
        const char* name;
        uint16_t codec;
        bool audio;
    };
    const Case cases[] = {{"H.264 with sound", 78, true},
                          {"H.264 without sound", 78, false},
                          {"Motion JPEG", 79, false},
                          {"H.265 with sound", 80, true}};
    const QString folder = tree.videoFolder(QStringLiteral("undone"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = recordFile(QStringLiteral("whole"), c.codec, 320, 240, 2.0, c.audio);
        ASSERT_FALSE(source.isEmpty());
        const AviLayout layout = layoutOf(source);
        ASSERT_FALSE(layout.chunks.empty());
        // The end of the last chunk with its padding; cutting here drops the index and whatever
        // else follows the chunks.
        const qint64 moviEnd = layout.chunks.back().offset + layout.chunks.back().size;
        QByteArray undone = layout.bytes.left(moviEnd);
        putLe32(undone, 4, 0xFFFFFFFF);
        // The list header is the twelve bytes before moviData: "LIST" at -12, the size at -8,
        // "movi" at -4.
        putLe32(undone, layout.moviData - 8, 0xFFFFFFFF);
        // Skips the eight-byte chunk header, then sixteen bytes of fields, to the total frame
        // count.
        putLe32(undone, undone.indexOf("avih") + 8 + 16, 0);
        // One pass per stream header. Behind the chunk header, offset 32 holds the stream's length
        // and 36 its suggested buffer size.
        for (qint64 strh = undone.indexOf("strh"); strh >= 0; strh = undone.indexOf("strh", strh + 4)) {
            putLe32(undone, strh + 8 + 32, 0);
            putLe32(undone, strh + 8 + 36, 0);
        }
        const QString path = folder + QStringLiteral("/undone.avi");
        writeFile(path, undone);
        ASSERT_FALSE(record::IsCompleteAvi(path));
        ASSERT_EQ(record::RepairRecording(path), record::RepairResult::Repaired);
        QFile repaired(path);
        ASSERT_TRUE(repaired.open(QIODevice::ReadOnly));
        const QByteArray bytes = repaired.readAll();
        // Equal sizes keep the index below within both arrays. The byte loop then names the first
        // differing position, where comparing whole arrays would not.
        ASSERT_EQ(bytes.size(), layout.bytes.size());
        for (qint64 at = 0; at < bytes.size(); ++at) {
            ASSERT_EQ(bytes[at], layout.bytes[at]) << "first difference at byte " << at;
        }
        QFile::remove(path);
        QFile::remove(source);
    }
}

// Removes the packet hook however the test ends.
struct PacketHook {
    // The hooks in these tests capture local variables by reference, so a hook must not outlive
    // the block that sets it.
    explicit PacketHook(std::function<void(int64_t)> hook) { record::SetRepairPacketHookForTest(std::move(hook)); }
    ~PacketHook() { record::SetRepairPacketHookForTest({}); }
};

// A file that cannot be opened gives an empty digest, which differs from any real one, so a
// vanished file also fails the comparison.
QByteArray digestOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

TEST(RecordRepair, AStopLeavesTheFileAsItWas) {
    WorkingTree tree;
    const QString source = recordFile(QStringLiteral("source"), 78, 320, 240, 2.0, true);
    ASSERT_FALSE(source.isEmpty());
    const AviLayout layout = layoutOf(source);
    ASSERT_GT(layout.chunks.size(), 2u);
    // Cut in the middle of the last chunk, as a kill leaves it.
    const AviLayout::Chunk& last = layout.chunks.back();
    const QByteArray interrupted = layout.bytes.left(last.offset + last.size / 2);
    const QString folder = tree.videoFolder(QStringLiteral("stopped"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/20240301120000.avi");

    // How many packets a whole repair copies, so that a stop can come after the very last one.
    int64_t packets = 0;
    {
        writeFile(path, interrupted);
        // Each call overwrites the count, so the last one reported remains.
        PacketHook counting([&](int64_t copied) { packets = copied; });
        ASSERT_EQ(record::RepairRecording(path), record::RepairResult::Repaired);
    }
    // With at least 3 packets, packets / 2 is at least 1, so the halfway stops below do not fall
    // on zero.
    ASSERT_GT(packets, 2);

    struct Case {
        const char* name;
        int64_t stopAfter; // packets copied when the stop comes; 0: before the repair begins
    };
    const Case cases[] = {
        {"before it begins", 0},
        {"after the first packet", 1},
        {"halfway", packets / 2},
        {"after the last packet, before the file is replaced", packets},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counting run and earlier cases used the same path, so each case writes the
        // interrupted bytes afresh.
        writeFile(path, interrupted);
        const QByteArray before = digestOf(path);
        std::stop_source stop;
        if (c.stopAfter == 0) {
            stop.request_stop();
        }
        // Declared after the stop source it captures, and therefore destroyed before it.
        PacketHook stopping([&](int64_t copied) {
            if (copied == c.stopAfter) {
                stop.request_stop();
            }
        });
        // Stopped is expected even when all packets were copied: until the file is replaced, a
        // stop still wins.
        EXPECT_EQ(record::RepairRecording(path, stop.get_token()), record::RepairResult::Stopped);
        EXPECT_EQ(digestOf(path), before) << "the file changed";
        EXPECT_FALSE(QFile::exists(path + QStringLiteral(".repair")));
    }

    // A stopped folder repair leaves the file to the next one, which mends it.
    {
        writeFile(path, interrupted);
        std::stop_source stop;
        PacketHook stopping([&](int64_t copied) {
            if (copied == packets / 2) {
                stop.request_stop();
            }
        });
        // The return value counts repaired files, so a stopped one adds nothing.
        EXPECT_EQ(record::RepairInterruptedRecordings(folder, stop.get_token()), 0);
        EXPECT_FALSE(record::IsCompleteAvi(path));
    }
    // Runs outside the block above, when the hook is gone, and passes no stop token, so nothing
    // interrupts this pass.
    EXPECT_EQ(record::RepairInterruptedRecordings(folder), 1);
    EXPECT_TRUE(record::IsCompleteAvi(path));
    EXPECT_EQ(aviFiles(folder).size(), 1);
}

} // namespace
