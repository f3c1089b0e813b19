/*
 * Serves pre-encoded video loops and an optional A-law tone through GStreamer's RTSP server.
 * start() builds one media factory per stream and runs the GLib main loop on its own thread. When
 * GStreamer builds a mount's pipeline, the media-configure signal leads to attachFeeder(), which
 * sets up the appsrc elements and hands them to a MediaFeeder. The feeder's thread then pushes
 * frames at the loop's pace until the media or the server goes. Feeders count frames in the server
 * object, so the destructor stops them before any member is destroyed.
 */
#include "RtspServer.h"

#include "AudioLoop.h"
#include "GstPtr.h"
#include "Log.h"

#include <gst/app/gstappsrc.h>
#include <gst/rtsp-server/rtsp-server.h>

#include <chrono>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace camsim {

namespace {

using Clock = std::chrono::steady_clock;

// More than this much queued in front of a slow client means it cannot keep up: frames are then
// dropped up to the next key frame instead of queued without bound.
constexpr guint64 kMaxQueuedBytes = 8u * 1024u * 1024u;

// start() may be called for several servers, even at the same time; call_once makes later callers
// wait until GStreamer is ready.
void initialiseGstreamerOnce() {
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

// The element names are a contract: the RTSP server finds payloaders by pay0 and pay1, and
// attachFeeder() finds the sources by "video" and "audio". Payload types 8 and 26 are the static
// RTP numbers for A-law and JPEG, while 96 is from the dynamic range. config-interval=-1 repeats
// the parameter sets with every IDR frame, so a client joining mid-loop can start decoding.
const char* launchFor(const RtspStream& stream) {
    switch (stream.format.codec) {
    case VideoCodec::H264:
        return stream.audio ? "( appsrc name=video ! rtph264pay name=pay0 pt=96 config-interval=-1 "
                              "appsrc name=audio ! rtppcmapay name=pay1 pt=8 )"
                            : "( appsrc name=video ! rtph264pay name=pay0 pt=96 config-interval=-1 )";
    case VideoCodec::Hevc:
        return stream.audio ? "( appsrc name=video ! rtph265pay name=pay0 pt=96 config-interval=-1 "
                              "appsrc name=audio ! rtppcmapay name=pay1 pt=8 )"
                            : "( appsrc name=video ! rtph265pay name=pay0 pt=96 config-interval=-1 )";
    case VideoCodec::Mjpeg:
        return stream.audio ? "( appsrc name=video ! rtpjpegpay name=pay0 pt=26 "
                              "appsrc name=audio ! rtppcmapay name=pay1 pt=8 )"
                            : "( appsrc name=video ! rtpjpegpay name=pay0 pt=26 )";
    }
    // Reached for a codec value outside the enumerators above; start() turns the null into an
    // error.
    return nullptr;
}

// The caller owns the returned caps; configureSource() takes them over.
GstCaps* videoCapsFor(const VideoFormat& format) {
    switch (format.codec) {
    case VideoCodec::H264:
        // byte-stream with au alignment promises that each pushed buffer is one whole access unit
        // with start codes, so a loop frame must never be split over two pushes.
        return gst_caps_new_simple("video/x-h264", "stream-format", G_TYPE_STRING, "byte-stream", "alignment",
                                   G_TYPE_STRING, "au", nullptr);
    case VideoCodec::Hevc:
        return gst_caps_new_simple("video/x-h265", "stream-format", G_TYPE_STRING, "byte-stream", "alignment",
                                   G_TYPE_STRING, "au", nullptr);
    case VideoCodec::Mjpeg:
        // JPEG caps carry the announced size and rate, so these come from the stream's format and
        // not from the loop that is sent later.
        return gst_caps_new_simple("image/jpeg", "width", G_TYPE_INT, format.width, "height", G_TYPE_INT,
                                   format.height, "framerate", GST_TYPE_FRACTION, format.fps, 1, nullptr);
    }
    return nullptr;
}

// Consumes the caller's reference to caps. g_object_set reads its values as varargs, so the type
// of each must match its property exactly; max-bytes is 64 bits wide, as is kMaxQueuedBytes.
void configureSource(GstElement* source, GstCaps* caps) {
    // Live, stamped with the pipeline's clock when pushed: the pacing thread sets the rhythm.
    g_object_set(source, "is-live", TRUE, "do-timestamp", TRUE, "format", GST_FORMAT_TIME, "max-bytes",
                 kMaxQueuedBytes, "caps", caps, nullptr);
    // The source holds its own reference by now.
    gst_caps_unref(caps);
}

// Copies the data, because the buffer may stay queued after this returns while the loop's frame is
// used again. The push takes ownership of the buffer even when it fails, so there is nothing to
// free; false means the source no longer accepts data, for instance while it is flushing.
bool pushBytes(GstElement* source, const std::uint8_t* data, std::size_t size) {
    GstBuffer* buffer = gst_buffer_new_memdup(data, size);
    return gst_app_src_push_buffer(GST_APP_SRC(source), buffer) == GST_FLOW_OK;
}

} // namespace

// One mount's settings, shared by the server and the pacing threads of its media.
struct MountEntry {
    RtspStream stream;
    // Points at the server's single counter, shared by all mounts; it must outlive every feeder.
    std::atomic<std::uint64_t>* framesSent = nullptr;
};

// Paces one media's sources: video at the loop's rate, audio every 40 ms.
class MediaFeeder {
public:
    MediaFeeder(std::shared_ptr<const MountEntry> mount, GObjectPtr<GstElement> video, GObjectPtr<GstElement> audio)
        : m_mount(std::move(mount)), m_video(std::move(video)), m_audio(std::move(audio)) {
        // Started in the body, not in the initialiser list, because run() uses the mutex, the
        // condition variable and the stop flag, which must be constructed first.
        m_thread = std::thread([this] { run(); });
    }
    ~MediaFeeder() { stop(); }
    MediaFeeder(const MediaFeeder&) = delete;
    MediaFeeder& operator=(const MediaFeeder&) = delete;

