// A viewer in a process of its own, so that the test can freeze it (SIGSTOP) and the camera meets
// a client that really stops reading: the kernel's socket buffers fill and the camera's send
// backlog grows, as with a viewer on a slow link.
//
//   p2p_stalled_client <uid> <password> <probe port>
// Prints "ready" once logged in; after a line on stdin, prints "<frame number> <key 0|1>" for
// every video frame until none arrives for a second, then "end".

#include "p2p/P2PClient.h"
#include "p2p/P2PConfig.h"
#include "p2p/P2PTypes.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: p2p_stalled_client <uid> <password> <probe port>\n");
        return 2;
    }
    p2p::P2PConfig config;
    config.lanPort = 0;
    config.relayHosts.clear();
    config.lanTargets = {{"127.0.0.1", static_cast<uint16_t>(std::atoi(argv[3]))}};
    config.probeIntervalMs = 100;
    config.videoQueueBytes = 256u << 20; // this side keeps everything: only the camera may drop
    p2p::setClientConfigOverride(config);
    if (IOTC_Initialize(0, "", "", "", "") != 0 || avInitialize(4) != 4)
        return 1;
    const int sid = IOTC_Get_SessionID();
    if (IOTC_Connect_ByUID_Parallel(argv[1], sid) != sid)
        return 1;
    const int av = avClientStart2(sid, "admin", argv[2], 5, nullptr, 0, nullptr);
    if (av < 0)
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);

    char line[16];
    if (std::fgets(line, sizeof line, stdin) == nullptr)
        return 1;
    std::vector<char> buffer(P2P_MAX_VIDEO_FRAME);
    char info[16];
    unsigned frameNo = 0;
    while (P2P_Wait_Media(av, P2P_MEDIA_VIDEO, 1000) > 0) {
        while (avRecvFrameData2(av, buffer.data(), static_cast<int>(buffer.size()), nullptr, nullptr, info,
                                sizeof info, nullptr, &frameNo) > 0)
            std::printf("%u %d\n", frameNo, info[P2P_FRAME_INFO_FLAGS_OFFSET] == P2P_FRAME_FLAG_KEY ? 1 : 0);
    }
    std::printf("end\n");
    std::fflush(stdout);
    avClientStop(av);
    IOTC_Session_Close(sid);
    IOTC_DeInitialize();
    return 0;
}
