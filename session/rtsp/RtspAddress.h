#pragma once

// Where an RTSP camera is and how to log in to it, and the rules for what a person types.
//
// The stored and shown URL never carries the credentials: they live in their own fields (the
// password sealed like every camera password), and are put into the URL only for the moment
// libavformat opens it. Credentials typed into the URL are moved out into the fields.

#include "linkvane_export.h"

#include <QByteArray>
#include <QString>

namespace rtsp {

struct RtspAddress {
    QString url; // rtsp://host[:port]/path or rtsps://..., without user information
    QString user;
    QString password;
    bool udp = false; // RTP over UDP instead of interleaved in the RTSP connection

    bool operator==(const RtspAddress&) const = default;
};

enum class AddressProblem { None, Empty, Scheme, Host, Port };

// Reads a typed URL into address->url; user and password found in it go to the fields unless
// those were given already (the fields win).
LINKVANE_EXPORT AddressProblem ParseRtspUrl(const QString& typed, RtspAddress* address);

// The URL for logs and windows: no user information, and the values of query keys that carry
// credentials (some cameras take them there) replaced by "***".
LINKVANE_EXPORT QString ShownUrl(const QString& url);

// What libavformat opens: the URL with the credentials percent-encoded into it.
LINKVANE_EXPORT QByteArray OpenUrl(const RtspAddress& address);

} // namespace rtsp
