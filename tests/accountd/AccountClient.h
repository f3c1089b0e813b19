#pragma once

// A small HTTPS client of the account server for its tests and benchmarks (cpp-httplib over
// OpenSSL, verifying the server against the CA file): keeps the session cookie the way the
// program's HTTP client does, builds percent-encoded queries and reads the XML answers.

#include <httplib.h>

#include <QByteArray>
#include <QXmlStreamReader>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace accounttest {

struct Camera {
    std::string name, uid, password;
    bool operator==(const Camera&) const = default;
};

// Every byte but unreserved characters as %XX, as the program encodes query values.
inline std::string encode(const std::string& text) {
    return QByteArray::fromStdString(text).toPercentEncoding().toStdString();
}

inline std::string query(const std::vector<std::pair<std::string, std::string>>& values) {
    std::string text;
    for (const auto& [key, value] : values)
        text += (text.empty() ? "" : "&") + key + "=" + encode(value);
    return text;
}

struct Reply {
    int status = 0;              // 0: no answer
    std::string body;
    std::string setCookie;
    std::string contentType;
    bool wellFormed = false;     // a complete XML document whose top element is "root"
    std::map<std::string, std::string> results; // child elements of "root" with their text
    std::string rootText;        // text directly inside "root"
    std::vector<Camera> cameras;

    // The code in the named result element, or nullopt when absent or not a number.
    std::optional<int> code(const std::string& element) const {
        const auto found = results.find(element);
        if (found == results.end())
            return std::nullopt;
        try {
            std::size_t used = 0;
            const int value = std::stoi(found->second, &used);
            return used == found->second.size() ? std::optional<int>(value) : std::nullopt;
        } catch (...) {
            return std::nullopt;
        }
    }
};

inline void parseXml(Reply& reply) {
    QXmlStreamReader xml(QByteArray::fromStdString(reply.body));
    int depth = 0;
    std::string element;
    Camera camera;
    bool sawRoot = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            element = xml.name().toString().toStdString();
            if (depth == 1)
                sawRoot = element == "root";
            if (depth == 2 && element == "device")
                camera = {};
        } else if (token == QXmlStreamReader::Characters) {
            const std::string text = xml.text().toString().toStdString();
            if (depth == 1)
                reply.rootText += text;
            else if (depth == 2)
                reply.results[element] += text;
            else if (depth == 3 && element == "deviceName")
                camera.name += text;
            else if (depth == 3 && element == "deviceUID")
                camera.uid += text;
            else if (depth == 3 && element == "devicePwd")
                camera.password += text;
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 2 && xml.name() == QLatin1String("device"))
                reply.cameras.push_back(camera);
            --depth;
        }
    }
    reply.wellFormed = sawRoot && !xml.hasError();
}

class AccountClient {
public:
    AccountClient(const std::string& host, int port, const std::string& caFile)
        : client_(std::make_unique<httplib::SSLClient>(host, port)) {
        client_->set_ca_cert_path(caFile.c_str());
        client_->enable_server_certificate_verification(true);
        client_->set_keep_alive(true);
        client_->set_tcp_nodelay(true);
        client_->set_connection_timeout(5);
        client_->set_read_timeout(20);
    }

    Reply get(const std::string& path, const std::string& queryText = {}) {
        const std::string target = queryText.empty() ? path : path + "?" + queryText;
        return finish(client_->Get(target, headers()));
    }

    Reply post(const std::string& path, const std::string& form) {
        return finish(client_->Post(path, headers(), form, "application/x-www-form-urlencoded"));
    }

    // Sent with every request from now on (e.g. X-Forwarded-For, as a load balancer adds it).
    void setHeader(const std::string& name, const std::string& value) { extraHeaders_[name] = value; }

    Reply login(const std::string& account, const std::string& password) {
        return get("/UserAccount/login.php", query({{"account", account}, {"password", password}}));
    }
    Reply registerAccount(const std::string& email, const std::string& password) {
        return get("/UserAccount/register.php", query({{"email", email}, {"password", password}}));
    }
    Reply list() { return get("/UserAccount/deviceList.php"); }
    Reply edit(const std::string& command, const Camera& camera) {
        if (command == "delete")
            return get("/UserAccount/deviceEdit.php", "cmd=delete&" + query({{"deviceUID", camera.uid}}));
        return get("/UserAccount/deviceEdit.php",
                   "cmd=" + command + "&" +
                       query({{"deviceName", camera.name}, {"deviceUID", camera.uid}, {"devicePwd", camera.password}}));
    }

    // Seconds to wait for an answer before the request ends with no answer (status 0).
    void setReadTimeout(int seconds) { client_->set_read_timeout(seconds); }

    const std::string& cookie() const { return cookie_; }
    void setCookie(const std::string& cookie) { cookie_ = cookie; }

private:
    httplib::Headers headers() const {
        httplib::Headers headers(extraHeaders_.begin(), extraHeaders_.end());
        if (!cookie_.empty())
            headers.emplace("Cookie", cookie_);
        return headers;
    }

    Reply finish(const httplib::Result& result) {
        Reply reply;
        if (!result)
            return reply;
        reply.status = result->status;
        reply.body = result->body;
        reply.contentType = result->get_header_value("Content-Type");
        reply.setCookie = result->get_header_value("Set-Cookie");
        // Keep "name=value" of the session cookie; an expired one clears it.
        if (!reply.setCookie.empty()) {
            const std::string pair = reply.setCookie.substr(0, reply.setCookie.find(';'));
            cookie_ = reply.setCookie.find("Max-Age=0") != std::string::npos ? std::string() : pair;
        }
        if (reply.contentType.rfind("text/xml", 0) == 0)
            parseXml(reply);
        return reply;
    }

    std::unique_ptr<httplib::SSLClient> client_;
    std::string cookie_;
    std::map<std::string, std::string> extraHeaders_;
};

} // namespace accounttest
