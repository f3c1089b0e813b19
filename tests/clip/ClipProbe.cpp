/*
 * Runs ffprobe and ffmpeg as child processes, and reads MP4 boxes directly, to judge a finished
 * clip independently of the code that wrote it. Probe turns ffprobe's JSON into a ProbedClip,
 * DecodesCleanly plays the whole file into nothing, and IndexAtFront walks the top-level boxes.
 * The functions share no state and report trouble through their return values, so a missing tool
 * shows up as a failed check. Both tools must be on the PATH.
 */
#include "ClipProbe.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace cliptest {

ProbedClip Probe(const QString& path) {
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_format"),
                                            QStringLiteral("-show_streams"), QStringLiteral("-of"), QStringLiteral("json"), path});
    ProbedClip clip;
    // A tool that did not start, ran over a minute or rejected the file gives a clip with opened
    // still false and every other field at its default.
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0) {
        return clip;
    }
    const QJsonObject all = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    const QJsonObject format = all.value(QStringLiteral("format")).toObject();
    const QJsonObject tags = format.value(QStringLiteral("tags")).toObject();
    clip.opened = true;
    clip.format = format.value(QStringLiteral("format_name")).toString();
    // ffprobe writes its times as JSON strings, so they go through toString first; a missing one
    // becomes 0.
    clip.duration = format.value(QStringLiteral("duration")).toString().toDouble();
    clip.startTime = format.value(QStringLiteral("start_time")).toString().toDouble();
    // MP4 and Matroska spell their tags differently; the probe asks case-blind.
    for (auto it = tags.begin(); it != tags.end(); ++it) {
        const QString key = it.key().toLower();
        if (key == QLatin1String("creation_time")) {
            clip.creationTime = it.value().toString();
        } else if (key == QLatin1String("title")) {
            clip.title = it.value().toString();
        } else if (key == QLatin1String("comment")) {
            clip.comment = it.value().toString();
        } else if (key == QLatin1String("camera_uid")) {
            clip.cameraUid = it.value().toString();
        }
    }
    // One codec is kept per kind: whatever is not video counts as sound, and a later stream
    // replaces an earlier one.
    for (const QJsonValue& value : all.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject stream = value.toObject();
        const QString type = stream.value(QStringLiteral("codec_type")).toString();
        const QString codec = stream.value(QStringLiteral("codec_name")).toString();
        (type == QLatin1String("video") ? clip.videoCodec : clip.audioCodec) = codec;
        if (type == QLatin1String("video")) {
            clip.videoTag = stream.value(QStringLiteral("codec_tag_string")).toString();
        }
    }
    return clip;
}

bool DecodesCleanly(const QString& path, QString* errors) {
    QProcess decode;
    decode.start(QStringLiteral("ffmpeg"), {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                                            QStringLiteral("-i"), path, QStringLiteral("-f"), QStringLiteral("null"),
                                            QStringLiteral("-")});
    if (!decode.waitForFinished(120000)) {
        *errors = QStringLiteral("ffmpeg did not end");
        return false;
    }
    *errors = QString::fromLocal8Bit(decode.readAllStandardError());
    // ffmpeg can report damaged pictures and still exit with 0, so its error output has to be
    // empty too.
    return decode.exitCode() == 0 && errors->trimmed().isEmpty();
}

bool IndexAtFront(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    qint64 offset = 0;
    while (offset + 8 <= file.size()) {
        file.seek(offset);
        const QByteArray header = file.read(8);
        const auto* b = reinterpret_cast<const unsigned char*>(header.constData());
        // A box starts with its size, big-endian and counting the header, then four letters of
        // type. Bytes 00 00 00 20 mean 32, so the next box begins 32 bytes on.
        quint64 size = quint64(b[0]) << 24 | quint64(b[1]) << 16 | quint64(b[2]) << 8 | b[3];
        const QByteArray type = header.mid(4, 4);
        if (type == "moov") {
            return true;
        }
        if (type == "mdat") {
            return false;
        }
        // Size 1 means that the real size follows the type as 64 bits; the file already stands
        // there after the header read.
        if (size == 1) {
            const QByteArray large = file.read(8);
            size = 0;
            for (char c : large) {
                size = size << 8 | static_cast<unsigned char>(c);
            }
        }
        // A size smaller than the header, such as 0 for a box that runs to the end of the file,
        // would keep the walk from advancing.
        if (size < 8) {
            return false;
        }
        offset += static_cast<qint64>(size);
    }
    return false;
}

QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace cliptest
