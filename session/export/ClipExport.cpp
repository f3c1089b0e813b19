/*
 * Cuts the range between two wall-clock marks out of a list of recordings and copies it into one
 * new file. exportOnce moves the marks onto each source's own clock, finds a key frame to start
 * from and passes packets to one ClipMuxer, which the first overlapping source configures. The
 * muxer writes to a PartialFile, committed only after the muxer has finished. Times in the loop
 * are microseconds, either on the source (from its first frame) or on the clip (from the in mark,
 * negative before it). ExportClip runs the whole pass a second time if the reserved index room was
 * too small.
 */
#include "ClipExport.h"

#include "ClipInput.h"
#include "ClipMuxer.h"
#include "PartialFile.h"
#include "SessionLog.h"
#include "media/FfmpegPtr.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace clip {

// Opens the recording just to read its video codec. The failure text is dropped, because None is
// the whole answer for the caller.
ClipContainer ContainerFor(const QString& sourcePath) {
    QString ignored;
    const auto source = OpenSource(sourcePath, &ignored);
    if (!source) {
        return ClipContainer::None;
    }
    return ContainerOf(source->context->streams[source->video]->codecpar->codec_id);
}

QString ClipSuffix(ClipContainer container) {
    switch (container) {
    case ClipContainer::Mp4:
        return QStringLiteral(".mp4");
    case ClipContainer::Matroska:
        return QStringLiteral(".mkv");
    case ClipContainer::None:
        break;
    }
    return {};
}

