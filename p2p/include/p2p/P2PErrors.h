#pragma once

// Result codes of the P2P transport. Every call returns 0 (or a handle / a size) on success and one
// of these negative values on failure.
//
// Two groups matter to callers of the receive calls:
//  - "gone": the channel or the session no longer exists; blocked calls return one of these at once
//    when a channel or session is closed. P2P_AV_ER_INVALID_CHANNEL, P2P_AV_ER_SESSION_CLOSED,
//    P2P_AV_ER_PEER_CLOSED, P2P_AV_ER_PEER_TIMEOUT (see p2pIsGone).
//  - "stream goes on": something was lost or refused but the channel stays usable.
//    P2P_AV_ER_BUFFER_TOO_SMALL, P2P_AV_ER_SEND_QUEUE_FULL, P2P_AV_ER_INCOMPLETE_FRAME,
//    P2P_AV_ER_MEDIA_DROPPED (see p2pStreamGoesOn).

// ---- Session layer (IOTC_* calls) ----
#define P2P_OK 0
#define P2P_ER_ALREADY_INITIALIZED (-3)  // IOTC_Initialize called twice; callers treat it as success
#define P2P_ER_UNUSABLE_UID (-10)        // the text cannot be a device UID (length or characters)
#define P2P_ER_NOT_INITIALIZED (-100)    // IOTC_Initialize / avInitialize has not run
#define P2P_ER_INVALID_ARG (-101)        // null pointer, negative size and the like
#define P2P_ER_INVALID_SESSION (-102)    // the session id is not reserved, unknown or already closed
#define P2P_ER_NO_FREE_SESSION (-103)    // every session slot is in use
#define P2P_ER_DEVICE_UNREACHABLE (-104) // no path reached the device within the connect time-out
#define P2P_ER_CONNECT_ABORTED (-105)    // P2P_Connect_Abort or IOTC_Session_Close ended the attempt
#define P2P_ER_SESSION_LOST (-106)       // IOTC_Session_Check: the session broke (peer gone or closed)
#define P2P_ER_NO_FREE_CHANNEL (-107)    // IOTC_Session_Get_Free_Channel: every channel number is used
#define P2P_ER_NETWORK (-108)            // a local socket could not be opened (LAN search, listener)
#define P2P_ER_SESSION_BUSY (-109)       // a connect already runs on this session id

// ---- Channel layer (av* calls) ----
#define P2P_AV_ER_INVALID_CHANNEL (-20000)  // gone: unknown handle, or the channel was stopped locally
#define P2P_AV_ER_BUFFER_TOO_SMALL (-20001) // goes on: the next frame did not fit and was discarded
#define P2P_AV_ER_INVALID_ARG (-20002)      // null pointer, bad size, payload above the limit
#define P2P_AV_ER_SEND_QUEUE_FULL (-20003)  // goes on: the peer reads too slowly; this frame was not sent
#define P2P_AV_ER_WRONG_PASSWORD (-20009)   // the device refused the password of the login
#define P2P_AV_ER_SESSION_CLOSED (-20010)   // gone: the session was closed on this side
#define P2P_AV_ER_TIMEOUT (-20011)          // nothing arrived (or the peer did not answer) in time
#define P2P_AV_ER_NO_DATA_YET (-20012)      // non-blocking receive: no frame queued right now
#define P2P_AV_ER_INCOMPLETE_FRAME                                                                           \
    (-20013) // goes on: never produced here (frames travel whole); kept
             // so that callers keep one complete list of codes
#define P2P_AV_ER_MEDIA_DROPPED                                                                              \
    (-20014)                                  // goes on: never produced by the receive calls (drops show
                                              // as frame number gaps and in the statistics); kept as above
#define P2P_AV_ER_PEER_CLOSED (-20015)        // gone: the peer closed the channel or the session
#define P2P_AV_ER_PEER_TIMEOUT (-20016)       // gone: no keep-alive from the peer within the time-out
#define P2P_AV_ER_NOT_INITIALIZED (-20100)    // avInitialize has not run
#define P2P_AV_ER_NO_FREE_HANDLE (-20101)     // all channel handles of avInitialize are in use
#define P2P_AV_ER_LOGIN_THROTTLED (-20102)    // the device refuses logins for a while after failures
#define P2P_AV_ER_CHANNEL_IN_USE (-20103)     // the channel number is already open on this session
#define P2P_AV_ER_CHANNEL_NOT_SERVED (-20104) // the peer does not serve this channel number
#define P2P_AV_ER_PROTOCOL (-20105)           // the peer broke the protocol; the session was closed

#ifdef __cplusplus
extern "C++" {
constexpr bool p2pIsGone(int code) {
    return code == P2P_AV_ER_INVALID_CHANNEL || code == P2P_AV_ER_SESSION_CLOSED ||
           code == P2P_AV_ER_PEER_CLOSED || code == P2P_AV_ER_PEER_TIMEOUT;
}
constexpr bool p2pStreamGoesOn(int code) {
    return code == P2P_AV_ER_BUFFER_TOO_SMALL || code == P2P_AV_ER_SEND_QUEUE_FULL ||
           code == P2P_AV_ER_INCOMPLETE_FRAME || code == P2P_AV_ER_MEDIA_DROPPED;
}
}
#endif
