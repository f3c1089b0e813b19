/*
 * Turns session messages into bytes and back, for both ends of a connection. The encoders build a
 * complete message in one buffer through startMessage, which writes the 8-byte header, and then
 * fill in the body behind it. On the way in, StreamDecoder::feed gathers a header, has
 * decodeHeader check it against the per-type length limits, collects the body and returns one
 * message at a time; the parse functions then check the body's inner layout. After each message
 * the caller takes header and body and calls reset before feeding the rest. Only the decoder keeps
 * state between calls.
 */
#include "common/Wire.h"

#include "common/BufferPool.h"

#include "p2p/P2PErrors.h"

#include <algorithm>
#include <cstring>

namespace p2p::wire {
namespace {

// Each byte is widened before its shift, because a byte of 0x80 or more shifted by 24 as a plain
// int would run into the sign bit. Example: 2C 01 00 00 gives 0x2C + 0x100 = 300.
uint32_t readU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void putU32(uint8_t* p, uint32_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value >> 16);
    p[3] = static_cast<uint8_t>(value >> 24);
}

// Fills in only the header; the caller must write all bodyLength bytes after it. No limit is
// checked here, so a body beyond maxBodyLength is encoded but refused by the receiver's
// decodeHeader.
Buffer startMessage(Type type, uint8_t channel, size_t bodyLength) {
    Buffer message = pool::acquire(headerSize + bodyLength);
    putU32(message.data(), static_cast<uint32_t>(bodyLength));
    message[4] = static_cast<uint8_t>(type);
    message[5] = channel;
    message[6] = 0;
    message[7] = 0;
    return message;
}

size_t minBodyLength(Type type) {
    switch (type) {
    case Type::Open:
        return 1;
    case Type::OpenResult:
    case Type::Close:
    case Type::IOCtrlTaken:
        return 4;
    case Type::IOCtrl:
        return 4;
    case Type::Video:
    case Type::Audio:
        // The extra byte means that a frame without data is refused at the header already.
        return mediaPrefixSize + 1;
    case Type::ServeOffer:
    case Type::Ping:
        return 0;
    }
    return 0;
}

} // namespace

// Takes the raw type byte, so a value outside the enum can arrive here; it matches no case and
// gets 0.
size_t maxBodyLength(uint8_t type) {
    switch (static_cast<Type>(type)) {
    case Type::Open:
        return 1 + P2P_MAX_ACCOUNT_LENGTH + proofSize;
    case Type::OpenResult:
    case Type::Close:
    case Type::IOCtrlTaken:
        return 4;
    case Type::ServeOffer:
    case Type::Ping:
        return 0;
    case Type::IOCtrl:
        return 4 + P2P_MAX_IOCTRL_SIZE;
    case Type::Video:
        return mediaPrefixSize + P2P_MAX_VIDEO_FRAME;
    case Type::Audio:
        return mediaPrefixSize + P2P_MAX_AUDIO_FRAME;
    }
    return 0;
}

HeaderCheck decodeHeader(std::span<const uint8_t, headerSize> bytes, Header& header) {
    const uint8_t type = bytes[4];
    // A new message type has to be added here as well as to the switches of minBodyLength and
    // maxBodyLength, or its headers are refused.
    const bool known = type == 1 || type == 2 || type == 3 || type == 4 || type == 16 || type == 17 ||
                       type == 18 || type == 19 || type == 32;
    if (!known)
        return HeaderCheck::UnknownType;
    if (bytes[5] >= P2P_MAX_CHANNELS_PER_SESSION)
        return HeaderCheck::BadChannel;
    if (bytes[6] != 0 || bytes[7] != 0)
        return HeaderCheck::BadReserved;
    // The header is filled before the length checks, so after TooLong or TooShort it holds the
    // refused values.
    header.type = static_cast<Type>(type);
    header.channel = bytes[5];
    header.bodyLength = readU32(bytes.data());
    if (header.bodyLength > maxBodyLength(type))
        return HeaderCheck::TooLong;
    if (header.bodyLength < minBodyLength(header.type))
        return HeaderCheck::TooShort;
    return HeaderCheck::Ok;
}

