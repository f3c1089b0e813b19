/*
 * Makes synthetic camera video and audio, pushes them through RecordThread and reads the resulting
 * AVI files back with libavformat. recordFile runs the whole path: frames are generated, feed
 * merges them by timestamp, the queue drains, the recorder stops and the file is looked up.
 * readFile then collects what a test can check, with a second pass over H.264 key-frame marks. The
 * recording folder is given relative to the current directory, so a WorkingTree has to be in place
 * first. The remaining helpers hold recorders just before they finish, wait for conditions and
 * start a recorder in a child process.
 */
#include "RecordTestSupport.h"
#include "../ChildProcess.h"

#include "AudioLoop.h"
#include "RecordThread.h"
#include "VideoLoop.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QDir>
#include <QSettings>

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>

namespace recordtest {

// Builds the folder layout in a temporary place and moves into bin, so that relative paths such as
// ../temp/video end up inside it. The current directory belongs to the whole process, so trees
// must not overlap in time except when properly nested.
WorkingTree::WorkingTree() : m_previous(QDir::currentPath()) {
    if (!m_dir.isValid()) {
        throw std::runtime_error("no temporary directory");
    }
    for (const char* sub : {"bin", "conf", "temp", "log"}) {
        QDir(m_dir.path()).mkpath(QString::fromLatin1(sub));
    }
    QDir::setCurrent(m_dir.path() + QStringLiteral("/bin"));
}

// This body runs before m_dir is destroyed, so the process has left the tree by then.
WorkingTree::~WorkingTree() {
    QDir::setCurrent(m_previous);
}

// The absolute form of the folder that recordFile reaches through ../temp/video.
QString WorkingTree::videoFolder(const QString& cameraName) const {
    return m_dir.path() + QStringLiteral("/temp/video/") + cameraName;
}

void WorkingTree::setSaveDir(const QString& userName, const QString& saveDir) const {
    QDir(m_dir.path()).mkpath(QStringLiteral("conf/") + userName);
    QSettings settings(m_dir.path() + QStringLiteral("/conf/") + userName + QStringLiteral("/systemset.ini"),
                       QSettings::IniFormat);
    settings.setValue(QStringLiteral("savedir"), saveDir);
    // Writes the file now, so that code opening the settings afterwards finds the value.
    settings.sync();
}

// Encodes a test pattern and stamps it like camera frames. fps must be above zero, as it is used
// as a divisor.
std::vector<CameraFrame> videoFrames(uint16_t codec, int width, int height, int fps, double seconds,
                                     uint32_t startMs) {
    camsim::VideoFormat format;
    format.codec = static_cast<camsim::VideoCodec>(codec);
    format.width = width;
    format.height = height;
    format.fps = fps;
    // One key frame per second; the seek check in readFile counts on this spacing.
    format.keyFrameInterval = fps;
    format.bitrateKbps = width >= 1280 ? 1024 : 256;
    std::string error;
    const camsim::VideoLoopPtr loop = camsim::buildPatternLoop(format, seconds, &error);
    if (!loop) {
        throw std::runtime_error("cannot encode test video: " + error);
    }
    std::vector<CameraFrame> frames;
    uint32_t timestamp = startMs;
    // The loop is whole key-frame intervals long; the caller asked for exactly this many.
    const auto wanted = static_cast<std::size_t>(std::lround(seconds * fps));
    for (const camsim::EncodedFrame& encoded : loop->frames) {
        if (frames.size() == wanted) {
            break;
        }
        CameraFrame frame;
        frame.info.codec_id = codec;
        frame.info.flags = encoded.keyFrame ? records::kFrameFlagKey : 0;
        frame.info.timestamp = timestamp;
        frame.bytes = encoded.data;
        frames.push_back(std::move(frame));
        // Whole milliseconds: 25 fps steps by 40, while 30 fps steps by 33, so thirty frames cover
        // 990 ms.
        timestamp += 1000 / fps;
    }
    return frames;
}

std::vector<CameraFrame> audioFrames(double seconds, uint32_t startMs) {
    const camsim::AudioLoopPtr loop = camsim::sharedAudioLoop();
    // A last part shorter than one audio frame is dropped.
    const int count = static_cast<int>(seconds * 1000 / camsim::kAudioFrameMs);
    std::vector<CameraFrame> frames;
    for (int i = 0; i < count; ++i) {
        CameraFrame frame;
        frame.info.codec_id = records::kCodecPcm;
        frame.info.timestamp = startMs + static_cast<uint32_t>(i * camsim::kAudioFrameMs);
        // Starts over when the loop runs out, so the audio can be longer than the loop. The offset
        // counts samples and is added before the cast to bytes.
        const int first = (i % loop->frameCount()) * camsim::kAudioSamplesPerFrame;
        const auto* samples = reinterpret_cast<const uint8_t*>(loop->pcm.data() + first);
        // Samples are 16 bits wide, hence two bytes for each.
        frame.bytes.assign(samples, samples + camsim::kAudioSamplesPerFrame * 2);
        frames.push_back(std::move(frame));
    }
    return frames;
}

// Merges the two lists into one stream by timestamp, as a camera would deliver them. Each list
// must already be in time order.
void feed(RecordThread& recorder, const std::vector<CameraFrame>& video,
          const std::vector<CameraFrame>& audio) {
    std::size_t v = 0;
    std::size_t a = 0;
    while (v < video.size() || a < audio.size()) {
        // Video goes first on a tie, and once one list is used up the other runs to its end. Video
        // at 0 and 40 with audio at 0 and 20 goes out as video 0, audio 0, audio 20, video 40.
        const bool takeVideo =
            a >= audio.size() || (v < video.size() && video[v].info.timestamp <= audio[a].info.timestamp);
        const CameraFrame& frame = takeVideo ? video[v++] : audio[a++];
        const auto* bytes = reinterpret_cast<const char*>(frame.bytes.data());
        if (takeVideo) {
            recorder.OnRecordFrameData(&frame.info, bytes, static_cast<int>(frame.bytes.size()));
        } else {
            recorder.OnRecordListenData(&frame.info, bytes, static_cast<int>(frame.bytes.size()));
        }
    }
}

// True means that the queue is empty or that the recorder no longer records; false means that 20 s
// went by.
bool waitDrained(RecordThread& recorder) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (recorder.IsRecording() && recorder.QueuedFrames() > 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The hook is set on the class and not on one recorder, so each recorder that reaches its finish
// stops in Hold.
FinishGate::FinishGate() {
    RecordThread::SetBeforeFinishForTest([this] { Hold(); });
}

FinishGate::~FinishGate() {
    // Releases waiting recorder threads before the hook is removed; they would otherwise stay
    // blocked in Hold.
    Open();
    RecordThread::SetBeforeFinishForTest({});
}

// m_held only grows, so this waits for the number of arrivals so far, not for the number held at
// this moment. False after 20 s.
bool FinishGate::WaitHeld(int count) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_held >= count; });
}

