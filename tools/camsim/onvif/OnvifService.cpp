/*
 * Plays the ONVIF side of an emulated camera: an HTTP server on the loopback address that answers
 * SOAP requests for clock, capabilities, profiles, stream addresses and pan/tilt. start() binds
 * the port and runs the server in its own thread; each POST goes to Impl::handle(), which parses
 * the envelope, checks the credentials and picks the answer by the name of the body's element.
 * Movement and presets pass to the camera through the callbacks in OnvifCameraView. Requests may
 * run on several threads at once, so options and camera stay unchanged once the server listens,
 * and a mutex guards the preset names.
 */
#include "OnvifService.h"

#include "Log.h"
#include "onvif/SoapXml.h"

#include <httplib.h>

#include <QDateTime>
#include <QMap>
#include <QString>

#include <cmath>
#include <mutex>
#include <thread>

namespace camsim {

namespace {

using onvif::Element;

// The limit itself still passes: 300 seconds off in either direction is accepted, 301 is refused.
constexpr qint64 kClockTolerance = 300; // seconds a request's time may be off the camera's clock

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The spelling for ONVIF messages, which differs from the readable one of codecName(): H264
// against H.264, JPEG against MJPEG.
QString EncodingOf(VideoCodec codec) {
    switch (codec) {
    case VideoCodec::H264:
        return QStringLiteral("H264");
    case VideoCodec::Hevc:
        return QStringLiteral("H265");
    case VideoCodec::Mjpeg:
        break;
    }
    return QStringLiteral("JPEG");
}

struct Answer {
    int status = 200;
    QByteArray body;
};

Answer Fault(const QString& code, const QString& subcode, const QString& reason, int status = 400) {
    return {status, onvif::FaultEnvelope(code, subcode, reason)};
}

// Wraps the content in the one response element named here. The callback must close every element
// it opens, because the writeEndElement() after it closes whatever is innermost at that point.
// Without a callback the element stays empty, which is the whole answer to commands such as Stop.
Answer Reply(const QString& ns, const QString& name, const std::function<void(QXmlStreamWriter&)>& content = {}) {
    return {200, onvif::ReplyEnvelope([&](QXmlStreamWriter& writer) {
                writer.writeStartElement(ns, name);
                if (content) {
                    content(writer);
                }
                writer.writeEndElement();
            })};
}

} // namespace

// The state the server's threads work on. It lives on the heap behind OnvifService, so the
// reference captured by the request handler and the server thread stays valid until the destructor
// has joined that thread.
struct OnvifService::Impl {
    OnvifServiceOptions options;
    OnvifCameraView camera;
    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::mutex mutex; // preset names
    QMap<int, QString> presetNames;