const char* describe(HeaderCheck check) {
    switch (check) {
    case HeaderCheck::Ok:
        return "ok";
    case HeaderCheck::UnknownType:
        return "unknown message type";
    case HeaderCheck::BadChannel:
        return "channel number out of range";
    case HeaderCheck::BadReserved:
        return "reserved header bytes not zero";
    case HeaderCheck::TooLong:
        return "body longer than its type allows";
    case HeaderCheck::TooShort:
        return "body shorter than its type needs";
    }
    return "?";
}

std::optional<OpenBody> parseOpen(std::span<const uint8_t> body) {
    if (body.empty())
        return std::nullopt;
    const size_t accountLength = body[0];
    if (accountLength > P2P_MAX_ACCOUNT_LENGTH)
        return std::nullopt;
    // Exactly two sizes fit: with a 5-byte account the body is 6 bytes without a proof or 38 with
    // one. An account length of 0 is accepted and gives an empty account.
    const size_t rest = body.size() - 1;
    if (rest != accountLength && rest != accountLength + proofSize)
        return std::nullopt;
    OpenBody open;
    open.account.assign(reinterpret_cast<const char*>(body.data() + 1), accountLength);
    if (open.account.find('\0') != std::string::npos)
        return std::nullopt;
    if (rest == accountLength + proofSize) {
        std::array<uint8_t, proofSize> proof{};
        std::memcpy(proof.data(), body.data() + 1 + accountLength, proofSize);
        open.proof = proof;
    }
    return open;
}

std::optional<int32_t> parseResult(std::span<const uint8_t> body) {
    if (body.size() != 4)
        return std::nullopt;
    // The cast restores the sign that encodeResult wrote as two's complement: FF FF FF FF becomes
    // -1.
    const auto value = static_cast<int32_t>(readU32(body.data()));
    // Only success or a code this protocol defines may travel; anything else is noise.
    if (value > 0 || value < P2P_AV_ER_PROTOCOL - 1000)
        return std::nullopt;
    return value;
}

std::optional<uint32_t> parseCount(std::span<const uint8_t> body) {
    if (body.size() != 4)
        return std::nullopt;
    return readU32(body.data());
}

std::optional<IOCtrlView> parseIOCtrl(std::span<const uint8_t> body) {
    if (body.size() < 4 || body.size() > 4 + P2P_MAX_IOCTRL_SIZE)
        return std::nullopt;
    // The payload is a view into body, so it is valid only as long as the caller keeps that
    // buffer.
    return IOCtrlView{readU32(body.data()), body.subspan(4)};
}

std::optional<MediaView> parseMedia(Type type, std::span<const uint8_t> body) {
    const size_t limit = type == Type::Video ? P2P_MAX_VIDEO_FRAME : P2P_MAX_AUDIO_FRAME;
    // The first test also protects the second: a body shorter than the prefix would make the
    // unsigned subtraction wrap.
    if (body.size() <= mediaPrefixSize || body.size() - mediaPrefixSize > limit)
        return std::nullopt;
    MediaView media;
    std::memcpy(media.info.data(), body.data(), P2P_FRAME_INFO_SIZE);
    media.frameNo = readU32(body.data() + P2P_FRAME_INFO_SIZE);
    media.data = body.subspan(mediaPrefixSize);
    return media;
}

Buffer encodeOpen(uint8_t channel, std::string_view account, const std::array<uint8_t, proofSize>* proof) {
    // A longer account is cut to the limit, so the length byte and the bytes copied always agree.
    const size_t accountLength = std::min<size_t>(account.size(), P2P_MAX_ACCOUNT_LENGTH);
    auto message = startMessage(Type::Open, channel, 1 + accountLength + (proof ? proofSize : 0));
    uint8_t* body = message.data() + headerSize;
    body[0] = static_cast<uint8_t>(accountLength);
    std::memcpy(body + 1, account.data(), accountLength);
    if (proof != nullptr)
        std::memcpy(body + 1 + accountLength, proof->data(), proofSize);
    return message;
}

