// A camera's display name is cut to what its name record holds, at a character boundary, so the
// camera keeps the whole name that the list shows.

#include "CameraNameField.h"

#include "records/TextQt.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(CameraNameField, FitsTheNameRecordAtACharacterBoundary) {
    const QChar eAcute(0xe9);     // two bytes
    const QChar sun(0x65e5);      // three bytes
    const QString face = QString::fromUcs4(U"\U0001F600"); // four bytes, two UTF-16 units
    struct Case {
        const char* what;
        QString name;
        QString fitted;
    };
    const Case cases[] = {
        {"27 bytes exactly", QString(27, QLatin1Char('a')), QString(27, QLatin1Char('a'))},
        {"one byte over", QString(28, QLatin1Char('a')), QString(27, QLatin1Char('a'))},
        {"two-byte characters ending on the limit", QLatin1Char('a') + QString(13, eAcute),
         QLatin1Char('a') + QString(13, eAcute)},
        {"a two-byte character across the limit", QString(14, eAcute), QString(13, eAcute)},
        {"three-byte characters ending on the limit", QString(9, sun), QString(9, sun)},
        {"a three-byte character across the limit", QString(10, sun), QString(9, sun)},
        {"a surrogate pair is kept or dropped whole", face.repeated(7), face.repeated(6)},
        {"empty", QString(), QString()},
    };
    static_assert(CameraNameField::kMaxBytes == 27);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString fitted = CameraNameField::Fitted(c.name);
        EXPECT_EQ(fitted, c.fitted);
        // The record the camera receives carries the fitted name whole.
        SMsgAVIoctrlSetDeviceNameReq record{};
        records::SetLocal8BitText(record.name, fitted, CameraNameField::kMaxBytes);
        EXPECT_EQ(records::Local8BitText(record.name), fitted);
    }
}

} // namespace