    // The emulated clock is real UTC shifted by clockOffset. Both the reported time and the login
    // check use it: with an offset of 3600 seconds, a client that signs with its own unshifted
    // time is refused.
    QDateTime cameraNow() const { return QDateTime::currentDateTimeUtc().addSecs(options.clockOffset.count()); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/onvif/").arg(port); }

    // Checks the WS-Security UsernameToken in the SOAP header. With no password configured every
    // request passes and the user name is not looked at. Otherwise a missing token, a password not
    // sent as a digest, an unreadable time, a wrong user or a time too far off refuses the request
    // before the digest is compared.
    bool authorised(const Element& envelope) const {
        if (options.password.empty()) {
            return true;
        }
        const Element* header = envelope.child(QStringLiteral("Header"), onvif::kSoapNs);
        const Element* token = header ? header->find(QStringLiteral("UsernameToken"), onvif::kWsseNs) : nullptr;
        if (!token) {
            return false;
        }
        const Element* password = token->child(QStringLiteral("Password"), onvif::kWsseNs);
        const QString created = token->textOf(QStringLiteral("Created"));
        const QByteArray nonce = QByteArray::fromBase64(token->textOf(QStringLiteral("Nonce")).toLatin1());
        const QDateTime when = QDateTime::fromString(created, Qt::ISODate);
        if (!password || password->attribute(QStringLiteral("Type")) != onvif::kDigestType || !when.isValid() ||
            token->textOf(QStringLiteral("Username")) != Q(options.user)) {
            return false;
        }
        // A digest made with another clock is a replayed or a wrongly made one.
        if (std::llabs(when.secsTo(cameraNow())) > kClockTolerance) {
            return false;
        }
        // The digest covers the creation time as the characters the client sent, so the original
        // text goes in, not the parsed time; the nonce goes in as decoded bytes.
        return onvif::PasswordDigest(nonce, created, Q(options.password)) == password->text.toLatin1();
    }

    // Answers one SOAP request. The URL path plays no part: the service addresses given out by
    // capabilities() all lead here. body and action refer into the envelope, which has to live
    // until the answer is built.
    Answer handle(const std::string& request) {
        QString parseError;
        const std::unique_ptr<Element> envelope = onvif::Parse(QByteArray::fromStdString(request), &parseError);
        const Element* body = envelope ? onvif::BodyOf(*envelope) : nullptr;
        if (!body) {
            return Fault(QStringLiteral("Sender"), QStringLiteral("WellFormed"), QStringLiteral("not a SOAP request"));
        }
        const QString& action = body->name;
        // Answered before the credentials are checked: a client needs the camera's time to make a
        // digest that authorised() accepts, so asking for one here would lock out clients whose
        // clock is more than 300 seconds off.
        if (action == QLatin1String("GetSystemDateAndTime")) {
            return systemDateAndTime();
        }
        if (!authorised(*envelope)) {
            logInfo("ONVIF %s: %s refused, not authorised", camera.name.c_str(), qPrintable(action));
            return Fault(QStringLiteral("Sender"), QStringLiteral("NotAuthorized"),
                         QStringLiteral("Sender not authorized"));
        }
        if (action == QLatin1String("GetCapabilities")) {
            return capabilities();
        }
        if (action == QLatin1String("GetProfiles")) {
            return profiles();
        }
        if (action == QLatin1String("GetStreamUri")) {
            return streamUri(*body);
        }
        // Without a pan/tilt head these actions fall through to the fault at the end, in step with
        // capabilities() and writeProfile(), which then leave out PTZ as well.
        if (camera.panTilt) {
            if (action == QLatin1String("ContinuousMove")) {
                return continuousMove(*body);
            }
            if (action == QLatin1String("Stop")) {
                SMsgAVIoctrlPtzCmd command{};
                command.control = PTZ_STOP;
                camera.ptz(command);
                return Reply(onvif::kPtzNs, QStringLiteral("StopResponse"));
            }
            if (action == QLatin1String("GetPresets")) {
                return presets();
            }
            if (action == QLatin1String("GotoPreset")) {
                return gotoPreset(*body);
            }
            if (action == QLatin1String("SetPreset")) {
                return setPreset(*body);
            }
        }
        // The camera answers only the calls the client makes; anything else is the standard
        // "action not supported" fault, as a camera without that optional service answers.
        return Fault(QStringLiteral("Receiver"), QStringLiteral("ActionNotSupported"),
                     QStringLiteral("The camera does not offer this action"));
    }

    Answer systemDateAndTime() const {
        // Read once, so that time and date belong to the same instant; separate readings around
        // midnight could pair 23:59:59 with the next day's date.
        const QDateTime now = cameraNow();
        return Reply(onvif::kDeviceNs, QStringLiteral("GetSystemDateAndTimeResponse"), [&](QXmlStreamWriter& writer) {
            writer.writeStartElement(onvif::kDeviceNs, QStringLiteral("SystemDateAndTime"));
            writer.writeTextElement(onvif::kSchemaNs, QStringLiteral("DateTimeType"), QStringLiteral("Manual"));
            writer.writeTextElement(onvif::kSchemaNs, QStringLiteral("DaylightSavings"), QStringLiteral("false"));
            writer.writeStartElement(onvif::kSchemaNs, QStringLiteral("UTCDateTime"));
            writer.writeStartElement(onvif::kSchemaNs, QStringLiteral("Time"));
            writer.writeTextElement(onvif::kSchemaNs, QStringLiteral("Hour"), QString::number(now.time().hour()));
            writer.writeTextElement(onvif::kSchemaNs, QStringLiteral("Minute"), QString::number(now.time().minute()));
            writer.writeTextElement(onvif::kSchemaNs, QStringLiteral("Second"), QString::number(now.time().second()));
            writer.writeEndElement();
            writer.writeStartElement(onvif::kSchemaNs, QStringLiteral("Date"));
            writer.writeTextElement(onvif::kSchemaNs, QStringLiteral("Year"), QString::number(now.date().year()));
            writer.writeTextElement(onvif::kSchemaNs, QStringLiteral("Month"), QString::number(now.date().month()));
            writer.writeTextElement(onvif::kSchemaNs, QStringLiteral("Day"), QString::number(now.date().day()));
            writer.writeEndElement();
            writer.writeEndElement();
            writer.writeEndElement();
        });
    }

    Answer capabilities() const {
        return Reply(onvif::kDeviceNs, QStringLiteral("GetCapabilitiesResponse"), [&](QXmlStreamWriter& writer) {
            writer.writeStartElement(onvif::kDeviceNs, QStringLiteral("Capabilities"));
            writer.writeStartElement(onvif::kSchemaNs, QStringLiteral("Device"));
            writer.writeTextElement(onvif::kSchemaNs, QStringLiteral("XAddr"), base() + QStringLiteral("device_service"));
            writer.writeEndElement();
            writer.writeStartElement(onvif::kSchemaNs, QStringLiteral("Media"));
            writer.writeTextElement(onvif::kSchemaNs, QStringLiteral("XAddr"), base() + QStringLiteral("media_service"));
            writer.writeEndElement();
            if (camera.panTilt) {
                writer.writeStartElement(onvif::kSchemaNs, QStringLiteral("PTZ"));
                writer.writeTextElement(onvif::kSchemaNs, QStringLiteral("XAddr"), base() + QStringLiteral("ptz_service"));
                writer.writeEndElement();
            }
            writer.writeEndElement();
        });
    }

    // Writes one entry of the profile list. The token is what the client sends back to
    // streamUri(), so the tokens passed in by profiles() must be the ones accepted there. The
    // encoder's token is derived from it, main giving main_encoder. The fixed attribute tells
    // clients that the profile cannot be deleted.
    void writeProfile(QXmlStreamWriter& writer, const QString& token, const QString& name,
                      const VideoFormat& format) const {
        writer.writeStartElement(onvif::kMediaNs, QStringLiteral("Profiles"));
        writer.writeAttribute(QStringLiteral("token"), token);
        writer.writeAttribute(QStringLiteral("fixed"), QStringLiteral("true"));
        writer.writeTextElement(onvif::kSchemaNs, QStringLiteral("Name"), name);
        writer.writeStartElement(onvif::kSchemaNs, QStringLiteral("VideoEncoderConfiguration"));
        writer.writeAttribute(QStringLiteral("token"), token + QStringLiteral("_encoder"));
        writer.writeTextElement(onvif::kSchemaNs, QStringLiteral("Name"), name);
        writer.writeTextElement(onvif::kSchemaNs, QStringLiteral("Encoding"), EncodingOf(format.codec));
        writer.writeStartElement(onvif::kSchemaNs, QStringLiteral("Resolution"));
        writer.writeTextElement(onvif::kSchemaNs, QStringLiteral("Width"), QString::number(format.width));
        writer.writeTextElement(onvif::kSchemaNs, QStringLiteral("Height"), QString::number(format.height));
        writer.writeEndElement();
        writer.writeEndElement();
        if (camera.panTilt) {
            writer.writeStartElement(onvif::kSchemaNs, QStringLiteral("PTZConfiguration"));
            writer.writeAttribute(QStringLiteral("token"), QStringLiteral("ptz"));
            writer.writeTextElement(onvif::kSchemaNs, QStringLiteral("Name"), QStringLiteral("Pan/tilt head"));
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }

    Answer profiles() const {
        return Reply(onvif::kMediaNs, QStringLiteral("GetProfilesResponse"), [&](QXmlStreamWriter& writer) {
            writeProfile(writer, QStringLiteral("main"), QStringLiteral("Main stream"), camera.mainFormat);
            writeProfile(writer, QStringLiteral("sub"), QStringLiteral("Sub stream"), camera.subFormat);
        });
    }

    Answer streamUri(const Element& body) const {
        const QString profile = body.textOf(QStringLiteral("ProfileToken"));
        if (profile != QLatin1String("main") && profile != QLatin1String("sub")) {
            return Fault(QStringLiteral("Sender"), QStringLiteral("NoProfile"), QStringLiteral("no such profile"));
        }
        const QString uri = Q(profile == QLatin1String("main") ? camera.mainUri : camera.subUri);
        return Reply(onvif::kMediaNs, QStringLiteral("GetStreamUriResponse"), [&](QXmlStreamWriter& writer) {
            writer.writeStartElement(onvif::kMediaNs, QStringLiteral("MediaUri"));
            writer.writeTextElement(onvif::kSchemaNs, QStringLiteral("Uri"), uri);
            // Together the two false flags and the zero duration say that the address stays valid
            // without a time limit.
            writer.writeTextElement(onvif::kSchemaNs, QStringLiteral("InvalidAfterConnect"), QStringLiteral("false"));
            writer.writeTextElement(onvif::kSchemaNs, QStringLiteral("InvalidAfterReboot"), QStringLiteral("false"));
            writer.writeTextElement(onvif::kSchemaNs, QStringLiteral("Timeout"), QStringLiteral("PT0S"));
            writer.writeEndElement();
        });
    }

    // Turns the requested velocity into one direction and a speed from 1 to 100. x = -0.5, y = 0.2
    // turns left at 50; x = 0.3, y = -0.3 is a tie, which the horizontal axis wins, so it turns
    // right at 30. A request without PanTilt counts as zero on both axes and stops the head.
    Answer continuousMove(const Element& body) const {
        const Element* panTilt = body.find(QStringLiteral("PanTilt"));
        const double x = panTilt ? panTilt->attribute(QStringLiteral("x")).toDouble() : 0;
        const double y = panTilt ? panTilt->attribute(QStringLiteral("y")).toDouble() : 0;
        // The head turns about one axis at a time: the stronger one wins.
        SMsgAVIoctrlPtzCmd command{};
        const double strongest = std::max(std::fabs(x), std::fabs(y));
        if (strongest == 0) {
            command.control = PTZ_STOP;
        } else if (std::fabs(x) >= std::fabs(y)) {
            command.control = x > 0 ? PTZ_RIGHT : PTZ_LEFT;
        } else {
            command.control = y > 0 ? PTZ_UP : PTZ_DOWN;
        }
        // Values beyond 1 count as 1. The lower limit keeps a slight push from giving speed 0:
        // 0.004 rounds to 0 and is raised to 1. A stop carries speed 1 too, as strongest is 0
        // there.
        command.speed = static_cast<std::uint8_t>(std::clamp(std::lround(std::min(strongest, 1.0) * 100), 1L, 100L));
        camera.ptz(command);
        return Reply(onvif::kPtzNs, QStringLiteral("ContinuousMoveResponse"));
    }

    Answer presets() {
        // Fetched before locking, so the camera's callback does not run while the mutex is held;
        // the lock then covers the name lookups while the reply is built.
        const std::vector<int> stored = camera.presets();
        std::lock_guard lock(mutex);
        return Reply(onvif::kPtzNs, QStringLiteral("GetPresetsResponse"), [&](QXmlStreamWriter& writer) {
            for (int index : stored) {
                writer.writeStartElement(onvif::kPtzNs, QStringLiteral("Preset"));
                writer.writeAttribute(QStringLiteral("token"), QString::number(index));
                writer.writeTextElement(onvif::kSchemaNs, QStringLiteral("Name"),
                                        presetNames.value(index, QStringLiteral("Preset %1").arg(index)));
                writer.writeEndElement();
            }
        });
    }

    Answer gotoPreset(const Element& body) const {
        bool number = false;
        const int index = body.textOf(QStringLiteral("PresetToken")).toInt(&number);
        const std::vector<int> stored = camera.presets();
        // toInt() yields 0 for text that is no number, so the flag is tested as well: otherwise
        // such a token could pass for a preset 0.
        if (!number || std::find(stored.begin(), stored.end(), index) == stored.end()) {
            return Fault(QStringLiteral("Sender"), QStringLiteral("NoToken"), QStringLiteral("no such preset"));
        }
        SMsgAVIoctrlPtzCmd command{};
        command.control = PTZ_GOTO_POINT;
        command.point = static_cast<std::uint8_t>(index);
        camera.ptz(command);
        return Reply(onvif::kPtzNs, QStringLiteral("GotoPresetResponse"));
    }

    // Stores a preset under the given token or, when the token is missing or not a number, under
    // the lowest free one: with 1, 2 and 4 stored that is 3. A token already in use is not refused
    // but set again, and its name is replaced.
    Answer setPreset(const Element& body) {
        const std::vector<int> stored = camera.presets();
        bool number = false;
        int index = body.textOf(QStringLiteral("PresetToken")).toInt(&number);
        if (!number) {
            index = 1;
            while (std::find(stored.begin(), stored.end(), index) != stored.end()) {
                ++index;
            }
        }
        // The command carries the number in one byte, so 256 would wrap to 0. The search above
        // arrives at 256 when 1 to 255 are all taken; a token such as 0 or 300 from the client
        // ends in the same fault.
        if (index < 1 || index > 255) {
            return Fault(QStringLiteral("Receiver"), QStringLiteral("TooManyPresets"), QStringLiteral("no room"));
        }
        SMsgAVIoctrlPtzCmd command{};
        command.control = PTZ_SET_POINT;
        command.point = static_cast<std::uint8_t>(index);
        camera.ptz(command);
        {
            std::lock_guard lock(mutex);
            presetNames[index] = body.textOf(QStringLiteral("PresetName"));
        }
        return Reply(onvif::kPtzNs, QStringLiteral("SetPresetResponse"), [&](QXmlStreamWriter& writer) {
            writer.writeTextElement(onvif::kPtzNs, QStringLiteral("PresetToken"), QString::number(index));
        });
    }
};

OnvifService::OnvifService() : m_impl(std::make_unique<Impl>()) {}

// Returns the running service, or null with error set. The port is bound here rather than in the
// thread, so that a port in use is reported to the caller and impl.port is known before the first
// request makes base() read it.
std::unique_ptr<OnvifService> OnvifService::start(const OnvifServiceOptions& options, OnvifCameraView camera,
                                                  std::string* error) {
    std::unique_ptr<OnvifService> service(new OnvifService());
    Impl& impl = *service->m_impl;
    impl.options = options;
    impl.camera = std::move(camera);
    impl.server.Post(R"(/onvif/.*)", [&impl](const httplib::Request& request, httplib::Response& response) {
        const Answer answer = impl.handle(request.body);
        response.status = answer.status;
        response.set_content(answer.body.toStdString(), "application/soap+xml; charset=utf-8");
    });
    impl.server.set_payload_max_length(256 * 1024);
    // Loopback only: the emulator is for tests and demos on this machine.
    impl.port = options.port == 0 ? impl.server.bind_to_any_port("127.0.0.1")
                                  : (impl.server.bind_to_port("127.0.0.1", options.port) ? options.port : -1);
    // Both ways of binding give -1 on failure. Returning here destroys a service whose thread was
    // never started, which the destructor allows for with joinable().
    if (impl.port <= 0) {
        *error = "cannot listen for ONVIF on 127.0.0.1:" + std::to_string(options.port);
        return nullptr;
    }
    impl.thread = std::thread([&impl] { impl.server.listen_after_bind(); });
    // The server takes a stop only once its loop runs; a service destroyed at once must not
    // leave that loop running for ever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!impl.server.is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return service;
}

// The order matters: stop() makes the listening call return, and only then can join() finish. The
// join has to come before m_impl is released, as the server thread still uses it, and destroying a
// std::thread that is still joinable ends the program.
OnvifService::~OnvifService() {
    m_impl->server.stop();
    if (m_impl->thread.joinable()) {
        m_impl->thread.join();
    }
}

// The port really bound, which for options.port 0 is the one the system picked.
std::uint16_t OnvifService::port() const {
    return static_cast<std::uint16_t>(m_impl->port);
}

std::string OnvifService::address() const {
    return "127.0.0.1:" + std::to_string(port());
}

} // namespace camsim
