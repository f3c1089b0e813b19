// Without any sound device (a headless machine without a sound server) the audio threads report
// -1 and stay out of the way: no crash, no hang, no loop that retries for ever.

#include "ListenThread.h"
#include "MediaTestSupport.h"
#include "ScriptedTransport.h"
#include "SpeakThread.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace mediatest;

namespace {

// Before Qt's audio back end starts: it must find no server at all.
const bool kNoSoundServer = [] {
    setenv("PULSE_SERVER", "unix:/nonexistent/sightbox-no-sound.sock", 1);
    return true;
}();

TEST(AudioWithoutDevice, ListenerReportsMinusOneAndDoesNotStart) {
    ASSERT_TRUE(kNoSoundServer);
    ensureApplication();
    ScriptedTransport transport;
    ListenThread listener(&transport);
    QSignalSpy results(&listener, &ListenThread::RecvAudioResult);
    listener.StartRecv(2);
    ASSERT_EQ(results.count(), 1);
    EXPECT_EQ(results.first().first().toInt(), -1);
    EXPECT_FALSE(listener.IsRecving());
    EXPECT_FALSE(listener.isRunning());
    listener.StopRecv(true);
}

TEST(AudioWithoutDevice, SpeakerReportsMinusOneOnceAndEnds) {
    ensureApplication();
    ScriptedTransport transport;
    SpeakThread speaker(&transport);
    QSignalSpy results(&speaker, &SpeakThread::SendAudioResult);
    speaker.StartSpeak(4);
    ASSERT_TRUE(waitUntil([&] { return speaker.isFinished(); }));
    ASSERT_EQ(results.count(), 1);
    EXPECT_EQ(results.first().first().toInt(), -1);
    EXPECT_FALSE(speaker.IsSpeaking());
    // isFinished() turns true a moment before the thread is fully gone, so give wait() that moment.
    EXPECT_TRUE(speaker.wait(2000));
}

} // namespace
