#pragma once

// The SOAP of ONVIF cameras, written with QXmlStreamWriter and read with QXmlStreamReader into a
// small element tree, shared by the program's ONVIF client and the emulator's ONVIF service.
// Namespaces are matched by URI, never by the prefix a peer chose.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QXmlStreamWriter>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace onvif {

inline const QString kSoapNs = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");
inline const QString kWsseNs =
    QStringLiteral("http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd");
inline const QString kWsuNs =
    QStringLiteral("http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd");
inline const QString kDigestType = QStringLiteral(
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#PasswordDigest");
inline const QString kBase64Encoding = QStringLiteral(
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-soap-message-security-1.0#Base64Binary");
inline const QString kDeviceNs = QStringLiteral("http://www.onvif.org/ver10/device/wsdl");
inline const QString kMediaNs = QStringLiteral("http://www.onvif.org/ver10/media/wsdl");
inline const QString kPtzNs = QStringLiteral("http://www.onvif.org/ver20/ptz/wsdl");
inline const QString kSchemaNs = QStringLiteral("http://www.onvif.org/ver10/schema");
inline const QString kErrorNs = QStringLiteral("http://www.onvif.org/ver10/error");

// One element of a parsed document.
struct Element {
    QString ns;
    QString name; // local name
    QList<QPair<QString, QString>> attributes; // local name, value
    QString text; // the element's own text, trimmed
    std::vector<std::unique_ptr<Element>> children;

    // The first child (depth 1) with this local name (and namespace, when given); null if none.
    const Element* child(const QString& localName, const QString& nameSpace = QString()) const;
    // The first element below (any depth, document order) with this local name.
    const Element* find(const QString& localName, const QString& nameSpace = QString()) const;
    QList<const Element*> children_named(const QString& localName) const;
    QString attribute(const QString& localName) const;
    // The text of the first descendant with this name; empty when none.
    QString textOf(const QString& localName) const;
};

// Null (with the reader's message in *error) for a document that is not well-formed.
std::unique_ptr<Element> Parse(const QByteArray& document, QString* error = nullptr);
// The first element of the envelope's Body, or null.
const Element* BodyOf(const Element& envelope);

struct Credentials {
    QString user;
    QString password;
    bool empty() const { return user.isEmpty(); }
};

// Base64(SHA-1(nonce + created + password)): the UsernameToken's password digest.
QByteArray PasswordDigest(const QByteArray& nonce, const QString& created, const QString& password);
// The camera's idea of now: this machine's UTC time plus the offset learnt from the camera.
QString CreatedTime(const QDateTime& utc);

// A request envelope. With credentials it carries a UsernameToken: a fresh 16-byte nonce (or
// `nonce`) and the created time `now` (UTC; the camera's clock, see CreatedTime).
QByteArray Envelope(const Credentials& credentials, const QDateTime& now,
                    const std::function<void(QXmlStreamWriter&)>& body, QByteArray nonce = QByteArray());
// A reply envelope around the body.
QByteArray ReplyEnvelope(const std::function<void(QXmlStreamWriter&)>& body);
// A SOAP 1.2 fault: code "Sender" or "Receiver", an ONVIF subcode ("NotAuthorized", ...).
QByteArray FaultEnvelope(const QString& code, const QString& subcode, const QString& reason);

struct Fault {
    QString code;
    QString subcode; // local name, e.g. "NotAuthorized"
    QString reason;
};
// The fault of a reply, if it is one.
std::optional<Fault> FaultOf(const Element& envelope);

} // namespace onvif
