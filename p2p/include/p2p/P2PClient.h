#pragma once

// Client side of the P2P transport: sessions to devices by UID, and AV channels on them.
//
// A session is one TLS 1.3 connection to a device, reached directly (LAN probe, then TCP) or
// through a relay server; both paths are tried at once and the first that proves the device's
// identity wins. The device's UID is derived from its public key, so the connection is accepted
// only when the key the device presents hashes to the UID asked for. Channels are multiplexed on
// the session: channel 0 carries commands and live media, further channels carry remote playback
// (the device names the number) and talk (served by this side, avServStart3).
//
// Thread safety: every call may be made from any thread. Blocking calls honour their time-outs,
// and closing a session or channel makes every call blocked on it return at once with a "gone"
// code (P2PErrors.h). Network I/O runs on threads inside the library.
//
// Settings (time-outs, LAN-search targets, relay hosts) come from P2PConfig.h, read once by
// IOTC_Initialize.

#include "p2p/P2PErrors.h"
#include "p2p/P2PTypes.h"

#if defined(_WIN32)
#define P2P_API __declspec(dllexport)
#else
#define P2P_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// ---- Library set-up ----

// Starts the library. udpPort is accepted for compatibility and not used (probes use ephemeral
// ports). The four host names are relay servers ("host" or "host:port"); empty or null ones are
// skipped, and when all are empty the relay hosts of the settings are used.
// 0 = started, P2P_ER_ALREADY_INITIALIZED when it already runs.
P2P_API int IOTC_Initialize(unsigned short udpPort, const char* relayHost1, const char* relayHost2,
                            const char* relayHost3, const char* relayHost4);
// Closes every session (blocked calls return "gone"), stops the library's threads. 0.
P2P_API int IOTC_DeInitialize(void);

// Sets up the channel table with room for maxChannels open channels (1..1024).
// Returns maxChannels (non-zero) on success, 0 on failure (IOTC_Initialize not called, bad value).
P2P_API int avInitialize(int maxChannels);
// Stops every open channel. 0.
P2P_API int avDeInitialize(void);

// ---- Sessions ----

// Reserves a free session id for the next connect (0..P2P_MAX_SESSIONS-1), or a negative code.
P2P_API int IOTC_Get_SessionID(void);

// Connects to the device with this UID on a reserved session id, blocking up to the connect
// time-out of the settings. Returns sessionId on success;
// P2P_ER_UNUSABLE_UID at once when the text cannot be a UID (a relay saying the UID was never
// registered gives it too); P2P_ER_DEVICE_UNREACHABLE when no path reached the device in time
// (also when only impostors answered for the UID); P2P_ER_CONNECT_ABORTED after
// P2P_Connect_Abort or IOTC_Session_Close. On failure the id is released again (callers take a
// fresh one for the next attempt), so failed attempts never use up session ids.
P2P_API int IOTC_Connect_ByUID_Parallel(const char* uid, int sessionId);

// Ends a connect in progress on this session id at once (it returns P2P_ER_CONNECT_ABORTED).
// 0, or P2P_ER_INVALID_SESSION.
P2P_API int P2P_Connect_Abort(int sessionId);

// 0 while the session is up; P2P_ER_SESSION_LOST once the peer is gone (closed, killed, or no
// keep-alive within the settings' time-out, 4 s by default); P2P_ER_INVALID_SESSION for an unknown
// id. info may be null; otherwise it is filled while the session exists.
P2P_API int IOTC_Session_Check(int sessionId, IOTCSessionInfo* info);

// Closes the session and every channel on it, wakes every blocked call, and frees the id.
P2P_API void IOTC_Session_Close(int sessionId);

// A channel number that nothing on the session uses yet, for avServStart3. Numbers are taken
// from the top (31 downwards) because the device names its own channels from 1 upwards.
P2P_API int IOTC_Session_Get_Free_Channel(int sessionId);

// Statistics of the session: path, bytes, frames per channel, drops and their reasons.
// 0, or P2P_ER_INVALID_SESSION / P2P_ER_INVALID_ARG.
P2P_API int P2P_Session_Get_Stats(int sessionId, P2PSessionStats* stats);

// Sends a probe to the LAN-search targets of the settings (loopback by default) and collects the
// answers for waitMs milliseconds. Fills at most maxEntries records and returns how many devices
// answered (each UID once), or a negative code. An answer is only an address hint: a session to
// the UID still proves the device's key.
P2P_API int IOTC_Lan_Search(st_LanSearchInfo* entries, int maxEntries, unsigned int waitMs);

// ---- Channels, client side (this side logs in on a channel the device serves) ----

// Logs in on channel `channel` of the session with account and password. The password never
// leaves this process: the device checks a proof bound to this TLS session. Blocks up to
// timeoutSec seconds (0: the settings' login time-out). serviceType and resend may be null;
// *serviceType is set to 0 and *resend to 0 (the stream is reliable).
// Returns the channel handle (0 or more); P2P_AV_ER_WRONG_PASSWORD when the device refused the
// password; P2P_AV_ER_LOGIN_THROTTLED while the device refuses logins after failed ones;
// P2P_AV_ER_CHANNEL_NOT_SERVED when the device has no such channel; P2P_AV_ER_TIMEOUT;
// a "gone" code when the session ends meanwhile.
P2P_API int avClientStart2(int sessionId, const char* account, const char* password, unsigned int timeoutSec,
                           unsigned int* serviceType, unsigned char channel, int* resend);