void FinishGate::Open() {
    {
        // The flag changes under the mutex, so a thread that has just tested it and is about to
        // sleep cannot miss the wake-up. The gate stays open, and later arrivals pass straight
        // through.
        std::lock_guard lock(m_mutex);
        m_open = true;
    }
    m_changed.notify_all();
}

void FinishGate::Hold() {
    std::unique_lock lock(m_mutex);
    ++m_held;
    // WaitHeld and the held threads share one condition variable, so all are woken and each checks
    // its own condition.
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_open; });
}

// The direct connection runs the lambda in the emitting thread, so no event loop is needed, and
// the counter has to be atomic. The lambda holds a share of the counter, which keeps it alive even
// if the caller lets go.
std::shared_ptr<std::atomic<int>> CountFinished(RecordThread& recorder) {
    auto finished = std::make_shared<std::atomic<int>>(0);
    QObject::connect(
        &recorder, &RecordThread::RecordFinished, &recorder, [finished](const QString&) { ++*finished; },
        Qt::DirectConnection);
    return finished;
}

// Polls every 5 ms for up to 20 s. No event loop runs meanwhile, so a condition that depends on
// signals queued to this thread must process them itself.
bool WaitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Records one clip and returns its path, or an empty string if the queue did not drain or the
// folder does not hold exactly one AVI file. A camera name must therefore not be reused within a
// tree.
QString recordFile(const QString& cameraName, uint16_t codec, int width, int height, double seconds,
                   bool audio) {
    static const std::pair<int, int> sizes[] = {{160, 120}, {320, 240},  {640, 480},
                                                {800, 600}, {1024, 768}, {1280, 720}};
    SMsgAVIoctrlSetVideoQualityReq quality;
    quality.fps = 25;
    quality.resolution = 6;
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        if (sizes[i] == std::make_pair(width, height)) {
            // The resolution number is the place in the table counted from one: 640x480 is third
            // and gives 3. A size not listed keeps the 6 set above, the same as 1280x720.
            quality.resolution = static_cast<uint8_t>(i + 1);
        }
    }
    RecordThread recorder(QStringLiteral("UIDFILE0000000000001"));
    recorder.SetFolderName(cameraName);
    recorder.SetHaveAudio(audio);
    recorder.SetVideoQuality(quality);
    recorder.StartRecord();
    feed(recorder, videoFrames(codec, width, height, 25, seconds),
         audio ? audioFrames(seconds) : std::vector<CameraFrame>{});
    // Drained before the stop, so the result tells whether the recorder took in all the frames in
    // time.
    const bool drained = waitDrained(recorder);
    recorder.StopRecord(true);
    const QStringList files = aviFiles(QStringLiteral("../temp/video/") + cameraName);
    return drained && files.size() == 1 ? files.front() : QString();
}