    // Asks the thread to end without waiting for it; for GStreamer's threads, which must not
    // wait on a thread that may be pushing into their pipeline.
    void requestStop() {
        {
            std::lock_guard lock(m_mutex);
            // Set under the mutex so that the feeder cannot check the flag, miss the change and
            // then sleep through the notification.
            m_stopping = true;
        }
        m_wake.notify_all();
    }
    // Ends the thread and waits for it; from any thread but the feeder's, any number of times.
    void stop() {
        requestStop();
        std::lock_guard join(m_joinMutex);
        // After the first join the thread is no longer joinable, which makes repeated calls
        // harmless. The id check keeps the feeder's thread from joining itself.
        if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) {
            m_thread.join();
        }
    }

private:
    void run() {
        // The loop is asked for once per media and held until the thread ends, so a loop chosen
        // later reaches only media that start afterwards.
        VideoLoopPtr loop = m_mount->stream.loop ? m_mount->stream.loop() : nullptr;
        // The pipeline was built for the announced codec, so a loop of another codec cannot be
        // sent through it. The thread ends here but the media stays up, silent.
        if (!loop || loop->frames.empty() || loop->format.codec != m_mount->stream.format.codec) {
            logWarn("RTSP %s: no video loop of the announced codec, nothing sent",
                       m_mount->stream.path.c_str());
            return;
        }
        std::optional<AudioFrameSource> audio;
        if (m_audio) {
            audio.emplace(AudioCodec::ALaw, sharedAudioLoop());
        }
        // 25 fps gives 1000000 / 25 = 40000 microseconds a frame; a rate of 0 or less counts as 1
        // fps, which avoids dividing by zero.
        const auto videoPeriod = std::chrono::microseconds(1000000 / std::max(1, loop->format.fps));
        const auto audioPeriod = std::chrono::milliseconds(kAudioFrameMs);
        Clock::time_point videoDue = Clock::now();
        Clock::time_point audioDue = videoDue;
        std::size_t position = 0;
        bool needKeyFrame = false;

        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            // Sleeps until the earlier deadline. With 10 fps video and audio every 40 ms the
            // thread wakes at 0, 40, 80, 100 and 120 ms, and handles whichever source is due.
            const Clock::time_point due = audio ? std::min(videoDue, audioDue) : videoDue;
            // The predicate form ignores spurious wakeups: true means stop was asked for, false
            // means the deadline has come.
            if (m_wake.wait_until(lock, due, [this] { return m_stopping; })) {
                break;
            }
            const Clock::time_point now = Clock::now();
            const bool stalled = m_mount->stream.stalled && m_mount->stream.stalled->load();
            if (now >= videoDue) {
                const EncodedFrame& frame = loop->frames[position];
                if (stalled) {
                    needKeyFrame = true; // the client's decoder must not see the hole
                } else if (!needKeyFrame || frame.keyFrame) {
                    needKeyFrame = false;
                    // The level is checked before each push, key frames included. If a key frame
                    // finds the queue still too full it is dropped too, and the wait goes on to
                    // the next one.
                    if (gst_app_src_get_current_level_bytes(GST_APP_SRC(m_video.get())) > kMaxQueuedBytes) {
                        needKeyFrame = true;
                    } else if (pushBytes(m_video.get(), frame.data.data(), frame.data.size())) {
                        // Counts only frames the source accepted, not those dropped or refused.
                        m_mount->framesSent->fetch_add(1);
                    }
                }
                // Moves on even when the frame was dropped, so the loop keeps to real time and
                // resumes where it would have been.
                position = (position + 1) % loop->frames.size();
                // Adding to the deadline rather than to the current time keeps small delays from
                // piling up: a frame sent 5 ms late does not shift the next one. A lag of up to a
                // second is made up by sending the overdue frames at once.
                videoDue += videoPeriod;
                if (now - videoDue > std::chrono::seconds(1)) {
                    videoDue = now; // suspended or debugged: no burst to catch up
                }
            }
            if (audio && now >= audioDue) {
                // Taken during a stall as well, so that the tone uses up one frame per period just
                // as the video position advances.
                const std::vector<std::uint8_t>& bytes = audio->next();
                if (!stalled) {
                    pushBytes(m_audio.get(), bytes.data(), bytes.size());
                }
                audioDue += audioPeriod;
                if (now - audioDue > std::chrono::seconds(1)) {
                    audioDue = now;
                }
            }
        }
    }

    const std::shared_ptr<const MountEntry> m_mount;
    const GObjectPtr<GstElement> m_video;
    // Null when the mount has no audio; run() then paces video alone.
    const GObjectPtr<GstElement> m_audio;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Guarded by m_mutex.
    bool m_stopping = false;
    std::mutex m_joinMutex; // the server and the media's release may stop it at the same time
    std::thread m_thread;
};

