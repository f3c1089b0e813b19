#pragma once

// The session protocol inside the TLS stream. The same bytes run over a direct TCP connection and
// over a relayed one (a relay only splices the two TCP streams; it never sees plaintext).
//
// Every message is an 8-byte header and a body:
//   u32 body length (little-endian) | u8 type | u8 channel (0..31) | u16 zero
// Bodies by type (all integers little-endian):
//   Open        u8 account length | account | proof[32] or nothing      (opener -> server of channel)
//   OpenResult  i32 result (0 = logged in, else a P2P_AV_ER_* code)     (server -> opener)
//   Close       i32 reason                                               (either way)
//   ServeOffer  empty: "I serve this channel, open it"                   (client -> device, talk)
//   IOCtrl      u32 type | payload (<= P2P_MAX_IOCTRL_SIZE)
//   Video       FrameInfo[16] | u32 frame number | data (1..P2P_MAX_VIDEO_FRAME)
//   Audio       FrameInfo[16] | u32 frame number | data (1..P2P_MAX_AUDIO_FRAME)
//   IOCtrlTaken u32 IO-control messages of this channel the device has handed to its
//               application since the channel opened (device -> client; the client's send
//               window advances by it)
//   Ping        empty: keep-alive when nothing else was sent for a while
// A header with an unknown type, a channel above 31, a non-zero reserved field or a length above
// the type's limit ends the session: a peer that sends it is broken or hostile.

#include "common/Buffer.h"
#include "p2p/P2PTypes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace p2p::wire {

enum class Type : uint8_t {
    Open = 1,
    OpenResult = 2,
    Close = 3,
    ServeOffer = 4,
    IOCtrl = 16,
    Video = 17,
    Audio = 18,
    IOCtrlTaken = 19,
    Ping = 32,
};

constexpr size_t headerSize = 8;
constexpr size_t proofSize = 32;
constexpr size_t mediaPrefixSize = P2P_FRAME_INFO_SIZE + 4;

struct Header {
    Type type{};
    uint8_t channel = 0;
    uint32_t bodyLength = 0;
};

// Largest body a header of this type may announce; 0 for an unknown type.
size_t maxBodyLength(uint8_t type);

enum class HeaderCheck { Ok, UnknownType, BadChannel, BadReserved, TooLong, TooShort };
// Decodes 8 bytes; anything but Ok must close the session.
HeaderCheck decodeHeader(std::span<const uint8_t, headerSize> bytes, Header& header);
const char* describe(HeaderCheck check);

// ---- Bodies ----

struct OpenBody {
    std::string account;
    std::optional<std::array<uint8_t, proofSize>> proof;
};
struct IOCtrlView {
    uint32_t type = 0;
    std::span<const uint8_t> payload;
};
struct MediaView {
    std::array<uint8_t, P2P_FRAME_INFO_SIZE> info{};
    uint32_t frameNo = 0;
    std::span<const uint8_t> data;
};

// Each parser returns nullopt for a body that breaks its layout.
std::optional<OpenBody> parseOpen(std::span<const uint8_t> body);
std::optional<int32_t> parseResult(std::span<const uint8_t> body); // OpenResult and Close
std::optional<IOCtrlView> parseIOCtrl(std::span<const uint8_t> body);
std::optional<uint32_t> parseCount(std::span<const uint8_t> body); // IOCtrlTaken
std::optional<MediaView> parseMedia(Type type, std::span<const uint8_t> body);

// ---- Encoding: each returns one complete message, header included ----

Buffer encodeOpen(uint8_t channel, std::string_view account, const std::array<uint8_t, proofSize>* proof);
Buffer encodeResult(Type type, uint8_t channel, int32_t result);
Buffer encodeEmpty(Type type, uint8_t channel);
Buffer encodeCount(Type type, uint8_t channel, uint32_t count);
Buffer encodeIOCtrl(uint8_t channel, uint32_t ioType, std::span<const uint8_t> payload);
Buffer encodeMedia(Type type, uint8_t channel, std::span<const uint8_t, P2P_FRAME_INFO_SIZE> info,
                   uint32_t frameNo, std::span<const uint8_t> data);

// ---- Stream decoding ----

// Splits a byte stream into messages. Feed it whatever arrives; it hands out complete messages.
// Bodies are collected into their own buffer, so a large frame is copied once. The caller may
// also write the rest of a large body straight into bodyTail() to skip even that copy.
class StreamDecoder {
public:
    enum class Status { NeedMore, Message, Error };

    // Consumes bytes from data (advancing consumed); stops after one complete message.
    Status feed(std::span<const uint8_t> data, size_t& consumed);

    const Header& header() const { return header_; }
    Buffer& body() { return body_; }
    HeaderCheck error() const { return error_; }

    // The part of the current body still missing (empty when none is pending).
    std::span<uint8_t> bodyTail();
    // Marks n bytes written into bodyTail(); returns Message when the body is complete.
    Status bodyWritten(size_t n);

    // Call after taking a Message, before the next feed.
    void reset();

private:
    std::array<uint8_t, headerSize> headerBytes_{};
    size_t headerFill_ = 0;
    bool haveHeader_ = false;
    Header header_;
    Buffer body_;
    size_t bodyFill_ = 0;
    HeaderCheck error_ = HeaderCheck::Ok;
};

} // namespace p2p::wire
