#include "records/Records.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

SMsgAVIoctrlDeviceInfoResp FullInfo() {
    SMsgAVIoctrlDeviceInfoResp info{};
    std::memcpy(info.model, "MODEL-1234567890", 16); // fills the field: no terminator
    std::memcpy(info.vendor, "Vendor Ltd", 10);
    info.version = 0x01020304;
    info.channel = 9;
    info.total = 30000;
    info.free = 1200;
    std::memcpy(info.reserved, "ABCDEFGH", 8);
    return info;
}

TEST(DeviceInfo, ConversionCutsTextsAndMovesTheValues) {
    SMsgAVIoctrlGetCompanyConfigResp cache{};
    records::ApplyDeviceInfo(FullInfo(), cache);
    EXPECT_EQ(records::TextOf(cache.model), "MODEL-123456789");
    EXPECT_EQ(records::TextOf(cache.vendor), "Vendor Ltd");
    EXPECT_EQ(cache.version, 0x01020304u);
    EXPECT_EQ(cache.channel, 9u);
    EXPECT_EQ(cache.total, 30000u);
    EXPECT_EQ(cache.free, 1200u);
    EXPECT_EQ(records::TextOf(cache.reserved), "ABCDEFG");
}

TEST(DeviceInfo, ShorterTextReplacesALongerOneCompletely) {
    SMsgAVIoctrlGetCompanyConfigResp cache{};
    std::memset(cache.model, 'X', sizeof(cache.model)); // an earlier 64-character model
    std::memset(cache.vendor, 'Y', sizeof(cache.vendor));
    SMsgAVIoctrlDeviceInfoResp info = FullInfo();
    std::memset(info.model, 0, sizeof(info.model));
    std::memcpy(info.model, "C1", 2);
    records::ApplyDeviceInfo(info, cache);
    EXPECT_EQ(records::TextOf(cache.model), "C1");
    EXPECT_EQ(records::TextOf(cache.vendor), "Vendor Ltd");
}

} // namespace
