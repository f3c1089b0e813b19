#include "records/Records.h"
#include "records/TextQt.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(TextFields, TextThatFillsItsFieldEndsAtTheFieldEnd) {
    // The vendor field follows the model field directly, so a reader that ran past the model's end
    // would pick up the vendor text.
    SMsgAVIoctrlDeviceInfoResp info{};
    std::memcpy(info.model, "ABCDEFGHIJKLMNOP", 16);
    std::memcpy(info.vendor, "VENDOR", 6);
    EXPECT_EQ(records::TextOf(info.model), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(records::Latin1Text(info.model), QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(records::TextOf(info.vendor), "VENDOR");
}

TEST(TextFields, TextEndsAtFirstZeroEvenWithBytesBehindIt) {
    char field[8] = {'a', 'b', 0, 'x', 'y', 0, 0, 0};
    EXPECT_EQ(records::TextOf(field), "ab");
    char empty[4] = {};
    EXPECT_EQ(records::TextOf(empty), "");
}

TEST(TextFields, WriterClearsTheOldTextAndKeepsRoomForTheTerminator) {
    struct Case {
        const char* text;
        std::size_t maxBytes;
        std::string_view expected;
    };
    const Case cases[] = {
        {"short", 7, "short"},
        {"exactly7", 7, "exactly"},    // 8 characters, cut to 7: the terminator still fits
        {"abcdefghij", 8, "abcdefgh"}, // a writer allowed the whole field fills it
        {"", 7, ""},
    };
    for (const Case& c : cases) {
        char field[8];
        std::memset(field, 'Z', sizeof(field));
        records::SetText(field, c.text, c.maxBytes);
        EXPECT_EQ(records::TextOf(field), c.expected) << c.text;
        for (std::size_t i = c.expected.size(); i < sizeof(field); ++i)
            EXPECT_EQ(field[i], 0) << c.text << " byte " << i;
    }
}

TEST(TextFields, DefaultWriterStoresAtMostSizeMinusOne) {
    SMsgAVIoctrlSetPasswdReq request{};
    records::SetLatin1Text(request.oldpasswd, QString(40, QLatin1Char('p')));
    EXPECT_EQ(records::TextOf(request.oldpasswd).size(), 31u);
    EXPECT_EQ(request.oldpasswd[31], 0);
}

TEST(TextFields, Latin1WriterKeepsLatin1AndReplacesTheRest) {
    SMsgAVIoctrlGetDropboxConfigResp config{};
    records::SetLatin1Text(config.name, QString::fromUtf8("Jörg 中"));
    EXPECT_EQ(records::TextOf(config.name), "J\xF6rg ?");
    EXPECT_EQ(records::Latin1Text(config.name), QString::fromUtf8("Jörg ?"));
}

TEST(TextFields, Utf8CutNeverSplitsACharacter) {
    struct Case {
        std::string_view text;
        std::size_t maxBytes;
        std::string_view expected;
    };
    const Case cases[] = {
        {"abc", 5, "abc"},
        {"ab\xC3\xA4", 3, "ab"}, // "abä": the two bytes of ä do not fit
        {"ab\xC3\xA4", 4, "ab\xC3\xA4"},
        {"\xE4\xB8\xAD\xE4\xB8\xAD", 5, "\xE4\xB8\xAD"}, // two three-byte characters
        {"\xF0\x9F\x98\x80x", 3, ""},                    // a four-byte character does not fit at all
    };
    for (const Case& c : cases)
        EXPECT_EQ(records::CutUtf8(c.text, c.maxBytes), c.expected);
}

TEST(TextFields, DeviceNameInLocalEncodingIsCutAtACharacterBoundary) {
    // 13 two-byte characters (26 bytes) and one more: 28 bytes do not fit the 27 allowed.
    const QString name = QString(14, QChar(0x00E4));
    SMsgAVIoctrlSetDeviceNameReq request{};
    records::SetLocal8BitText(request.name, name);
    EXPECT_EQ(records::TextOf(request.name).size(), 26u);
    EXPECT_EQ(records::Local8BitText(request.name), QString(13, QChar(0x00E4)));

    // A character outside the basic plane is kept or dropped whole.
    const QString emoji = QString(6, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x98\x80");
    char field[10]{};
    records::SetLocal8BitText(field, emoji, 9);
    EXPECT_EQ(records::Local8BitText(field), QString(6, QLatin1Char('x')));
}

TEST(TextFields, DecodeExactRejectsOtherLengthsAndDecodeIntoKeepsTheRest) {
    SMsgAVIoctrlGetAttributeResp attribute{};
    attribute.resolution = 6;
    attribute.speaker = 1;
    const std::vector<uint8_t> bytes = records::Encode(attribute);
    ASSERT_EQ(bytes.size(), 44u);
    EXPECT_TRUE(records::DecodeExact<SMsgAVIoctrlGetAttributeResp>(bytes).has_value());
    EXPECT_FALSE(records::DecodeExact<SMsgAVIoctrlGetAttributeResp>(std::span(bytes).first(43)).has_value());

    SMsgAVIoctrlListWifiApResp list{};
    list.stWifiAp[5].signal = 77;
    const std::vector<uint8_t> header = {3, 0, 0, 0};
    EXPECT_EQ(records::DecodeInto(header, list), 4u);
    EXPECT_EQ(list.number, 3u);
    EXPECT_EQ(list.stWifiAp[5].signal, 77);

    EXPECT_FALSE(records::ReadResult(std::span(bytes).first(3)).has_value());
    EXPECT_EQ(records::ReadResult(bytes), 6);
}

} // namespace