namespace {

// reserveIndex: see ClipMuxer. *indexTooSmall tells that the room left for the index did not do.
ClipResult exportOnce(const ClipRequest& request, std::stop_token stop, const ClipProgress& progress, bool reserveIndex,
                      bool* indexTooSmall) {
    // Past this check the range is at least one millisecond, so the division by rangeUs in the
    // progress step cannot be by zero.
    if (request.sources.isEmpty() || !request.in.isValid() || !request.out.isValid() || request.out <= request.in) {
        return ClipFailure(ClipOutcome::NothingInRange, QStringLiteral("no sources or an empty range"));
    }
    const int64_t inUs = request.in.toMSecsSinceEpoch() * 1000;
    const int64_t rangeUs = (request.out.toMSecsSinceEpoch() - request.in.toMSecsSinceEpoch()) * 1000;

    // Declared before the muxer and therefore destroyed after it, on every return path.
    PartialFile file(request.target);
    if (!file.created()) {
        // Saved at once, since building the message could change errno.
        const int error = errno;
        return ClipFailure(error == ENOSPC || error == EDQUOT ? ClipOutcome::DiskFull : ClipOutcome::CannotCreate,
                       request.target + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
    }
    ClipMuxer muxer(request, file, reserveIndex);
    bool opened = false;
    ClipResult result;
    int64_t firstVideoUs = AV_NOPTS_VALUE;
    int64_t endUs = 0;
    int lastPermille = -1;
    int64_t picturesInRange = 0; // the lead before the in mark alone makes no clip
    record::PacketPtr packet(av_packet_alloc());
    if (!packet) {
        return ClipFailure(ClipOutcome::WriteFailed, QStringLiteral("out of memory"));
    }

    for (const ClipSource& entry : request.sources) {
        // The source's own clock, in microseconds from its first frame; the marks on it.
        const int64_t sourceStartUs = entry.start.toMSecsSinceEpoch() * 1000;
        // For a source starting at 10:00:00 and marks at 10:00:30 and 10:01:00, these are 30 s and
        // 60 s. A second source starting at 10:00:45 gets -15 s, so its first frame lands 15 s
        // into the clip.
        const int64_t inOnSource = inUs - sourceStartUs;
        const int64_t outOnSource = inOnSource + rangeUs;
        if (outOnSource <= 0) {
            continue; // starts after the out mark
        }
        QString detail;
        auto source = OpenSource(entry.path, &detail);
        if (!source) {
            return ClipFailure(ClipOutcome::UnreadableSource, detail);
        }
        AVFormatContext* input = source->context.get();
        const AVStream* videoIn = input->streams[source->video];
        const AVStream* audioIn = source->audio >= 0 ? input->streams[source->audio] : nullptr;
        // Reads the file again from its start, to the key frame found by scanning its packets.
        int64_t startOnSource = 0;
        // Replacing source frees the old context, so the three pointers into it must be fetched
        // again. KeyFrameAtOrBefore opens the file on its own and leaves this reader at the
        // beginning.
        const auto readFromScannedKeyFrame = [&]() -> bool {
            QString reopenFailure;
            source = OpenSource(entry.path, &reopenFailure);
            if (!source) {
                return false;
            }
            input = source->context.get();
            videoIn = input->streams[source->video];
            audioIn = source->audio >= 0 ? input->streams[source->audio] : nullptr;
            startOnSource = KeyFrameAtOrBefore(entry.path, inOnSource);
            return true;
        };
        // A source of unknown duration is not skipped but read. The test stands before muxer.Open,
        // so a source known to end too early does not decide the clip's format.
        if (input->duration > 0 && input->duration != AV_NOPTS_VALUE &&
            av_rescale_q(input->duration, AV_TIME_BASE_Q, kMicroseconds) < inOnSource) {
            continue; // ends before the in mark
        }
        if (!opened) {
            if (auto failed = muxer.Open(input, source->video, source->audio)) {
                return *failed;
            }
            opened = true;
            result.audioEncoded = muxer.EncodesAudio();
        } else if (!muxer.SameVideo(videoIn->codecpar)) {
            return ClipFailure(ClipOutcome::UnsupportedCodec, entry.path + QStringLiteral(": another video codec"));
        }

        // Packets before startOnSource are not wanted: the key frame at or before the in mark.
        bool checkSeek = false;
        // A source that begins at or after the in mark is read from its first frame. Otherwise the
        // seek target needs the stream's start time added, because PacketTimeUs subtracts it: 30 s
        // at a time base of 1/25 with start 5 gives 755.
        if (inOnSource > 0) {
            const int64_t target = av_rescale_q(inOnSource, kMicroseconds, videoIn->time_base) +
                                   (videoIn->start_time != AV_NOPTS_VALUE ? videoIn->start_time : 0);
            if (av_seek_frame(input, source->video, target, AVSEEK_FLAG_BACKWARD) >= 0) {
                startOnSource = INT64_MIN; // the first key frame read
                checkSeek = true;
            } else if (!readFromScannedKeyFrame()) {
                return ClipFailure(ClipOutcome::UnreadableSource, entry.path);
            }
        }

        bool started = false;
        bool videoEnded = false;
        while (!videoEnded) {
            if (stop.stop_requested()) {
                result = ClipFailure(ClipOutcome::Stopped, {});
                return result;
            }
            const int read = av_read_frame(input, packet.get());
            if (read == AVERROR_EOF) {
                break;
            }
            if (read < 0) {
                // A cut-off tail: what was read is kept, as a player would show it.
                g_sessionLog.Warn("Clip export: reading %s stopped: %s.", qUtf8Printable(entry.path),
                                  media::ffmpegError(read).c_str());
                break;
            }
            // Releases the packet on every way out of the iteration, including each continue and
            // return.
            struct Unref {
                AVPacket* p;
                ~Unref() { av_packet_unref(p); }
            } unref{packet.get()};
            const bool isVideo = packet->stream_index == source->video;
            const bool isAudio = audioIn != nullptr && packet->stream_index == source->audio;
            if (!isVideo && !isAudio) {
                continue;
            }
            const AVStream* stream = input->streams[packet->stream_index];
            const int64_t onSource = PacketTimeUs(packet.get(), stream);
            if (onSource == AV_NOPTS_VALUE || packet->size <= 0) {
                continue;
            }
            const int64_t onClip = onSource - inOnSource; // negative before the in mark
            const int64_t duration = PacketDurationUs(packet.get(), stream);
            int written = 0;
            if (isVideo) {
                // Applies to each source anew: pictures before its first accepted key frame refer
                // to ones the clip does not hold, and sound waits for that key frame too.
                if (!started) {
                    if (!(packet->flags & AV_PKT_FLAG_KEY) || onSource < startOnSource) {
                        continue;
                    }
                    // With the mark at 30 s and a seek that lands on 34 s, the file is reopened
                    // and read up to the key frame the scan found, say 28 s. Clearing checkSeek
                    // allows this only once per source; if no key frame lies before the mark, the
                    // scan gives 0 and the later one is accepted.
                    if (checkSeek && onSource > inOnSource) {
                        // A file without an index seeks to where it can, which may lie past the in
                        // mark: the pictures from the mark on would be missing.
                        checkSeek = false;
                        if (!readFromScannedKeyFrame()) {
                            return ClipFailure(ClipOutcome::UnreadableSource, entry.path);
                        }
                        // The packet and the stream pointer come from the context just replaced,
                        // so reading must go on with a fresh packet.
                        continue;
                    }
                    checkSeek = false;
                    started = true;
                    if (firstVideoUs == AV_NOPTS_VALUE) {
                        firstVideoUs = onClip;
                    }
                }
                // Ends this source only; the following ones are still looked at.
                if (onClip >= rangeUs) {
                    videoEnded = true;
                    continue;
                }
                written = muxer.WriteVideo(packet.get(), onClip, duration);
                ++result.videoPackets;
                // A picture that starts 20 ms before the mark and lasts 40 ms is still showing at
                // the mark, so it counts.
                if (onClip + duration > 0) {
                    ++picturesInRange;
                }
                endUs = std::max(endUs, onClip + duration);
                // The lead has negative times, hence the clamp: 7.5 s into a 30 s range gives 250.
                // The callback runs only when the value changes.
                const int permille = static_cast<int>(std::clamp<int64_t>(onClip * 1000 / rangeUs, 0, 1000));
                if (progress && permille != lastPermille) {
                    lastPermille = permille;
                    progress(permille);
                }
            } else {
                // Sound earlier than the clip's first picture is dropped, so the clip never begins
                // with sound alone.
                if (!started || onClip < firstVideoUs || onClip >= rangeUs) {
                    continue;
                }
                written = muxer.WriteAudio(packet.get(), audioIn->codecpar, onClip, duration);
            }
            if (written < 0) {
                return WriteFailure(written, QStringLiteral("writing"));
            }
        }
    }

    if (!opened || picturesInRange == 0) {
        return ClipFailure(ClipOutcome::NothingInRange, QStringLiteral("no video between the marks"));
    }
    // The last point at which a stop takes effect; finishing and committing run through.
    if (stop.stop_requested()) {
        return ClipFailure(ClipOutcome::Stopped, {});
    }
    if (const int finished = muxer.Finish(); finished < 0) {
        // The muxer says EINVAL when the index outgrew the room left for it.
        *indexTooSmall = reserveIndex && finished == AVERROR(EINVAL);
        return WriteFailure(finished, QStringLiteral("finishing"));
    }
    // Commit gives a plain errno value, not a negative FFmpeg code, hence strerror here. It must
    // follow Finish, which writes the trailer and closes the file.
    if (const int committed = file.Commit(); committed != 0) {
        return ClipFailure(committed == ENOSPC ? ClipOutcome::DiskFull : ClipOutcome::WriteFailed,
                       request.target + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(committed)));
    }
    result.outcome = ClipOutcome::Written;
    result.bytes = QFileInfo(request.target).size();
    // A first key frame at -1840000 gives a lead of 1.84 s; one at or after the mark gives none.
    result.leadSeconds = firstVideoUs < 0 ? -firstVideoUs / 1e6 : 0.0;
    result.durationSeconds = endUs / 1e6;
    // Inside the loop onClip stays below rangeUs, so the value there reaches 999 at most and
    // completion is reported here.
    if (progress && lastPermille != 1000) {
        progress(1000);
    }
    return result;
}

} // namespace

// The second run repeats all the copying, so progress starts again from the beginning. The flag is
// set only when room was reserved, so other failures are returned without another try.
ClipResult ExportClip(const ClipRequest& request, std::stop_token stop, const ClipProgress& progress) {
    bool indexTooSmall = false;
    ClipResult result = exportOnce(request, stop, progress, true, &indexTooSmall);
    if (indexTooSmall) {
        g_sessionLog.Warn("Clip export: the index of %s outgrew its room; written again with FFmpeg's second pass.",
                          qUtf8Printable(request.target));
        result = exportOnce(request, stop, progress, false, &indexTooSmall);
    }
    return result;
}

} // namespace clip
