#include "XmlReply.h"

namespace accountd {

namespace {
constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
} // namespace

void appendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        case '\t': case '\n': case '\r': out.push_back(c); break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += kReplacement;
            else
                out.push_back(c);
        }
    }
}

std::string resultXml(std::string_view element, int code) {
    std::string xml(kDeclaration);
    xml += "<root><";
    xml += element;
    xml += '>';
    xml += std::to_string(code);
    xml += "</";
    xml += element;
    xml += "></root>\n";
    return xml;
}

std::string cameraListXml(const std::vector<CameraEntry>& cameras) {
    std::string xml(kDeclaration);
    if (cameras.empty()) {
        xml += "<root>0</root>\n";
        return xml;
    }
    xml.reserve(xml.size() + cameras.size() * 160);
    xml += "<root>";
    for (const CameraEntry& camera : cameras) {
        xml += "<device><deviceName>";
        appendEscaped(xml, camera.name);
        xml += "</deviceName><deviceUID>";
        appendEscaped(xml, camera.uid);
        xml += "</deviceUID><devicePwd>";
        appendEscaped(xml, camera.password);
        xml += "</devicePwd></device>";
    }
    xml += "</root>\n";
    return xml;
}

} // namespace accountd