namespace {

// Looks into the bytes themselves (Annex B start codes) instead of trusting the container's flag.
bool holdsIdrPicture(const AVPacket& packet) {
    // Stops three bytes before the end, so the byte after the start code can be read. A four-byte
    // start code is found as well, from its second zero on.
    for (int i = 0; i + 3 < packet.size; ++i) {
        // The low five bits of the byte after the start code are the H.264 NAL unit type, and 5 is
        // an IDR slice: 0x65 & 0x1F is 5.
        if (packet.data[i] == 0 && packet.data[i + 1] == 0 && packet.data[i + 2] == 1 &&
            (packet.data[i + 3] & 0x1F) == 5) {
            return true;
        }
    }
    return false;
}

// Reads the packets as the container marks them: without the parser, which would add marks of its own.
void countKeyMarks(const QString& path, FileFacts* facts) {
    // Allocated by hand because the flags have to be set before the file is opened.
    AVFormatContext* context = avformat_alloc_context();
    if (context == nullptr) {
        return;
    }
    context->flags |= AVFMT_FLAG_NOPARSE | AVFMT_FLAG_NOFILLIN;
    // On failure avformat_open_input frees the context itself, so there is nothing to release
    // here.
    if (avformat_open_input(&context, path.toUtf8().constData(), nullptr, nullptr) < 0) {
        return;
    }
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> owner(
        context, [](AVFormatContext* c) { avformat_close_input(&c); });
    AVPacket* packet = av_packet_alloc();
    while (packet != nullptr && av_read_frame(context, packet) >= 0) {
        if (context->streams[packet->stream_index]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && packet->size > 0) {
            const bool marked = (packet->flags & AV_PKT_FLAG_KEY) != 0;
            facts->markedKeyFrames += marked ? 1 : 0;
            // Counts a mismatch either way: a mark without an IDR picture, or an IDR picture
            // without a mark.
            facts->wrongKeyMarks += marked != holdsIdrPicture(*packet) ? 1 : 0;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
}

} // namespace

// Fields keep their defaults when the file cannot be read; opened is set only after both the
// container and its stream information were read.
FileFacts readFile(const QString& path) {
    FileFacts facts;
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, path.toUtf8().constData(), nullptr, nullptr) < 0) {
        return facts;
    }
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> owner(
        context, [](AVFormatContext* c) { avformat_close_input(&c); });
    if (avformat_find_stream_info(context, nullptr) < 0) {
        return facts;
    }
    facts.opened = true;
    facts.streams = static_cast<int>(context->nb_streams);
    // libavformat gives the duration in units of AV_TIME_BASE, and an unknown duration is negative
    // and becomes 0 here.
    facts.duration = context->duration > 0 ? context->duration / double(AV_TIME_BASE) : 0;
    int videoIndex = -1;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVCodecParameters* p = context->streams[i]->codecpar;
        if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
            videoIndex = static_cast<int>(i);
            facts.videoCodec = avcodec_get_name(p->codec_id);
            facts.width = p->width;
            facts.height = p->height;
        } else if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
            facts.audioCodec = avcodec_get_name(p->codec_id);
            facts.audioRate = p->sample_rate;
            facts.audioChannels = p->ch_layout.nb_channels;
        }
    }
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(context, packet) >= 0) {
        if (packet->stream_index == videoIndex && packet->size > 0) {
            if (facts.videoPackets == 0) {
                // The byte check understands H.264 only, so for other codecs the first packet is
                // taken as a key frame unchecked.
                facts.startsWithKeyFrame = facts.videoCodec != "h264" || holdsIdrPicture(*packet);
            }
            ++facts.videoPackets;
        } else if (packet->stream_index != videoIndex) {
            facts.audioBytes += packet->size;
        }
        av_packet_unref(packet);
    }
    // Three quarters of more than 1.5 s lies beyond the key frame at 1 s, so a working seek lands
    // clearly away from the start.
    if (videoIndex >= 0 && facts.duration > 1.5) {
        // Key frames come once a second: a seek to three quarters lands on the key frame before.
        AVStream* video = context->streams[videoIndex];
        const double target = facts.duration * 0.75;
        // Converts to the stream's own time base: for a 4 s file the target is 3 s, which is 75 in
        // units of 1/25 s.
        const int64_t targetTs =
            av_rescale_q(static_cast<int64_t>(target * 1000), AVRational{1, 1000}, video->time_base);
        if (av_seek_frame(context, videoIndex, targetTs, AVSEEK_FLAG_BACKWARD) >= 0) {
            while (av_read_frame(context, packet) >= 0) {
                const bool isVideo = packet->stream_index == videoIndex;
                // Read before the unref, which resets the packet's fields.
                const int64_t dts = packet->dts;
                av_packet_unref(packet);
                if (isVideo && dts != AV_NOPTS_VALUE) {
                    const double at = dts * av_q2d(video->time_base);
                    // For a 4 s file this accepts 1.95 s to 3.05 s: one key-frame interval back,
                    // with 50 ms of slack. The lower bound of 0.5 s rules out a seek that merely
                    // went back to the start.
                    facts.seekable = at > 0.5 && at <= target + 0.05 && at >= target - 1.05;
                    break;
                }
            }
        }
    }
    av_packet_free(&packet);
    if (facts.videoCodec == "h264") {
        countKeyMarks(path, &facts);
    }
    return facts;
}

