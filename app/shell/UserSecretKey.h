#pragma once

// The per-user key that seals stored passwords.
//
// A 32-byte libsodium secretbox key in a file that only this user can read:
// "$SIGHTBOX_KEY_DIR/password.key" when that variable is set (tests), else
// "$XDG_CONFIG_HOME/sightbox/password.key" (~/.config/sightbox/). The directory is created with
// mode 0700; the file is written completely under a temporary name (mode 0600) and then linked to
// its final name, so two processes starting at once agree on one key and nobody ever reads half
// a key. A key file that is not a regular file owned by this user with no group or other access
// is refused rather than used.

#include <QByteArray>
#include <QString>

#include <optional>

class UserSecretKey {
public:
    static constexpr int kKeyBytes = 32;

    // The directory the key lives in, as resolved now.
    static QString Directory();

    // The key, created on first use. Empty optional when it can neither be read nor created
    // (the reason is logged).
    static std::optional<QByteArray> Get();
};
