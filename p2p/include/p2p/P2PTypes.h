#pragma once

// Plain C records shared by the client API, the device API and their callers.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define P2P_UID_LENGTH 20               // a device UID: 20 characters of A-Z and 2-7
#define P2P_FRAME_INFO_SIZE 16          // the media frame header travelling with every frame
#define P2P_FRAME_INFO_FLAGS_OFFSET 2   // byte of the header that carries the key-frame flag
#define P2P_FRAME_FLAG_KEY 1            // flags value of a frame that decodes on its own
#define P2P_MAX_IOCTRL_SIZE 1024        // largest IO-control payload, either direction
#define P2P_MAX_VIDEO_FRAME 524288      // largest video frame (512 KiB)
#define P2P_MAX_AUDIO_FRAME 4096        // largest audio frame
#define P2P_MAX_CHANNELS_PER_SESSION 32 // channel numbers 0..31 on one session
#define P2P_MAX_SESSIONS 256            // session ids 0..255
#define P2P_MAX_ACCOUNT_LENGTH 64       // longest login account name

// One device found by IOTC_Lan_Search: 42 bytes, text fields NUL-terminated.
typedef struct st_LanSearchInfo {
    char UID[21];        // device UID
    char IP[16];         // IPv4 address the answer came from, dotted decimal
    uint8_t Reserved[5]; // [0..1]: the device's session port, little-endian; [2..4]: zero
} st_LanSearchInfo;

#ifdef __cplusplus
static_assert(sizeof(st_LanSearchInfo) == 42, "LAN search entries are 42 bytes");
static_assert(offsetof(st_LanSearchInfo, UID) == 0, "UID at offset 0");
static_assert(offsetof(st_LanSearchInfo, IP) == 21, "address at offset 21");
static_assert(offsetof(st_LanSearchInfo, Reserved) == 37, "reserved bytes at offset 37");
#else
_Static_assert(sizeof(st_LanSearchInfo) == 42, "LAN search entries are 42 bytes");
_Static_assert(offsetof(st_LanSearchInfo, IP) == 21, "address at offset 21");
#endif

// How a session reaches its device.
#define P2P_PATH_NONE 0
#define P2P_PATH_LAN 1   // direct TCP connection to an address found by the LAN probe
#define P2P_PATH_RELAY 2 // byte stream spliced by a relay server

// Filled by IOTC_Session_Check when the caller passes a record.
typedef struct IOTCSessionInfo {
    char UID[21];
    char RemoteAddress[46]; // the address the session's TCP connection goes to (device or relay)
    uint16_t RemotePort;
    int32_t Path; // P2P_PATH_*
} IOTCSessionInfo;

// Per-channel counters of P2P_Session_Get_Stats. "Received" is what arrived from the network,
// "dropped" is what this side discarded and why; "gaps" counts frame numbers the sender skipped
// (it dropped them because the link could not keep up).
typedef struct P2PChannelStats {
    int32_t Channel; // channel number on the session
    int32_t AvIndex; // handle of the channel in this process, -1 when not open
    uint64_t BytesReceived;
    uint64_t BytesSent;
    uint64_t IOCtrlReceived;
    uint64_t IOCtrlSent;
    uint64_t VideoFramesReceived;
    uint64_t AudioFramesReceived;
    uint64_t VideoFramesSent;
    uint64_t AudioFramesSent;
    uint64_t VideoDroppedQueueFull; // oldest frames discarded because the reader fell behind
    uint64_t AudioDroppedQueueFull;
    uint64_t VideoDroppedTooLarge; // frame larger than the caller's buffer
    uint64_t AudioDroppedTooLarge;
    uint64_t VideoDroppedCleaned; // discarded by avClientCleanBuf / avClientCleanVideoBuf
    uint64_t AudioDroppedCleaned;
    uint64_t VideoFrameNumberGaps; // frames the sender skipped, from frame number jumps
    uint64_t SendDroppedQueueFull; // frames this side did not send because the peer was slow
} P2PChannelStats;

typedef struct P2PSessionStats {
    int32_t Path;           // P2P_PATH_*
    uint64_t BytesReceived; // payload bytes of all messages, both directions below
    uint64_t BytesSent;
    uint32_t ChannelCount; // valid entries of Channels
    P2PChannelStats Channels[P2P_MAX_CHANNELS_PER_SESSION];
} P2PSessionStats;

#ifdef __cplusplus
}
#endif