struct RtspServer::Impl {
    // The user data of the factories' signal handlers: declared before the server, so that they
    // outlive it and every factory it holds.
    struct Configure {
        Impl* impl;
        std::shared_ptr<MountEntry> mount;
    };
    std::vector<std::unique_ptr<Configure>> configures;

    MainContextPtr context{g_main_context_new()};
    MainLoopPtr loop{g_main_loop_new(context.get(), FALSE)};
    GObjectPtr<GstRTSPServer> server{gst_rtsp_server_new()};
    // 0 until the server is attached; the destructor uses it to tell whether there are connections
    // to close.
    guint sourceId = 0;
    std::thread thread;
    std::vector<std::shared_ptr<MountEntry>> mounts;

    // Every media's feeder, so that the server can stop them all when it goes, whenever GStreamer
    // lets go of the media themselves.
    std::mutex feedersMutex;
    // Weak, so that this list does not keep a feeder running after its media is gone.
    std::vector<std::weak_ptr<MediaFeeder>> feeders;

    // Emitted for each new media before it is prepared, so the sources have their caps before data
    // flows.
    static void onMediaConfigure(GstRTSPMediaFactory*, GstRTSPMedia* media, gpointer data) {
        auto* configure = static_cast<Configure*>(data);
        configure->impl->attachFeeder(media, configure->mount);
    }

