#include "RtspCameraForm.h"

#include <QUrl>

namespace RtspCameraForm {

Problem Check(const Input& input, RtspCameraList::Entry* entry) {
    const QString name = input.name.trimmed();
    if (name.isEmpty())
        return Problem::NoName;
    rtsp::RtspAddress address;
    address.user = input.user;
    address.password = input.password;
    switch (rtsp::ParseRtspUrl(input.url, &address)) {
    case rtsp::AddressProblem::Empty:
        return Problem::NoUrl;
    case rtsp::AddressProblem::Scheme:
        return Problem::Scheme;
    case rtsp::AddressProblem::Host:
        return Problem::Host;
    case rtsp::AddressProblem::Port:
        return Problem::Port;
    case rtsp::AddressProblem::None:
        break;
    }
    if (!QUrl(input.url.trimmed()).userInfo().isEmpty())
        return Problem::CredentialsInUrl;
    entry->key = RtspCameraList::NewKey();
    entry->name = name;
    entry->address = address;
    return Problem::None;
}

} // namespace RtspCameraForm
