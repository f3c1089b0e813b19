#pragma once

// The XML answers the client reads: a "root" element holding one result element, or the
// camera list. Every value is escaped; the documents are always complete.

#include <string>
#include <string_view>
#include <vector>

namespace accountd {

struct CameraEntry {
    std::string name;     // UTF-8
    std::string uid;
    std::string password; // UTF-8
};

std::string resultXml(std::string_view element, int code);
// "0" as the text of "root" when the list is empty.
std::string cameraListXml(const std::vector<CameraEntry>& cameras);
// Escapes the five markup characters; characters XML cannot carry become U+FFFD.
void appendEscaped(std::string& out, std::string_view text);

} // namespace accountd
