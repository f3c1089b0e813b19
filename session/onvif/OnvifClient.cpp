/*
 * Runs the dialogue with one camera as a chain of asynchronous SOAP requests. Discover asks for
 * the clock, the service addresses, the profiles and then each profile's stream, and each request
 * is sent from the handler of the one before, so a failure at one step ends the chain. The
 * pan/tilt calls are single requests that reuse the PTZ address and clock offset Discover stored.
 * All traffic goes through Post, which sorts failures into a Problem and calls the handler only
 * for an envelope that has a body and no fault.
 */
#include "OnvifClient.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace onvif {

OnvifClient::OnvifClient(const QString& address, Credentials credentials, QObject* parent)
    : QObject(parent), m_credentials(std::move(credentials)) {
    // Without a port in the address, port() is -1, which QUrl treats as the scheme's default.
    m_device = QUrl(QStringLiteral("http://") + address.trimmed() + QStringLiteral("/onvif/device_service"));
}

QDateTime OnvifClient::CameraNow() const {
    // With the camera 120 s ahead, a request made at 10:00:00 here is stamped 10:02:00.
    return QDateTime::currentDateTimeUtc().addSecs(m_clockOffset);
}

QUrl OnvifClient::OnCameraHost(const QString& given) const {
    QUrl url(given);
    // A missing address and one without a host both come back as an empty URL, which callers test
    // as "no such service".
    if (!url.isValid() || url.host().isEmpty())
        return QUrl();
    if (url.host() != m_device.host()) {
        // A camera behind address translation names its inside address; never follow it elsewhere.
        url.setHost(m_device.host());
        // The device port belongs to plain http, so other schemes such as rtsp keep the port the
        // camera gave. For a device at cam:8080, an http address on inner:80 becomes cam:8080 with
        // its path unchanged.
        if (url.scheme() == QLatin1String("http"))
            url.setPort(m_device.port());
    }
    return url;
}

