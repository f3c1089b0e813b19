/*
 * Writes SOAP 1.2 envelopes and reads them back into a tree of elements. On the way out, Envelope
 * adds the login header when there is a user and lets a callback write the body; replies and
 * faults are the same envelope without a login. On the way in, Parse builds the tree, BodyOf finds
 * the payload and FaultOf recognises an error. Each element owns its children, so the pointers
 * that the lookups return are valid only while the root lives.
 */
#include "SoapXml.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QXmlStreamReader>

namespace onvif {

namespace {

// An empty nameSpace matches any namespace, which is what lookups get when they pass only a local
// name.
bool Matches(const Element& element, const QString& localName, const QString& nameSpace) {
    return element.name == localName && (nameSpace.isEmpty() || element.ns == nameSpace);
}

// Elements are written by URI and the writer finds the prefix from these declarations. The "s"
// prefix must keep its name, since FaultEnvelope also writes it inside text, where the writer
// cannot replace it.
void WriteNamespaces(QXmlStreamWriter& writer) {
    writer.writeNamespace(kSoapNs, QStringLiteral("s"));
    writer.writeNamespace(kDeviceNs, QStringLiteral("tds"));
    writer.writeNamespace(kMediaNs, QStringLiteral("trt"));
    writer.writeNamespace(kPtzNs, QStringLiteral("tptz"));
    writer.writeNamespace(kSchemaNs, QStringLiteral("tt"));
}

} // namespace

const Element* Element::child(const QString& localName, const QString& nameSpace) const {
    for (const auto& element : children) {
        if (Matches(*element, localName, nameSpace))
            return element.get();
    }
    return nullptr;
}

// Goes depth first, so everything below one child is searched before its next sibling: a match
// nested in the first child wins over a direct second child. The element itself is not tested.
const Element* Element::find(const QString& localName, const QString& nameSpace) const {
    for (const auto& element : children) {
        if (Matches(*element, localName, nameSpace))
            return element.get();
        if (const Element* below = element->find(localName, nameSpace))
            return below;
    }
    return nullptr;
}

QList<const Element*> Element::children_named(const QString& localName) const {
    QList<const Element*> found;
    for (const auto& element : children) {
        if (element->name == localName)
            found.push_back(element.get());
    }
    return found;
}

// Parse stored the names without prefix, so the first of two attributes that differ only in
// namespace is returned.
QString Element::attribute(const QString& localName) const {
    for (const auto& [name, value] : attributes) {
        if (name == localName)
            return value;
    }
    return QString();
}

// An element that is present but empty cannot be told from one that is absent; use find() where
// that matters.
QString Element::textOf(const QString& localName) const {
    const Element* element = find(localName);
    return element ? element->text : QString();
}

// Keeps a stack of the elements not yet closed, whose top receives text and children. The stack
// holds plain pointers while root owns the whole tree. *error is written only on failure.
std::unique_ptr<Element> Parse(const QByteArray& document, QString* error) {
    QXmlStreamReader reader(document);
    std::unique_ptr<Element> root;
    std::vector<Element*> open;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            auto element = std::make_unique<Element>();
            element->ns = reader.namespaceUri().toString();
            element->name = reader.name().toString();
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                element->attributes.push_back({attribute.name().toString(), attribute.value().toString()});
            // Taken before the unique_ptr is moved away. The element itself stays where it is, so
            // the pointer remains good even when the children vector grows.
            Element* raw = element.get();
            if (open.empty()) {
                root = std::move(element);
            } else {
                open.back()->children.push_back(std::move(element));
            }
            open.push_back(raw);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.empty()) {
                // Trimmed only at the end tag, because text may arrive in several pieces. Trimming
                // "left " and "right" one by one would lose the space between them.
                open.back()->text = open.back()->text.trimmed();
                open.pop_back();
            }
            break;
        case QXmlStreamReader::Characters:
            if (!open.empty())
                open.back()->text += reader.text();
            break;
        case QXmlStreamReader::DTD:
            // No document type from a peer: it could only be used to expand entities.
            if (error)
                *error = QStringLiteral("document type declarations are refused");
            return nullptr;
        default:
            break;
        }
    }
    // A document that breaks off halfway already has a root, so the reader's error must be checked
    // as well; a partial tree is never returned.
    if (reader.hasError() || !root) {
        if (error)
            *error = reader.hasError() ? reader.errorString() : QStringLiteral("empty document");
        return nullptr;
    }
    return root;
}

const Element* BodyOf(const Element& envelope) {
    // An envelope in another namespace, such as that of SOAP 1.1, is not accepted and gives null,
    // as does an empty Body.
    if (!Matches(envelope, QStringLiteral("Envelope"), kSoapNs))
        return nullptr;
    const Element* body = envelope.child(QStringLiteral("Body"), kSoapNs);
    return body && !body->children.empty() ? body->children.front().get() : nullptr;
}

QByteArray PasswordDigest(const QByteArray& nonce, const QString& created, const QString& password) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The raw nonce bytes are hashed, not the Base64 text that goes into the message. The order of
    // nonce, time and password is fixed by the digest's definition.
    hash.addData(nonce);
    hash.addData(created.toUtf8());
    hash.addData(password.toUtf8());
    return hash.result().toBase64();
}

