#pragma once

// A recording cut off by a killed process or a lost machine lacks only what the muxer writes at
// its end: the index, the sizes of the file and of its "movi" list, and the frame counts. Every
// packet before the cut is whole where it lies, so writing that trailer in place mends the file
// at the cost of reading its chunk headers, where a copy would move every byte.
//
// Only the plain form that the recorder writes below 1 GiB is mended here: one RIFF part whose
// "movi" list holds stream chunks only. Anything else (an OpenDML file with further parts, a
// codec whose key frames cannot be told from its packets) is left to the copying repair.
//
// Order of the writes: the index goes where the cut tail was, then the counts and list size,
// and the file's RIFF size last, each on the disk before the next. Until that last write lands
// the file still reads as interrupted and a later repair starts over; the packets themselves are
// never moved or rewritten.

#include <QString>

#include <cstdint>
#include <functional>
#include <stop_token>

namespace record {

enum class TrailerResult { Written, NoVideo, Stopped, NotPlain, Failed };

// onChunk, when set, is called after each chunk read, with the number read so far. A stop is
// honoured until the first write; the file is unchanged unless Written is returned (Failed may
// leave the cut tail replaced by a part of the index, which no reader mistakes for packets).
TrailerResult WriteMissingTrailer(const QString& path, const std::stop_token& stop,
                                  const std::function<void(int64_t)>& onChunk);

} // namespace record
