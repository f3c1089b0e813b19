#pragma once

// The account server's XML answers. Every answer is a document whose top element is "root".
//
// A result answer holds one child of "root" (its name depends on the request) whose text is a
// decimal code. A list answer holds "device" children of "root", each with "deviceName",
// "deviceUID" and "devicePwd"; an account without cameras answers with no "device" child (the text
// of "root" is then "0").
//
// The parsers trust nothing: a body that is not well-formed XML, whose top element is not "root",
// or whose result element is missing or not a number gives kFailed.

#include "DeviceAttribute.h"

#include <QByteArray>

namespace AccountReply {

inline constexpr int kFailed = -99999;

// The code in "root"/`element`, or kFailed.
int ParseResult(const QByteArray& body, const char* element);

struct DeviceListOutcome {
    int count = 0;   // records filled, or kFailed
    int skipped = 0; // "device" elements left out because their UID was empty
    int dropped = 0; // "device" elements beyond the capacity
};

// Fills records[0 .. count-1] in order of the "device" elements, at most `capacity`; the name as
// local 8-bit text, UID and password as Latin-1, each cut to 256 bytes. On kFailed the records
// may have been partly overwritten.
DeviceListOutcome ParseDeviceList(const QByteArray& body, DeviceAttribute* records, int capacity);

} // namespace AccountReply