QString CreatedTime(const QDateTime& utc) {
    // The Z is plain text in the format, so the time has to be converted first: 12:00:00 at +02:00
    // becomes 10:00:00Z.
    return utc.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

QByteArray Envelope(const Credentials& credentials, const QDateTime& now,
                    const std::function<void(QXmlStreamWriter&)>& body, QByteArray nonce) {
    QByteArray out;
    QXmlStreamWriter writer(&out);
    writer.writeStartDocument();
    // Declared before the envelope starts, so that the envelope itself takes the "s" prefix.
    WriteNamespaces(writer);
    writer.writeStartElement(kSoapNs, QStringLiteral("Envelope"));
    // Without a user name the header is left out entirely, and neither now nor nonce is used.
    if (!credentials.empty()) {
        if (nonce.isEmpty()) {
            // Four 32-bit words fill the 16 bytes. A nonce given by the caller is used as it is,
            // which makes the digest repeatable.
            nonce.resize(16);
            QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(nonce.data()), 4);
        }
        // Formatted once and used both in the digest and in the Created element; the camera
        // recomputes the hash from the text it receives, so the two must be identical.
        const QString created = CreatedTime(now);
        writer.writeStartElement(kSoapNs, QStringLiteral("Header"));
        // Written while the Header start tag is still open, so both prefixes are declared on
        // Header and an envelope without a login does not carry them.
        writer.writeNamespace(kWsseNs, QStringLiteral("wsse"));
        writer.writeNamespace(kWsuNs, QStringLiteral("wsu"));
        writer.writeStartElement(kWsseNs, QStringLiteral("Security"));
        writer.writeAttribute(kSoapNs, QStringLiteral("mustUnderstand"), QStringLiteral("1"));
        writer.writeStartElement(kWsseNs, QStringLiteral("UsernameToken"));
        writer.writeTextElement(kWsseNs, QStringLiteral("Username"), credentials.user);
        writer.writeStartElement(kWsseNs, QStringLiteral("Password"));
        writer.writeAttribute(QStringLiteral("Type"), kDigestType);
        writer.writeCharacters(QString::fromLatin1(PasswordDigest(nonce, created, credentials.password)));
        writer.writeEndElement();
        writer.writeStartElement(kWsseNs, QStringLiteral("Nonce"));
        writer.writeAttribute(QStringLiteral("EncodingType"), kBase64Encoding);
        writer.writeCharacters(QString::fromLatin1(nonce.toBase64()));
        writer.writeEndElement();
        writer.writeTextElement(kWsuNs, QStringLiteral("Created"), created);
        writer.writeEndElement(); // UsernameToken
        writer.writeEndElement(); // Security
        writer.writeEndElement(); // Header
    }
    writer.writeStartElement(kSoapNs, QStringLiteral("Body"));
    // The callback must leave Body as the innermost open element, as the next end tag is meant for
    // it.
    body(writer);
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return out;
}

QByteArray ReplyEnvelope(const std::function<void(QXmlStreamWriter&)>& body) {
    return Envelope(Credentials{}, QDateTime(), body);
}

QByteArray FaultEnvelope(const QString& code, const QString& subcode, const QString& reason) {
    return ReplyEnvelope([&](QXmlStreamWriter& writer) {
        // The prefix occurs only inside the text of the subcode, so the writer would not declare
        // it by itself. The declaration lands on Body, whose start tag is still open.
        writer.writeNamespace(kErrorNs, QStringLiteral("ter"));
        writer.writeStartElement(kSoapNs, QStringLiteral("Fault"));
        writer.writeStartElement(kSoapNs, QStringLiteral("Code"));
        // Code "Sender" with subcode "NotAuthorized" is sent as "s:Sender" and
        // "ter:NotAuthorized"; FaultOf strips the prefixes again.
        writer.writeTextElement(kSoapNs, QStringLiteral("Value"), QStringLiteral("s:") + code);
        writer.writeStartElement(kSoapNs, QStringLiteral("Subcode"));
        writer.writeTextElement(kSoapNs, QStringLiteral("Value"), QStringLiteral("ter:") + subcode);
        writer.writeEndElement();
        writer.writeEndElement();
        writer.writeStartElement(kSoapNs, QStringLiteral("Reason"));
        writer.writeStartElement(kSoapNs, QStringLiteral("Text"));
        writer.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("en"));
        writer.writeCharacters(reason);
        writer.writeEndElement();
        writer.writeEndElement();
        writer.writeEndElement();
    });
}

// Any Fault element in the body counts, even one without code or reason; the fields it lacks stay
// empty.
std::optional<Fault> FaultOf(const Element& envelope) {
    const Element* body = BodyOf(envelope);
    if (!body || !Matches(*body, QStringLiteral("Fault"), kSoapNs))
        return std::nullopt;
    // Keeps what follows the last colon, since the prefix is the peer's choice:
    // "ter:NotAuthorized" gives "NotAuthorized", and a value without a colon stays whole.
    const auto localPart = [](const QString& qualified) { return qualified.section(QLatin1Char(':'), -1); };
    Fault fault;
    if (const Element* code = body->child(QStringLiteral("Code"), kSoapNs)) {
        if (const Element* value = code->child(QStringLiteral("Value"), kSoapNs))
            fault.code = localPart(value->text);
        if (const Element* sub = code->child(QStringLiteral("Subcode"), kSoapNs)) {
            // The innermost subcode names the error.
            const Element* deepest = sub;
            // With InvalidArgVal holding a nested NoProfile, the loop stops at NoProfile. If the
            // innermost subcode has no Value, fault.subcode stays empty and the outer one is not
            // used.
            while (const Element* deeper = deepest->child(QStringLiteral("Subcode"), kSoapNs))
                deepest = deeper;
            if (const Element* value = deepest->child(QStringLiteral("Value"), kSoapNs))
                fault.subcode = localPart(value->text);
        }
    }
    // Takes the first Text in document order, so with reasons in several languages the first one
    // is reported.
    fault.reason = body->textOf(QStringLiteral("Text"));
    return fault;
}

} // namespace onvif
