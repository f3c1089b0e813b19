// Every answer of the account server goes through these parsers; the server is outside input.

#include "AccountReply.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)AccountReply::ParseResult(body, "loginRetValue");
    // A small array, so the capacity limit is reached too.
    constexpr int kCapacity = 4;
    auto records = std::make_unique<DeviceAttribute[]>(kCapacity);
    const AccountReply::DeviceListOutcome outcome = AccountReply::ParseDeviceList(body, records.get(), kCapacity);
    if (outcome.count > kCapacity || (outcome.count < 0 && outcome.count != AccountReply::kFailed)) {
        __builtin_trap();
    }
    for (int i = 0; i < outcome.count; ++i) {
        // Every filled field ends within its storage.
        if (!std::memchr(records[i].name, 0, sizeof records[i].name) ||
            !std::memchr(records[i].uid, 0, sizeof records[i].uid) || records[i].uid[0] == '\0' ||
            !std::memchr(records[i].password, 0, sizeof records[i].password)) {
            __builtin_trap();
        }
    }
    return 0;
}