// Sorted by name, with the folder put in front as given, so a relative folder yields relative
// paths.
QStringList aviFiles(const QString& folder) {
    QStringList files;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.avi")}, QDir::Files, QDir::Name)) {
        files << folder + QLatin1Char('/') + name;
    }
    return files;
}

// Returns the child's process id once it has printed "started" and a newline, or -1. On success
// the caller has to end the child and wait for it.
int StartRecorderChild(const char* program, const QString& workingDir) {
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0)
        return -1;
    std::string error;
    const pid_t pid = testsupport::spawnTiedToParent({program, workingDir.toStdString()},
                                                     {testsupport::Redirect::copyOf(STDOUT_FILENO, output[1])}, error);
    // With the parent's copy of the write end closed, a child that dies early ends the read below
    // instead of leaving it waiting forever.
    close(output[1]);
    char line[8] = {};
    std::size_t got = 0;
    // The expected line is exactly eight bytes, the size of the buffer, and may arrive in parts.
    while (pid > 0 && got < sizeof line) {
        const ssize_t n = read(output[0], line + got, sizeof line - got);
        // End of file or an error ends the loop, but a read interrupted by a signal is tried
        // again.
        if (n <= 0 && !(n < 0 && errno == EINTR))
            break;
        if (n > 0)
            got += static_cast<std::size_t>(n);
    }
    close(output[0]);
    if (pid > 0 && std::string(line, got) == "started\n")
        return pid;
    if (pid > 0) {
        // The child runs but did not report as expected, so it is killed and then waited for,
        // which leaves no zombie behind.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return -1;
}

} // namespace recordtest