Buffer encodeResult(Type type, uint8_t channel, int32_t result) {
    auto message = startMessage(type, channel, 4);
    putU32(message.data() + headerSize, static_cast<uint32_t>(result));
    return message;
}

Buffer encodeCount(Type type, uint8_t channel, uint32_t count) {
    auto message = startMessage(type, channel, 4);
    putU32(message.data() + headerSize, count);
    return message;
}

Buffer encodeEmpty(Type type, uint8_t channel) {
    return startMessage(type, channel, 0);
}

Buffer encodeIOCtrl(uint8_t channel, uint32_t ioType, std::span<const uint8_t> payload) {
    auto message = startMessage(Type::IOCtrl, channel, 4 + payload.size());
    putU32(message.data() + headerSize, ioType);
    if (!payload.empty())
        std::memcpy(message.data() + headerSize + 4, payload.data(), payload.size());
    return message;
}

// data must hold at least one byte and stay within the type's frame limit, or the receiver refuses
// the message.
Buffer encodeMedia(Type type, uint8_t channel, std::span<const uint8_t, P2P_FRAME_INFO_SIZE> info,
                   uint32_t frameNo, std::span<const uint8_t> data) {
    auto message = startMessage(type, channel, mediaPrefixSize + data.size());
    uint8_t* body = message.data() + headerSize;
    std::memcpy(body, info.data(), P2P_FRAME_INFO_SIZE);
    putU32(body + P2P_FRAME_INFO_SIZE, frameNo);
    if (!data.empty())
        std::memcpy(body + mediaPrefixSize, data.data(), data.size());
    return message;
}

StreamDecoder::Status StreamDecoder::feed(std::span<const uint8_t> data, size_t& consumed) {
    // An error is final: once a header was bad, the start of the next message is unknown.
    if (error_ != HeaderCheck::Ok)
        return Status::Error;
    // The second condition reports a completed body that has not been reset as Message again, even
    // without new data. Example: 20 bytes holding a Ping (8) and an IOCtrlTaken (8 + 4) give
    // Message with consumed at 8, then, after reset, Message with consumed at 20.
    while (consumed < data.size() || (haveHeader_ && bodyFill_ == body_.size())) {
        if (!haveHeader_) {
            const size_t take = std::min(headerSize - headerFill_, data.size() - consumed);
            std::memcpy(headerBytes_.data() + headerFill_, data.data() + consumed, take);
            headerFill_ += take;
            consumed += take;
            if (headerFill_ < headerSize)
                return Status::NeedMore;
            error_ = decodeHeader(std::span<const uint8_t, headerSize>(headerBytes_), header_);
            if (error_ != HeaderCheck::Ok)
                return Status::Error;
            haveHeader_ = true;
            // decodeHeader has bounded the length by now, so a peer cannot make this buffer larger
            // than its type allows.
            body_ = pool::acquire(header_.bodyLength);
            bodyFill_ = 0;
        }
        // For an empty body take is 0 and the message completes in this same pass, without waiting
        // for more bytes.
        const size_t take = std::min(body_.size() - bodyFill_, data.size() - consumed);
        if (take > 0)
            std::memcpy(body_.data() + bodyFill_, data.data() + consumed, take);
        bodyFill_ += take;
        consumed += take;
        if (bodyFill_ == body_.size())
            return Status::Message;
    }
    return Status::NeedMore;
}

std::span<uint8_t> StreamDecoder::bodyTail() {
    if (!haveHeader_)
        return {};
    return std::span<uint8_t>(body_).subspan(bodyFill_);
}

// Call it only after bodyTail returned a non-empty span: with no header read, the empty body
// counts as complete and Message comes back. An n beyond the missing part is cut to it.
StreamDecoder::Status StreamDecoder::bodyWritten(size_t n) {
    bodyFill_ = std::min(body_.size(), bodyFill_ + n);
    return bodyFill_ == body_.size() ? Status::Message : Status::NeedMore;
}

// error_ is left alone, so a failed decoder keeps returning Error after a reset.
void StreamDecoder::reset() {
    headerFill_ = 0;
    haveHeader_ = false;
    bodyFill_ = 0;
    body_ = {};
}

} // namespace p2p::wire