    void attachFeeder(GstRTSPMedia* media, const std::shared_ptr<MountEntry>& mount) {
        // This call and the two lookups below each return a new reference, which the owners
        // release on every path.
        GObjectPtr<GstElement> element(gst_rtsp_media_get_element(media));
        GObjectPtr<GstElement> video(gst_bin_get_by_name_recurse_up(GST_BIN(element.get()), "video"));
        GObjectPtr<GstElement> audio(gst_bin_get_by_name_recurse_up(GST_BIN(element.get()), "audio"));
        if (!video) {
            logWarn("RTSP %s: the pipeline has no video source", mount->stream.path.c_str());
            return;
        }
        configureSource(video.get(), videoCapsFor(mount->stream.format));
        if (audio) {
            configureSource(audio.get(), gst_caps_new_simple("audio/x-alaw", "rate", G_TYPE_INT, kAudioSampleRate,
                                                             "channels", G_TYPE_INT, 1, nullptr));
        }
        // The sources are moved away here, so they must be configured above.
        auto feeder = std::make_shared<MediaFeeder>(mount, std::move(video), std::move(audio));
        {
            std::lock_guard lock(feedersMutex);
            // Drops entries of media that have ended, or the list would grow with each reconnect.
            std::erase_if(feeders, [](const std::weak_ptr<MediaFeeder>& entry) { return entry.expired(); });
            feeders.push_back(feeder);
        }
        // The media owns its feeder: it stops when GStreamer drops the media, or the server goes.
        g_object_set_data_full(G_OBJECT(media), "camsim-feeder", new std::shared_ptr<MediaFeeder>(std::move(feeder)),
                               [](gpointer held) { delete static_cast<std::shared_ptr<MediaFeeder>*>(held); });
        // Only asks the feeder to end; the join follows when the media's data is released or in
        // stopFeeders().
        g_signal_connect(media, "unprepared", G_CALLBACK(+[](GstRTSPMedia* unprepared, gpointer) {
                             if (auto* held = static_cast<std::shared_ptr<MediaFeeder>*>(
                                     g_object_get_data(G_OBJECT(unprepared), "camsim-feeder"))) {
                                 (*held)->requestStop();
                             }
                         }),
                         nullptr);
    }

    // Takes strong references under the lock but joins outside it, so attachFeeder() is not
    // blocked meanwhile and no feeder can vanish before its stop() returns.
    void stopFeeders() {
        std::vector<std::shared_ptr<MediaFeeder>> running;
        {
            std::lock_guard lock(feedersMutex);
            for (const std::weak_ptr<MediaFeeder>& entry : feeders) {
                if (auto feeder = entry.lock()) {
                    running.push_back(std::move(feeder));
                }
            }
            feeders.clear();
        }
        for (const auto& feeder : running) {
            feeder->stop();
        }
    }
};

RtspServer::RtspServer() : m_impl(std::make_unique<Impl>()) {}

