#pragma once

// The maintenance page's rules that need no window: the firmware chunks as the camera expects
// them, which files can be sent at all, the progress bar's pace, the password record and the
// cloud account name as the camera stores it.

#include "records/Maintenance.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace devset {

// Why a firmware file cannot be sent; None when it can.
enum class ImageRefusal { None, Empty, TooLarge };
ImageRefusal RefuseImageSize(qint64 size);

// Chunks of 1000 bytes with a 16-byte header each; the last chunk is the one shorter than 1000
// bytes, so a size that is a multiple of 1000 ends with an empty chunk.
int UpgradeChunkCount(qint64 size);
// The whole message of chunk `seq` (header and data) of `image`.
std::vector<char> UpgradeChunk(const QByteArray& image, int seq);

// The progress bar's range: one step per full 1000 bytes, at least one.
int UpgradeSteps(qint64 size);

// What the upload messages tell: the KB of the file the camera confirmed (whole KB, rounded
// down, never more than the file), and the file's size in KB (rounded up).
struct UploadKilobytes {
    qint64 taken = 0;
    qint64 total = 0;
};
UploadKilobytes TakenKilobytes(qint64 imageSize, int chunksTaken);

// One tick of the bar creeping towards the camera's last report.
struct ProgressTick {
    int value = 0;      // the bar's new value
    int nextMs = 0;     // the next tick's delay
    bool done = false;  // the bar reached its end: close the dialog
};
ProgressTick NextProgressTick(int value, int target, int maximum);

// The password change record; nothing when the new password cannot be stored as typed
// (characters outside Latin-1, or longer than the field holds).
std::optional<SMsgAVIoctrlSetPasswdReq> PasswordRecord(const QString& oldPassword, const QString& newPassword);
bool FitsPasswordField(const QString& password);

// The account name as the camera keeps it: Latin-1 text in which "\uXXXX" stands for a UTF-16
// code unit. Each well-formed escape is decoded in place; anything else stays as it is.
QString DecodeAccountName(const QString& stored);

} // namespace devset
