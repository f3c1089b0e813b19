/*
 * Builds the body of each ONVIF request and turns the answers into plain structs, holding no state
 * of its own. Every request passes through Request, which wraps one operation element in a SOAP
 * envelope, signed when credentials are given. Every parser starts with BodyNamed, so an answer to
 * a different operation reads like an empty one: an empty list, string or struct, or nullopt for
 * the clock. The caller supplies the time stamp, which should be the camera's time.
 */
#include "OnvifMessages.h"

#include <algorithm>

namespace onvif {

namespace {

// Writes the operation element and lets content fill in its children. Content must close every
// element it opens, or the end tag written here would close the wrong one. Capturing by reference
// works because Envelope runs the lambda before it returns.
QByteArray Request(const Credentials& credentials, const QDateTime& now, const QString& ns, const QString& name,
                   const std::function<void(QXmlStreamWriter&)>& content = {}) {
    return Envelope(credentials, now, [&](QXmlStreamWriter& writer) {
        writer.writeStartElement(ns, name);
        // Calling an empty std::function would throw; operations without parameters leave content
        // out.
        if (content)
            content(writer);
        writer.writeEndElement();
    });
}

// The token element belongs to the namespace of the service being called, so the caller passes
// media or PTZ.
void WriteProfileToken(QXmlStreamWriter& writer, const QString& ns, const QString& profile) {
    writer.writeTextElement(ns, QStringLiteral("ProfileToken"), profile);
}

// Compares the local name only, not the namespace. The result points into the envelope's tree and
// is valid only as long as that tree.
const Element* BodyNamed(const Element& envelope, const QString& name) {
    const Element* body = BodyOf(envelope);
    return body && body->name == name ? body : nullptr;
}

// A missing element and text that is no number both give 0. For a month or day that is an invalid
// value, which the date check in ParseSystemDateAndTime then rejects.
int Number(const Element* element) {
    return element ? element->text.toInt() : 0;
}

} // namespace

QByteArray GetSystemDateAndTimeRequest() {
    // Empty credentials leave out the security header, and with it the time stamp, so the null
    // QDateTime is never read.
    return Request(Credentials{}, QDateTime(), kDeviceNs, QStringLiteral("GetSystemDateAndTime"));
}

std::optional<QDateTime> ParseSystemDateAndTime(const Element& envelope) {
    const Element* body = BodyNamed(envelope, QStringLiteral("GetSystemDateAndTimeResponse"));
    // Searched at any depth, since the element sits inside a wrapper below the response. The local
    // time a camera may send beside it has another name and is not picked up.
    const Element* utc = body ? body->find(QStringLiteral("UTCDateTime")) : nullptr;
    if (!utc)
        return std::nullopt;
    const Element* date = utc->child(QStringLiteral("Date"));
    const Element* time = utc->child(QStringLiteral("Time"));
    if (!date || !time)
        return std::nullopt;
    const QDate day(Number(date->child(QStringLiteral("Year"))), Number(date->child(QStringLiteral("Month"))),
                    Number(date->child(QStringLiteral("Day"))));
    const QTime clock(Number(time->child(QStringLiteral("Hour"))), Number(time->child(QStringLiteral("Minute"))),
                      Number(time->child(QStringLiteral("Second"))));
    if (!day.isValid() || !clock.isValid())
        return std::nullopt;
    // Marking the value as UTC matters for the clock offset. Read as local time on a machine at
    // UTC+2, 10:00 would mean 08:00 UTC and the offset would be 7200 s too low.
    return QDateTime(day, clock, Qt::UTC);
}

QByteArray GetCapabilitiesRequest(const Credentials& credentials, const QDateTime& cameraNow) {
    return Request(credentials, cameraNow, kDeviceNs, QStringLiteral("GetCapabilities"), [](QXmlStreamWriter& writer) {
        // One request for all categories brings the media and PTZ addresses in a single answer.
        writer.writeTextElement(kDeviceNs, QStringLiteral("Category"), QStringLiteral("All"));
    });
}

Services ParseCapabilities(const Element& envelope) {
    Services services;
    const Element* body = BodyNamed(envelope, QStringLiteral("GetCapabilitiesResponse"));
    const Element* capabilities = body ? body->find(QStringLiteral("Capabilities")) : nullptr;
    if (!capabilities)
        return services;
    // Only direct children of Capabilities are considered, and the address is then read below that
    // section, because the sections of other services carry an XAddr too.
    if (const Element* media = capabilities->child(QStringLiteral("Media")))
        services.media = media->textOf(QStringLiteral("XAddr"));
    if (const Element* ptz = capabilities->child(QStringLiteral("PTZ")))
        services.ptz = ptz->textOf(QStringLiteral("XAddr"));
    return services;
}

QByteArray GetProfilesRequest(const Credentials& credentials, const QDateTime& cameraNow) {
    return Request(credentials, cameraNow, kMediaNs, QStringLiteral("GetProfiles"));
}

// Keeps the camera's order, which FetchStreamUri relies on when it addresses profiles by index.
// Details the camera leaves out stay at their defaults: empty text and a size of 0 by 0.
QList<Profile> ParseProfiles(const Element& envelope) {
    QList<Profile> profiles;
    const Element* body = BodyNamed(envelope, QStringLiteral("GetProfilesResponse"));
    if (!body)
        return profiles;
    for (const Element* element : body->children_named(QStringLiteral("Profiles"))) {
        Profile profile;
        profile.token = element->attribute(QStringLiteral("token"));
        // Stream and PTZ requests name a profile by its token, so one without a token could not be
        // used.
        if (profile.token.isEmpty())
            continue;
        if (const Element* name = element->child(QStringLiteral("Name")))
            profile.name = name->text;
        if (const Element* video = element->child(QStringLiteral("VideoEncoderConfiguration"))) {
            profile.encoding = video->child(QStringLiteral("Encoding")) ? video->child(QStringLiteral("Encoding"))->text
                                                                         : QString();
            if (const Element* resolution = video->child(QStringLiteral("Resolution"))) {
                profile.width = Number(resolution->child(QStringLiteral("Width")));
                profile.height = Number(resolution->child(QStringLiteral("Height")));
            }
        }
        // The mere presence of the configuration counts; its contents are not read.
        profile.ptz = element->child(QStringLiteral("PTZConfiguration")) != nullptr;
        profiles.push_back(profile);
    }
    return profiles;
}

QByteArray GetStreamUriRequest(const Credentials& credentials, const QDateTime& cameraNow, const QString& profile) {
    return Request(credentials, cameraNow, kMediaNs, QStringLiteral("GetStreamUri"), [&](QXmlStreamWriter& writer) {
        // StreamSetup is in the media namespace but its contents are in the shared schema
        // namespace. Both end tags come before the profile token, which must be a sibling of
        // StreamSetup and not its child.
        writer.writeStartElement(kMediaNs, QStringLiteral("StreamSetup"));
        writer.writeTextElement(kSchemaNs, QStringLiteral("Stream"), QStringLiteral("RTP-Unicast"));
        writer.writeStartElement(kSchemaNs, QStringLiteral("Transport"));
        writer.writeTextElement(kSchemaNs, QStringLiteral("Protocol"), QStringLiteral("RTSP"));
        writer.writeEndElement();
        writer.writeEndElement();
        WriteProfileToken(writer, kMediaNs, profile);
    });
}

QString ParseStreamUri(const Element& envelope) {
    const Element* body = BodyNamed(envelope, QStringLiteral("GetStreamUriResponse"));
    // Finds the address at any depth, so the wrapper around it need not be named. Without one the
    // result is empty, and the profile ends up without a stream address.
    return body ? body->textOf(QStringLiteral("Uri")) : QString();
}

// No duration is sent, so the movement is ended by Stop or by the camera's own limit.
QByteArray ContinuousMoveRequest(const Credentials& credentials, const QDateTime& cameraNow, const QString& profile,
                                 double pan, double tilt) {
    return Request(credentials, cameraNow, kPtzNs, QStringLiteral("ContinuousMove"), [&](QXmlStreamWriter& writer) {
        WriteProfileToken(writer, kPtzNs, profile);
        writer.writeStartElement(kPtzNs, QStringLiteral("Velocity"));
        // An empty element takes the attributes written right after it and needs no end tag; the
        // writeEndElement below closes Velocity.
        writer.writeEmptyElement(kSchemaNs, QStringLiteral("PanTilt"));
        // A pan of 1.5 is sent as 1 and -0.25 stays as it is. QString::number writes a decimal
        // point whatever the system locale.
        writer.writeAttribute(QStringLiteral("x"), QString::number(std::clamp(pan, -1.0, 1.0)));
        writer.writeAttribute(QStringLiteral("y"), QString::number(std::clamp(tilt, -1.0, 1.0)));
        writer.writeEndElement();
    });
}

QByteArray StopRequest(const Credentials& credentials, const QDateTime& cameraNow, const QString& profile) {
    return Request(credentials, cameraNow, kPtzNs, QStringLiteral("Stop"), [&](QXmlStreamWriter& writer) {
        WriteProfileToken(writer, kPtzNs, profile);
        // Asks for both kinds of movement to end, though ContinuousMove here starts only pan and
        // tilt.
        writer.writeTextElement(kPtzNs, QStringLiteral("PanTilt"), QStringLiteral("true"));
        writer.writeTextElement(kPtzNs, QStringLiteral("Zoom"), QStringLiteral("true"));
    });
}

QByteArray GetPresetsRequest(const Credentials& credentials, const QDateTime& cameraNow, const QString& profile) {
    return Request(credentials, cameraNow, kPtzNs, QStringLiteral("GetPresets"),
                   [&](QXmlStreamWriter& writer) { WriteProfileToken(writer, kPtzNs, profile); });
}

// A preset without a token is dropped, as GotoPreset could not address it; one without a name is
// kept with an empty name.
QList<Preset> ParsePresets(const Element& envelope) {
    QList<Preset> presets;
    const Element* body = BodyNamed(envelope, QStringLiteral("GetPresetsResponse"));
    if (!body)
        return presets;
    for (const Element* element : body->children_named(QStringLiteral("Preset"))) {
        Preset preset;
        preset.token = element->attribute(QStringLiteral("token"));
        if (const Element* name = element->child(QStringLiteral("Name")))
            preset.name = name->text;
        if (!preset.token.isEmpty())
            presets.push_back(preset);
    }
    return presets;
}

QByteArray GotoPresetRequest(const Credentials& credentials, const QDateTime& cameraNow, const QString& profile,
                             const QString& preset) {
    return Request(credentials, cameraNow, kPtzNs, QStringLiteral("GotoPreset"), [&](QXmlStreamWriter& writer) {
        WriteProfileToken(writer, kPtzNs, profile);
        // The preset is chosen by its token, as listed by ParsePresets or returned by
        // ParseSetPreset, not by its name.
        writer.writeTextElement(kPtzNs, QStringLiteral("PresetToken"), preset);
    });
}

// Only a name is sent and no preset token, which asks the camera for a new preset instead of
// overwriting an existing one. The token it assigns comes back through ParseSetPreset.
QByteArray SetPresetRequest(const Credentials& credentials, const QDateTime& cameraNow, const QString& profile,
                            const QString& name) {
    return Request(credentials, cameraNow, kPtzNs, QStringLiteral("SetPreset"), [&](QXmlStreamWriter& writer) {
        WriteProfileToken(writer, kPtzNs, profile);
        writer.writeTextElement(kPtzNs, QStringLiteral("PresetName"), name);
    });
}

QString ParseSetPreset(const Element& envelope) {
    const Element* body = BodyNamed(envelope, QStringLiteral("SetPresetResponse"));
    return body ? body->textOf(QStringLiteral("PresetToken")) : QString();
}

} // namespace onvif
