#include "MaintenanceRules.h"

#include "Latin1Text.h"
#include "records/TextQt.h"

#include <algorithm>
#include <cstring>

namespace devset {

namespace {
constexpr qint64 kChunk = static_cast<qint64>(records::kUpgradeChunkBytes);
constexpr std::size_t kPasswordBytes = sizeof(SMsgAVIoctrlSetPasswdReq::newpasswd) - 1;
} // namespace

ImageRefusal RefuseImageSize(qint64 size) {
    if (size <= 0)
        return ImageRefusal::Empty;
    if (size > records::kMaxUpgradeImageBytes)
        return ImageRefusal::TooLarge;
    return ImageRefusal::None;
}

int UpgradeChunkCount(qint64 size) {
    return static_cast<int>(std::max<qint64>(0, size) / kChunk + 1);
}

std::vector<char> UpgradeChunk(const QByteArray& image, int seq) {
    const qint64 offset = static_cast<qint64>(seq) * kChunk;
    const qint64 length = std::clamp<qint64>(image.size() - offset, 0, kChunk);
    SMsgAVIoctrlUpgradeReq header{};
    header.total = static_cast<int32_t>(image.size());
    header.seq = static_cast<int16_t>(seq);
    header.last = length != kChunk ? 1 : 0;
    header.length = static_cast<int32_t>(length);
    std::vector<char> message(records::kUpgradeHeaderBytes + static_cast<std::size_t>(length));
    std::memcpy(message.data(), &header, records::kUpgradeHeaderBytes);
    if (length > 0)
        std::memcpy(message.data() + records::kUpgradeHeaderBytes, image.constData() + offset,
                    static_cast<std::size_t>(length));
    return message;
}

int UpgradeSteps(qint64 size) {
    return static_cast<int>(std::max<qint64>(1, size / kChunk));
}

UploadKilobytes TakenKilobytes(qint64 imageSize, int chunksTaken) {
    const qint64 taken = std::clamp<qint64>(qint64(chunksTaken) * kChunk, 0, std::max<qint64>(0, imageSize));
    return {taken / 1024, (std::max<qint64>(0, imageSize) + 1023) / 1024};
}

ProgressTick NextProgressTick(int value, int target, int maximum) {
    maximum = std::max(1, maximum);
    target = std::clamp(target, 0, maximum);
    const int next = value + 5;
    const double percent = next * 100.0 / maximum;
    const double behind = target * 100.0 / maximum - percent;
    ProgressTick tick;
    tick.nextMs = behind > 8 ? 50 : behind > 3 ? 200 : 500;
    tick.value = std::min(target, next);
    tick.done = percent >= 100;
    return tick;
}

bool FitsPasswordField(const QString& password) {
    return IsLatin1Text(password) && static_cast<std::size_t>(password.size()) <= kPasswordBytes;
}

std::optional<SMsgAVIoctrlSetPasswdReq> PasswordRecord(const QString& oldPassword, const QString& newPassword) {
    if (!FitsPasswordField(newPassword) || !FitsPasswordField(oldPassword))
        return std::nullopt;
    SMsgAVIoctrlSetPasswdReq record{};
    records::SetLatin1Text(record.oldpasswd, oldPassword);
    records::SetLatin1Text(record.newpasswd, newPassword);
    return record;
}

QString DecodeAccountName(const QString& stored) {
    auto hexValue = [](QStringView digits) -> std::optional<char16_t> {
        bool ok = false;
        const uint value = digits.toUInt(&ok, 16);
        if (!ok || digits.size() != 4)
            return std::nullopt;
        for (const QChar c : digits) {
            if (!c.isDigit() && !QStringLiteral("abcdefABCDEF").contains(c))
                return std::nullopt;
        }
        return static_cast<char16_t>(value);
    };
    QString decoded;
    decoded.reserve(stored.size());
    qsizetype i = 0;
    while (i < stored.size()) {
        if (stored.at(i) == QLatin1Char('\\') && i + 5 < stored.size() &&
            stored.at(i + 1) == QLatin1Char('u')) {
            if (const auto unit = hexValue(QStringView(stored).mid(i + 2, 4))) {
                decoded.append(QChar(*unit));
                i += 6;
                continue;
            }
        }
        decoded.append(stored.at(i));
        ++i;
    }
    // Unpaired surrogates cannot be shown; they stay as the escapes the camera stored.
    return decoded.isValidUtf16() ? decoded : stored;
}

} // namespace devset
