// The camsim command line: camera groups, values, and a clear error for every bad argument.

#include "CommandLine.h"

#include <gtest/gtest.h>

using namespace camsim;

namespace {

bool parse(std::vector<std::string> arguments, CommandLine* line, std::string* error) {
    return parseCommandLine(arguments, line, error);
}

} // namespace

TEST(CommandLine, GroupsDescribeEachCamera) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(parse(
        {"--state", "/tmp/x",  "--cameras",        "2",       "--name",  "Yard",           "--codec",
         "h264",    "--ptz",   "--event-interval", "1.5",     "--and",   "--codec",        "mjpeg",
         "--audio", "adpcm",   "--no-wifi",        "--no-sd", "--relay", "127.0.0.1:4000", "--loop-seconds",
         "4",       "--video", "clip.mp4",         "--receive-rate", "16384"},
        &line, &error))
        << error;
    ASSERT_EQ(line.emulator.cameras.size(), 3u);
    EXPECT_EQ(line.emulator.cameras[0].name, "Yard 1");
    EXPECT_EQ(line.emulator.cameras[1].name, "Yard 2");
    EXPECT_TRUE(line.emulator.cameras[1].panTilt);
    EXPECT_EQ(line.emulator.cameras[0].eventInterval.count(), 1500);
    const CameraOptions& third = line.emulator.cameras[2];
    EXPECT_EQ(third.videoCodec, VideoCodec::Mjpeg);
    EXPECT_EQ(third.audioCodec, AudioCodec::Adpcm);
    EXPECT_FALSE(third.wifi);
    EXPECT_FALSE(third.sdCard);
    EXPECT_FALSE(third.panTilt);
    EXPECT_TRUE(third.name.empty());
    EXPECT_EQ(third.receiveRate, std::optional<std::uint64_t>(16384));
    EXPECT_FALSE(line.emulator.cameras[0].receiveRate.has_value()) << "the setting's rate, as every camera";
    ASSERT_TRUE(line.emulator.relay.has_value());
    EXPECT_EQ(line.emulator.relay->host, "127.0.0.1");
    EXPECT_EQ(line.emulator.relay->port, 4000);
    EXPECT_EQ(line.emulator.loopSeconds, 4);
    EXPECT_EQ(line.emulator.videoSource, "clip.mp4");
}

TEST(CommandLine, BadArgumentsAreNamedInTheError) {
    struct Case {
        std::vector<std::string> arguments;
        const char* mentions;
    };
    const Case cases[] = {
        {{}, "--state"},
        {{"--state"}, "--state needs a value"},
        {{"--state", "d", "--cameras", "0"}, "--cameras"},
        {{"--state", "d", "--cameras", "two"}, "'two'"},
        {{"--state", "d", "--codec", "vp9"}, "'vp9'"},
        {{"--state", "d", "--audio", "mp3"}, "'mp3'"},
        {{"--state", "d", "--relay", "nohost"}, "HOST:PORT"},
        {{"--state", "d", "--relay", "h:70000"}, "HOST:PORT"},
        {{"--state", "d", "--event-interval", "-1"}, "--event-interval"},
        {{"--state", "d", "--loop-seconds", "0.5"}, "--loop-seconds"},
        {{"--state", "d", "--password", std::string(32, 'p')}, "31"},
        {{"--state", "d", "--frobnicate"}, "'--frobnicate'"},
        {{"--state", "d", "--name", "--ptz"}, "--name needs a value"},
        {{"--state", "d", "--receive-rate", "fast"}, "'fast'"},
        {{"--state", "d", "--receive-rate", "-1"}, "'-1'"},
        {{"--state", "d", "--receive-rate", "16k"}, "'16k'"},
        {{"--state", "d", "--receive-rate"}, "--receive-rate needs a value"},
        {{"--state", "d", "--rtsp-port", "70000"}, "--rtsp-port"},
        {{"--state", "d", "--rtsp-password", "pw"}, "needs --rtsp-port"},
        {{"--state", "d", "--onvif-port", "0"}, "needs --rtsp-port"},
        {{"--state", "d", "--rtsp-port", "0", "--rtsp-password-file", "/nonexistent/pw"}, "/nonexistent/pw"},
    };
    for (const Case& c : cases) {
        CommandLine line;
        std::string error;
        EXPECT_FALSE(parse(c.arguments, &line, &error)) << c.mentions;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << "error was: " << error;
    }
}

TEST(CommandLine, HelpNeedsNoState) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(parse({"--help"}, &line, &error));
    EXPECT_TRUE(line.help);
    EXPECT_NE(std::string(commandLineUsage()).find("--state DIR"), std::string::npos);
}