void OnvifClient::Post(const QUrl& service, const QByteArray& body, const QString& operation, Handler handler) {
    if (!service.isValid() || service.isEmpty()) {
        // Queued, as every other answer is: callers connect after calling.
        QMetaObject::invokeMethod(
            this, [this, operation] { emit Failed(Problem::Refused, operation + QStringLiteral(": no such service")); },
            Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(service);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/soap+xml; charset=utf-8"));
    request.setTransferTimeout(static_cast<int>(m_timeout.count()));
    QNetworkReply* reply = m_network.post(request, body);
    // Passing this as context drops the answer if the client is destroyed first. The envelope
    // lives only until this lambda returns, so handlers must copy what they want to keep.
    connect(reply, &QNetworkReply::finished, this, [this, reply, operation, handler = std::move(handler)] {
        reply->deleteLater();
        const QByteArray answer = reply->readAll();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const std::unique_ptr<Element> envelope = answer.isEmpty() ? nullptr : Parse(answer);
        if (envelope) {
            // Looked at before the transport error, because a SOAP fault normally arrives with an
            // HTTP error status and its body tells more than the status does.
            if (const std::optional<Fault> fault = FaultOf(*envelope)) {
                const bool login = fault->subcode == QLatin1String("NotAuthorized") || status == 401;
                emit Failed(login ? Problem::WrongPassword : Problem::Refused,
                            operation + QStringLiteral(": ") + fault->reason);
                return;
            }
        }
        if (status == 401) {
            emit Failed(Problem::WrongPassword, operation);
            return;
        }
        // A status above 0 means some HTTP server answered, for example 404 with a page that is
        // not XML. A refused connection or a time-out has no status, so toInt() gives 0 and the
        // camera counts as unreachable.
        if (reply->error() != QNetworkReply::NoError && !envelope) {
            emit Failed(status > 0 ? Problem::NotOnvif : Problem::Unreachable,
                        operation + QStringLiteral(": ") + reply->errorString());
            return;
        }
        if (!envelope || !BodyOf(*envelope)) {
            emit Failed(Problem::NotOnvif, operation + QStringLiteral(": no SOAP answer"));
            return;
        }
        handler(*envelope);
    });
}

void OnvifClient::Discover() {
    m_profiles.clear();
    m_services = Services{};
    // The clock comes first and needs no login: the digests of the later requests carry a time the
    // camera compares with its own.
    Post(m_device, GetSystemDateAndTimeRequest(), QStringLiteral("GetSystemDateAndTime"), [this](const Element& clock) {
        // Without a clock the camera is taken to keep this machine's time.
        if (const std::optional<QDateTime> camera = ParseSystemDateAndTime(clock))
            m_clockOffset = QDateTime::currentDateTimeUtc().secsTo(*camera);
        // CameraNow() is called inside the handler, so this stamp already includes the offset just
        // learnt.
        Post(m_device, GetCapabilitiesRequest(m_credentials, CameraNow()), QStringLiteral("GetCapabilities"),
             [this](const Element& capabilities) {
                 const Services given = ParseCapabilities(capabilities);
                 m_services.media = OnCameraHost(given.media).toString();
                 m_services.ptz = OnCameraHost(given.ptz).toString();
                 // Empty both when the camera named no media service and when OnCameraHost turned
                 // its address down. A missing PTZ service is no failure; it only makes HasPtz()
                 // false.
                 if (m_services.media.isEmpty()) {
                     emit Failed(Problem::NotOnvif, QStringLiteral("no media service"));
                     return;
                 }
                 Post(QUrl(m_services.media), GetProfilesRequest(m_credentials, CameraNow()),
                      QStringLiteral("GetProfiles"), [this](const Element& answer) {
                          m_profiles = ParseProfiles(answer);
                          if (m_profiles.isEmpty()) {
                              emit Failed(Problem::NoProfiles, QStringLiteral("no media profile"));
                              return;
                          }
                          FetchStreamUri(0);
                      });
             });
    });
}

// Walks the profiles one request at a time, each answer starting the next. Two profiles give
// indexes 0 and 1, and index 2 then emits Discovered, so the signal comes once, after the last
// stream address.
void OnvifClient::FetchStreamUri(int index) {
    if (index >= m_profiles.size()) {
        emit Discovered(m_profiles, HasPtz());
        return;
    }
    Post(QUrl(m_services.media), GetStreamUriRequest(m_credentials, CameraNow(), m_profiles[index].token),
         QStringLiteral("GetStreamUri"), [this, index](const Element& answer) {
             m_profiles[index].streamUri = OnCameraHost(ParseStreamUri(answer)).toString();
             FetchStreamUri(index + 1);
         });
}

// Before Discover, or on a camera without PTZ, the service address is empty and Post answers with
// Failed(Refused). The same holds for the other PTZ calls below.
void OnvifClient::ContinuousMove(const QString& profile, double pan, double tilt) {
    Post(QUrl(m_services.ptz), ContinuousMoveRequest(m_credentials, CameraNow(), profile, pan, tilt),
         QStringLiteral("ContinuousMove"), [this](const Element&) { emit PtzDone(QStringLiteral("ContinuousMove")); });
}

void OnvifClient::Stop(const QString& profile) {
    Post(QUrl(m_services.ptz), StopRequest(m_credentials, CameraNow(), profile), QStringLiteral("Stop"),
         [this](const Element&) { emit PtzDone(QStringLiteral("Stop")); });
}

void OnvifClient::GetPresets(const QString& profile) {
    Post(QUrl(m_services.ptz), GetPresetsRequest(m_credentials, CameraNow(), profile), QStringLiteral("GetPresets"),
         [this](const Element& answer) { emit PresetsListed(ParsePresets(answer)); });
}

void OnvifClient::GotoPreset(const QString& profile, const QString& preset) {
    Post(QUrl(m_services.ptz), GotoPresetRequest(m_credentials, CameraNow(), profile, preset),
         QStringLiteral("GotoPreset"), [this](const Element&) { emit PtzDone(QStringLiteral("GotoPreset")); });
}

void OnvifClient::SetPreset(const QString& profile, const QString& name) {
    Post(QUrl(m_services.ptz), SetPresetRequest(m_credentials, CameraNow(), profile, name),
         QStringLiteral("SetPreset"), [this](const Element& answer) { emit PresetStored(ParseSetPreset(answer)); });
}

} // namespace onvif
