// Feeds arbitrary bytes, in arbitrary pieces, to the session stream decoder and every body parser.

#include "QuietLog.h"
#include "common/Wire.h"

#include <cstddef>
#include <cstdint>

using namespace p2p::wire;

// Returns 0 on every path and discards the parse results, so a fault shows only as a crash or a
// sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the piece size, so that messages split across reads are covered too.
    const size_t piece = 1 + data[0] % 97;
    // The piece-size byte stays out of the stream: with data[0] = 100 and size 10, piece is 4 and
    // the other 9 bytes arrive as 4, 4 and 1.
    std::span<const uint8_t> input(data + 1, size - 1);
    StreamDecoder decoder;
    size_t offset = 0;
    while (offset < input.size()) {
        const auto chunk = input.subspan(offset, std::min(piece, input.size() - offset));
        size_t consumed = 0;
        // One chunk can complete several messages, hence the inner loop.
        while (consumed < chunk.size()) {
            const auto status = decoder.feed(chunk, consumed);
            if (status == StreamDecoder::Status::Error)
                return 0;
            if (status != StreamDecoder::Status::Message)
                break;
            const Header header = decoder.header();
            const std::span<const uint8_t> body(decoder.body());
            switch (header.type) {
            case Type::Open:
                (void)parseOpen(body);
                break;
            case Type::OpenResult:
            case Type::Close:
                (void)parseResult(body);
                break;
            case Type::IOCtrl:
                (void)parseIOCtrl(body);
                break;
            case Type::Video:
            case Type::Audio:
                // Reading the last byte exposes a view that runs past its memory; back() on an
                // empty view is undefined, hence the check.
                if (const auto media = parseMedia(header.type, body); media && !media->data.empty())
                    (void)media->data.back();
                break;
            default:
                break;
            }
            // Comes after the switch because body is a view, not a copy.
            decoder.reset();
        }
        offset += chunk.size();
    }
    return 0;
}
