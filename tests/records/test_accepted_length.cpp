/*
 * Holds the message catalogue against lengths written out by hand, in both directions.
 * AcceptedLength looks up the rule for a message coming from the camera and RequestLength the rule
 * for one the client sends; the rule's Accepts then judges an actual length. The catalogue itself
 * is walked as well, to find entries that have no row here or that appear twice. A change to a
 * record's size or to the catalogue therefore needs the matching change in these tables.
 */
#include "records/Records.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using records::LengthCheck;

// The messages from the camera with the lengths the command catalogue gives them, written out as
// numbers so that a record bound to the wrong type in the table shows up here.
struct Expected {
    uint32_t type;
    LengthCheck check;
    // The one length allowed under Exact, the upper limit under AtMost.
    std::size_t bytes;
};

constexpr Expected kFromCamera[] = {
    {0x031B, LengthCheck::Exact, 12},     {0x0319, LengthCheck::AtMost, 1212},
    {0x0323, LengthCheck::Exact, 8},      {0x0333, LengthCheck::Exact, 8},
    {0x0341, LengthCheck::AtMost, 1156},  {0x0343, LengthCheck::Exact, 8},
    {0x0345, LengthCheck::Exact, 68},     {0x0363, LengthCheck::Exact, 8},
    {0x0373, LengthCheck::Exact, 8},      {0x0381, LengthCheck::Exact, 8},
    {0x40002, LengthCheck::Exact, 44},    {0x40004, LengthCheck::Exact, 16},
    {0x40006, LengthCheck::Result, 8},    {0x40008, LengthCheck::Exact, 12},
    {0x40010, LengthCheck::Result, 8},    {0x40012, LengthCheck::Exact, 264},
    {0x40014, LengthCheck::Result, 8},    {0x40016, LengthCheck::Exact, 8},
    {0x40018, LengthCheck::Result, 8},    {0x40020, LengthCheck::Result, 8},
    {0x40024, LengthCheck::Exact, 8},     {0x40026, LengthCheck::Result, 8},
    {0x40028, LengthCheck::Exact, 8},     {0x40030, LengthCheck::Exact, 8},
    {0x40032, LengthCheck::AtMost, 1208}, {0x40038, LengthCheck::Exact, 184},
    {0x40051, LengthCheck::Result, 8},    {0x40053, LengthCheck::Exact, 64},
    {0x40055, LengthCheck::Exact, 152},   {0x40057, LengthCheck::Exact, 136},
    {0x4005B, LengthCheck::Exact, 328},   {0x40077, LengthCheck::Exact, 8},
    {0x40079, LengthCheck::Exact, 80},    {0x40081, LengthCheck::Exact, 992},
    {0x0331, LengthCheck::Exact, 56},     {0x1FFF, LengthCheck::Exact, 24},
    {0x40022, LengthCheck::Exact, 4},
};

TEST(AcceptedLength, EveryMessageFromTheCameraHasItsCatalogueLength) {
    std::size_t fromCamera = 0;
    // Every rule not marked ToCamera adds one. The loop below visits just the types listed here,
    // so without this count a new catalogue entry with no row in the table would go unnoticed.
    for (const records::MessageRule& rule : records::kIoCatalogue)
        fromCamera += rule.direction != records::Direction::ToCamera;
    EXPECT_EQ(fromCamera, std::size(kFromCamera));

    for (const Expected& e : kFromCamera) {
        // The type is printed in hex on failure, to match the way the table writes it.
        const records::LengthRule rule = records::AcceptedLength(e.type);
        EXPECT_EQ(rule.check, e.check) << std::hex << e.type;
        EXPECT_EQ(rule.bytes, e.bytes) << std::hex << e.type;
    }
}