// Closes the channel; calls blocked on it return P2P_AV_ER_INVALID_CHANNEL.
P2P_API void avClientStop(int avIndex);

// Discard what is queued on the channel: everything / video only / audio only. IO-control
// messages are never discarded.
P2P_API void avClientCleanBuf(int avIndex);
P2P_API void avClientCleanVideoBuf(int avIndex);
P2P_API void avClientCleanAudioBuf(int avIndex);

// Sends one IO-control message (payload 0..P2P_MAX_IOCTRL_SIZE bytes; data may be null for 0).
// 0 = accepted (it will be sent in order after every earlier one); negative code otherwise.
P2P_API int avSendIOCtrl(int avIndex, unsigned int ioType, const char* data, int dataSize);

// The device confirms every IO-control message once its application has taken it. *sent counts
// the messages avSendIOCtrl accepted on the channel, *taken those the device confirmed (both
// from 0 at the login; either pointer may be null). Returns 0, or the "gone" code of a channel
// that has ended - the counts are still filled then, as they stood at the end.
P2P_API int P2P_IOCtrl_Get_Progress(int avIndex, unsigned int* sent, unsigned int* taken);

// Waits at most timeoutMs until fewer than maxUntaken (1 or more) sent IO-control messages of
// the channel wait for the device to take them. 0 when there is room, P2P_AV_ER_TIMEOUT, or a
// "gone" code. A sender that waits here before each avSendIOCtrl keeps what sits between it and
// the device bounded however slow the link is.
P2P_API int P2P_IOCtrl_Wait_Room(int avIndex, unsigned int maxUntaken, unsigned int timeoutMs);

// Takes the oldest IO-control message of the channel, waiting at most timeoutMs milliseconds.
// Returns the payload length (0 or more) and sets *ioType; P2P_AV_ER_TIMEOUT when nothing arrived;
// P2P_AV_ER_BUFFER_TOO_SMALL when the message is longer than bufferSize (the message is dropped);
// a "gone" code when the channel or session ends (also while waiting).
P2P_API int avRecvIOCtrl(int avIndex, unsigned int* ioType, char* buffer, int bufferSize,
                         unsigned int timeoutMs);

// Takes the oldest video frame of the channel without waiting. Returns the frame size and fills
// actualSize, expectedSize (both the frame size), frameInfo (min(frameInfoSize, 16) bytes),
// actualInfoSize and frameNo (the sender numbers frames 1, 2, 3 ...; a jump shows dropped
// frames). P2P_AV_ER_NO_DATA_YET when none is queued; P2P_AV_ER_BUFFER_TOO_SMALL when the frame
// exceeds bufferSize (it is dropped, *expectedSize tells its size); a "gone" code. The out
// pointers other than buffer may be null.
P2P_API int avRecvFrameData2(int avIndex, char* buffer, int bufferSize, int* actualSize, int* expectedSize,
                             char* frameInfo, int frameInfoSize, int* actualInfoSize, unsigned int* frameNo);

// Takes the oldest audio frame without waiting; as avRecvFrameData2.
P2P_API int avRecvAudioData(int avIndex, char* buffer, int bufferSize, char* frameInfo, int frameInfoSize,
                            unsigned int* frameNo);

// Number of audio frames queued on the channel, or a "gone" code.
P2P_API int avCheckAudioBuf(int avIndex);

// Media kinds for P2P_Wait_Media.
#define P2P_MEDIA_VIDEO 1
#define P2P_MEDIA_AUDIO 2

// Waits at most timeoutMs until the channel has a frame of one of the kinds in mediaMask queued.
// Returns the mask of the kinds that are ready (> 0), P2P_AV_ER_TIMEOUT, or a "gone" code.
P2P_API int P2P_Wait_Media(int avIndex, int mediaMask, unsigned int timeoutMs);

// ---- Channels, server side (this side serves a channel the device logs in to: talk) ----

// Called for a device that opens a channel served with avServStart3; non-zero accepts it. The
// session itself already proved the device's key, so no password travels in this direction:
// password is always "".
typedef int (*P2PServeAuthFn)(const char* account, const char* password);

// Offers channel `channel` to the device and waits until the device opens it, at most
// timeoutSec seconds (0: until the device opens it or the session ends; callers that must stop
// promptly pass a bounded time and call again). authFn may be null (accept). resend may be null;
// it is set to 0.
// Returns the channel handle; P2P_AV_ER_TIMEOUT; P2P_AV_ER_CHANNEL_IN_USE; a "gone" code.
P2P_API int avServStart3(int sessionId, P2PServeAuthFn authFn, unsigned int timeoutSec,
                         unsigned int serviceType, unsigned char channel, int* resend);

// Closes a served channel.
P2P_API void avServStop(int avIndex);

// Sends one audio frame (1..P2P_MAX_AUDIO_FRAME bytes) with its 16-byte header on a served channel.
// 0 = sent; P2P_AV_ER_SEND_QUEUE_FULL when the device reads too slowly (the frame is dropped,
// the stream goes on); a "gone" code.
P2P_API int avSendAudioData(int avIndex, const char* data, int dataSize, const void* frameInfo,
                            int frameInfoSize);

#ifdef __cplusplus
}
#endif
