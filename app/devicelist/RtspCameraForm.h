#pragma once

// What a person types to add an RTSP camera, checked before anything is stored. Credentials are
// refused inside the URL: they belong in the user and password fields, where the password is
// sealed; a URL that carries them would end up in the list and in logs.

#include "RtspCameraList.h"

#include <QString>

namespace RtspCameraForm {

struct Input {
    QString name;
    QString url;
    QString user;
    QString password;
};

enum class Problem { None, NoName, NoUrl, Scheme, Host, Port, CredentialsInUrl };

// On None, *entry holds a fresh key, the name and the checked address.
Problem Check(const Input& input, RtspCameraList::Entry* entry);

} // namespace RtspCameraForm