TEST(AcceptedLength, RequestsHaveTheLengthsTheClientSends) {
    // Here each length is exact. A zero means the request carries no data at all, so even one byte
    // would break the rule.
    const std::pair<uint32_t, std::size_t> requests[] = {
        {IoPlaybackReq, 24},           {IoCardRecordReq, 12},    {IoListEventReq, 24},
        {IoSetStreamCtrlReq, 8},       {IoSetPasswdReq, 64},     {IoSetWifiReq, 76},
        {IoSetEnvironmentReq, 8},      {IoSetVideoModeReq, 8},   {IoPtzCommand, 8},
        {IoSetVideoDisplayReq, 16},    {IoSetAlarmArgReq, 12},   {IoSetEmailArgReq, 264},
        {IoSetDeviceNameReq, 28},      {IoListAlarmReq, 12},     {IoSetNetReq, 184},
        {IoResetVideoReq, 8},          {IoSetNtpReq, 64},        {IoDropboxConfig, 328},
        {IoSetTimeModeReq, 8},         {IoSetMotionAreaReq, 80}, {IoPlaybackRateReq, 16},
        {IoSetRecordScheduleReq, 992}, {IoSpeakerStart, 4},      {IoGetAttributeReq, 0},
        {IoFormatStorageReq, 0},       {IoVideoStart, 0},
    };
    for (const auto& [type, bytes] : requests) {
        const records::LengthRule rule = records::RequestLength(type);
        EXPECT_EQ(rule.check, LengthCheck::Exact) << std::hex << type;
        EXPECT_EQ(rule.bytes, bytes) << std::hex << type;
    }
    // A firmware chunk: the header and up to 1000 bytes.
    const records::LengthRule upgrade = records::RequestLength(IoUpgradeReq);
    // The header takes 16 bytes, so the limits are 16 for an empty chunk and 16 + 1000 = 1016 for
    // a full one. One byte beyond either limit is refused.
    EXPECT_TRUE(upgrade.Accepts(16));
    EXPECT_TRUE(upgrade.Accepts(1016));
    EXPECT_FALSE(upgrade.Accepts(15));
    EXPECT_FALSE(upgrade.Accepts(1017));
}

// The key is the pair, because a type may travel both ways, as IoDropboxConfig does. The same pair
// twice would leave it open which length a lookup by type and direction should give.
TEST(AcceptedLength, EachTypeAppearsOncePerDirection) {
    std::set<std::pair<uint32_t, records::Direction>> seen;
    for (const records::MessageRule& rule : records::kIoCatalogue)
        EXPECT_TRUE(seen.insert({rule.type, rule.direction}).second) << std::hex << rule.type;
}

TEST(AcceptedLength, ChecksAtTheEdges) {
    struct Case {
        uint32_t type;
        std::size_t length;
        bool accepted;
    };
    // A fixed record of 44 bytes refuses both 43 and 45. The lists vary in length but need their
    // header, so the lower edge is 12 for events, 8 for alarms and 4 for access points. An unknown
    // type is refused even with 8 bytes, a length that many replies have.
    const Case cases[] = {
        {IoGetAttributeResp, 44, true},
        {IoGetAttributeResp, 43, false},
        {IoGetAttributeResp, 45, false},
        {IoListEventResp, 12, true},  // header only: no entries
        {IoListEventResp, 11, false}, // not even the header: its count cannot be read
        {IoListEventResp, 1024, true},
        {IoListAlarmResp, 7, false},
        {IoListAlarmResp, 8, true},
        {IoListWifiApResp, 3, false},
        {IoListWifiApResp, 4, true},
        {IoSetVideoDisplayResp, 0, true}, // logged only: any length, the result is read if present
        {IoSetVideoDisplayResp, 8, true},
        {IoDropboxConfig, 328, true},
        {IoDropboxConfig, 327, false},
        {IoGetNetReq, 0, false}, // a request is never accepted as a reply
        {0x12345, 8, false},
    };
    // The lookup gives a rule for unknown types too, one that accepts nothing, so no separate
    // check is needed before asking it.
    for (const Case& c : cases)
        EXPECT_EQ(records::AcceptedLength(c.type).Accepts(c.length), c.accepted)
            << std::hex << c.type << std::dec << " length " << c.length;
}

} // namespace
