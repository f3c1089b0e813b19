#pragma once

// Password recovery: the mail with the one-time link, written as one file into the outbox folder
// (the way development mail set-ups deliver), and the small page behind the link.

#include <cstdint>
#include <string>

namespace accountd {

// Writes the mail; returns the file's path, or empty with the reason in error.
std::string writeRecoveryMail(const std::string& outboxFolder, const std::string& email, const std::string& link,
                              int64_t now, int64_t validSeconds, std::string& error);

// The page where the new password is typed (the token goes back in a hidden field).
std::string recoveryFormPage(const std::string& token, const std::string& problem);
// A page with one message and no form.
std::string recoveryMessagePage(const std::string& message);

} // namespace accountd
