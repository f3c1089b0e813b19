/*
 * Builds the recovery mail and the HTML pages behind its link. writeRecoveryMail prepares the
 * outbox folder, puts the message together in memory and writes it in one go under a new name. The
 * page functions pass their variable text through appendEscaped before page() adds the frame,
 * because page() inserts its body as it is.
 */
#include "RecoveryMail.h"

#include "Secrets.h"
#include "StateFiles.h"
#include "XmlReply.h"

#include <ctime>

namespace accountd {

namespace {
// The result is in UTC whatever the machine's zone, so each format spells out the zone itself as
// "+0000", "UTC" or "Z".
std::string formatTime(int64_t when, const char* format) {
    const std::time_t t = static_cast<std::time_t>(when);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[64];
    std::strftime(text, sizeof text, format, &utc);
    return text;
}

std::string page(const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width\">"
           "<title>Sightbox password</title></head>\n<body>\n<h1>Sightbox password</h1>\n" +
           body + "</body></html>\n";
}
} // namespace

std::string writeRecoveryMail(const std::string& outboxFolder, const std::string& email, const std::string& link,
                              int64_t now, int64_t validSeconds, std::string& error) {
    if (!makePrivateFolder(outboxFolder, error))
        return {};
    std::string mail;
    mail += "From: Sightbox accounts <no-reply@localhost>\r\n";
    // The address enters a header line unchanged, so it must not contain a line break.
    mail += "To: <" + email + ">\r\n";
    mail += "Subject: Reset your Sightbox password\r\n";
    mail += "Date: " + formatTime(now, "%a, %d %b %Y %H:%M:%S +0000") + "\r\n";
    mail += "MIME-Version: 1.0\r\n";
    mail += "Content-Type: text/plain; charset=utf-8\r\n";
    // The empty line ends the headers; what follows is the text of the mail.
    mail += "\r\n";
    mail += "Someone asked to reset the password of the Sightbox account " + email + ".\r\n\r\n";
    mail += "To choose a new password, open this link (it works once, until " +
            formatTime(now + validSeconds, "%Y-%m-%d %H:%M UTC") + "):\r\n\r\n";
    mail += link + "\r\n\r\n";
    mail += "If you did not ask for this, ignore this mail; your password stays as it is.\r\n";
    // The time stamp makes the names sort by age, and 12 random hexadecimal digits (48 bits) keep
    // mails of the same second apart.
    const std::string name = formatTime(now, "%Y%m%dT%H%M%SZ") + "-" + randomToken().substr(0, 12) + ".eml";
    const std::string path = outboxFolder + "/" + name;
    if (!writePrivateFile(path, mail, error))
        return {};
    return path;
}

// With an empty problem the page is just the form; otherwise the problem stands above it.
std::string recoveryFormPage(const std::string& token, const std::string& problem) {
    std::string body;
    if (!problem.empty()) {
        body += "<p><strong>";
        appendEscaped(body, problem);
        body += "</strong></p>\n";
    }
    body += "<form method=\"post\" action=\"recover.php\">\n<input type=\"hidden\" name=\"token\" value=\"";
    appendEscaped(body, token);
    // minlength repeats kMinPasswordBytes and has to change with it. Only the browser applies it,
    // so it replaces no check on the server.
    body += "\">\n<p><label>New password <input type=\"password\" name=\"password\" minlength=\"6\" "
            "autocomplete=\"new-password\" required></label></p>\n"
            "<p><label>Confirm password <input type=\"password\" name=\"confirm\" minlength=\"6\" "
            "autocomplete=\"new-password\" required></label></p>\n"
            "<p><button type=\"submit\">Set password</button></p>\n</form>\n";
    return page(body);
}

std::string recoveryMessagePage(const std::string& message) {
    std::string body = "<p>";
    appendEscaped(body, message);
    body += "</p>\n";
    return page(body);
}

} // namespace accountd