// On failure returns null with the error filled in; the half-built server is then destroyed, and
// its destructor copes with a missing thread and source.
std::unique_ptr<RtspServer> RtspServer::start(const RtspServerOptions& options, std::vector<RtspStream> streams,
                                              std::string* error) {
    // Must come before the constructor, since Impl creates GStreamer objects as it is built.
    initialiseGstreamerOnce();
    std::unique_ptr<RtspServer> server(new RtspServer());
    Impl& impl = *server->m_impl;
    GstRTSPServer* rtsp = impl.server.get();
    // Loopback only: the emulator is for tests and demos on this machine.
    gst_rtsp_server_set_address(rtsp, "127.0.0.1");
    gst_rtsp_server_set_service(rtsp, std::to_string(options.port).c_str());

    GObjectPtr<GstRTSPAuth> auth;
    if (!options.password.empty()) {
        auth.reset(gst_rtsp_auth_new());
        gst_rtsp_auth_set_supported_methods(auth.get(), GST_RTSP_AUTH_DIGEST);
        // Digest login grants the "viewer" role, and each factory below grants that role its
        // permissions; both places must use the same name.
        GstRTSPToken* token =
            gst_rtsp_token_new(GST_RTSP_TOKEN_MEDIA_FACTORY_ROLE, G_TYPE_STRING, "viewer", nullptr);
        gst_rtsp_auth_add_digest(auth.get(), options.user.c_str(), options.password.c_str(), token);
        gst_rtsp_token_unref(token);
        gst_rtsp_server_set_auth(rtsp, auth.get());
    }

    GObjectPtr<GstRTSPMountPoints> mounts(gst_rtsp_server_get_mount_points(rtsp));
    for (RtspStream& stream : streams) {
        const char* launch = launchFor(stream);
        // "/camera1" passes; "camera1" and an empty path are refused.
        if (!launch || stream.path.empty() || stream.path.front() != '/') {
            *error = "RTSP stream \"" + stream.path + "\" cannot be served";
            return nullptr;
        }
        auto mount = std::make_shared<MountEntry>();
        // stream is emptied by this move, so the code below reads mount->stream. launch points to
        // a string literal and stays valid.
        mount->stream = std::move(stream);
        mount->framesSent = &server->m_videoFramesSent;
        GstRTSPMediaFactory* factory = gst_rtsp_media_factory_new();
        gst_rtsp_media_factory_set_launch(factory, launch);
        // Clients of a mount share one media, hence one feeder and one count per frame.
        gst_rtsp_media_factory_set_shared(factory, TRUE);
        if (auth) {
            // With authentication on, a factory without these two permissions would refuse
            // logged-in clients as well.
            gst_rtsp_media_factory_add_role(factory, "viewer", GST_RTSP_PERM_MEDIA_FACTORY_ACCESS, G_TYPE_BOOLEAN,
                                            TRUE, GST_RTSP_PERM_MEDIA_FACTORY_CONSTRUCT, G_TYPE_BOOLEAN, TRUE,
                                            nullptr);
        }
        auto configure = std::make_unique<Impl::Configure>(Impl::Configure{&impl, mount});
        // The handler keeps a raw pointer. It stays valid when the owner moves into the vector, as
        // the object itself does not move.
        g_signal_connect(factory, "media-configure", G_CALLBACK(&Impl::onMediaConfigure), configure.get());
        impl.configures.push_back(std::move(configure));
        gst_rtsp_mount_points_add_factory(mounts.get(), mount->stream.path.c_str(), factory); // takes it
        impl.mounts.push_back(std::move(mount));
    }

    impl.sourceId = gst_rtsp_server_attach(rtsp, impl.context.get());
    if (impl.sourceId == 0) {
        *error = "cannot listen for RTSP on 127.0.0.1:" + std::to_string(options.port);
        return nullptr;
    }
    // Read back after attaching, because with port 0 the system picks the number.
    server->m_port = static_cast<std::uint16_t>(gst_rtsp_server_get_bound_port(rtsp));
    // Capturing by reference works because Impl lives on the heap and the destructor joins this
    // thread before freeing it.
    impl.thread = std::thread([&impl] {
        g_main_context_push_thread_default(impl.context.get());
        g_main_loop_run(impl.loop.get());
        g_main_context_pop_thread_default(impl.context.get());
    });
    logInfo("RTSP server on 127.0.0.1:%u%s", static_cast<unsigned>(server->m_port),
            auth ? " (digest authentication)" : "");
    return server;
}

// The order matters: first the loop thread ends, so this thread can run the context itself, then
// the clients are closed, and the feeders are stopped last.
RtspServer::~RtspServer() {
    Impl& impl = *m_impl;
    if (impl.thread.joinable()) {
        g_main_loop_quit(impl.loop.get());
        impl.thread.join();
    }
    if (impl.sourceId != 0) {
        // No new connections, and every open one closed, so clients see the server go.
        if (GSource* source = g_main_context_find_source_by_id(impl.context.get(), impl.sourceId)) {
            g_source_destroy(source);
        }
        gst_rtsp_server_client_filter(
            impl.server.get(), [](GstRTSPServer*, GstRTSPClient*, gpointer) { return GST_RTSP_FILTER_REMOVE; },
            nullptr);
        // Runs the work already pending, such as closing the removed clients, without blocking; no
        // other thread serves this context any more.
        while (g_main_context_iteration(impl.context.get(), FALSE)) {
        }
    }
    impl.stopFeeders();
}

std::string RtspServer::url(const std::string& path) const {
    // The path brings its own leading slash, as start() requires.
    return "rtsp://127.0.0.1:" + std::to_string(m_port) + path;
}

} // namespace camsim
