#pragma once

// One ONVIF camera reached by its address (host[:port]): what it offers (the stream of each media
// profile, by name and resolution) and its pan/tilt head with presets, over the SOAP services
// with UsernameToken password digests stamped with the camera's own clock.
//
// Threads: lives on the GUI thread; every call returns at once and answers with a signal (each
// request is given up after the time-out). Addresses the camera gives for its services and
// streams are kept on the camera's host: a camera never points this program at another machine.

#include "OnvifMessages.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>

namespace onvif {

enum class Problem { None, Unreachable, WrongPassword, NotOnvif, NoProfiles, Refused };

class OnvifClient : public QObject {
    Q_OBJECT

public:
    // address: "host" or "host:port" (port 80 when none).
    OnvifClient(const QString& address, Credentials credentials, QObject* parent = nullptr);

    // Clock, capabilities, profiles and each profile's stream address; Discovered or Failed.
    void Discover();
    void SetTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    // After Discover. Each answers with PtzDone (or PresetsListed / PresetStored) or Failed.
    void ContinuousMove(const QString& profile, double pan, double tilt);
    void Stop(const QString& profile);
    void GetPresets(const QString& profile);
    void GotoPreset(const QString& profile, const QString& preset);
    void SetPreset(const QString& profile, const QString& name);

    bool HasPtz() const { return !m_services.ptz.isEmpty(); }
    const QList<Profile>& Profiles() const { return m_profiles; }
    // Camera clock minus this machine's, in seconds, as learnt by Discover.
    qint64 ClockOffsetSeconds() const { return m_clockOffset; }
    QUrl DeviceService() const { return m_device; }

signals:
    void Discovered(QList<onvif::Profile> profiles, bool ptz);
    void Failed(onvif::Problem problem, QString detail);
    void PtzDone(QString operation);
    void PresetsListed(QList<onvif::Preset> presets);
    void PresetStored(QString token);

private:
    using Handler = std::function<void(const Element& envelope)>;
    void Post(const QUrl& service, const QByteArray& body, const QString& operation, Handler handler);
    QDateTime CameraNow() const;
    // The address kept on the camera's host (and the service's default port).
    QUrl OnCameraHost(const QString& given) const;
    void FetchStreamUri(int index);

    QNetworkAccessManager m_network;
    QUrl m_device;
    Credentials m_credentials;
    std::chrono::milliseconds m_timeout{5000};
    qint64 m_clockOffset = 0;
    Services m_services;
    QList<Profile> m_profiles;
};

} // namespace onvif
