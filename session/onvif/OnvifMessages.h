#pragma once

// The ONVIF requests the program sends and what it reads from the answers: the device service
// (clock, capabilities), the media service (profiles, stream addresses) and the PTZ service
// (continuous move, stop, presets).

#include "SoapXml.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace onvif {

struct Services {
    QString media; // service addresses; empty when the camera has none
    QString ptz;
};

struct Profile {
    QString token;
    QString name;
    QString encoding; // "H264", "H265", "JPEG"
    int width = 0;
    int height = 0;
    bool ptz = false; // the profile has a PTZ configuration
    QString streamUri; // filled from GetStreamUri
};

struct Preset {
    QString token;
    QString name;
};

QByteArray GetSystemDateAndTimeRequest();
// The camera's UTC clock.
std::optional<QDateTime> ParseSystemDateAndTime(const Element& envelope);

QByteArray GetCapabilitiesRequest(const Credentials& credentials, const QDateTime& cameraNow);
Services ParseCapabilities(const Element& envelope);

QByteArray GetProfilesRequest(const Credentials& credentials, const QDateTime& cameraNow);
QList<Profile> ParseProfiles(const Element& envelope);

QByteArray GetStreamUriRequest(const Credentials& credentials, const QDateTime& cameraNow, const QString& profile);
QString ParseStreamUri(const Element& envelope);

// Velocities from -1 to 1 (clamped); positive pan is right, positive tilt is up.
QByteArray ContinuousMoveRequest(const Credentials& credentials, const QDateTime& cameraNow, const QString& profile,
                                 double pan, double tilt);
QByteArray StopRequest(const Credentials& credentials, const QDateTime& cameraNow, const QString& profile);
QByteArray GetPresetsRequest(const Credentials& credentials, const QDateTime& cameraNow, const QString& profile);
QList<Preset> ParsePresets(const Element& envelope);
QByteArray GotoPresetRequest(const Credentials& credentials, const QDateTime& cameraNow, const QString& profile,
                             const QString& preset);
QByteArray SetPresetRequest(const Credentials& credentials, const QDateTime& cameraNow, const QString& profile,
                            const QString& name);
// The token of the stored preset.
QString ParseSetPreset(const Element& envelope);

} // namespace onvif
