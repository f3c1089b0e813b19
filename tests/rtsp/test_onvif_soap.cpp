// The SOAP pieces of ONVIF that a mistake would silently break: the password digest, hostile or
// foreign-prefixed documents, and faults.

#include "onvif/OnvifMessages.h"
#include "onvif/SoapXml.h"

#include <gtest/gtest.h>

using namespace onvif;

TEST(OnvifSoap, ThePasswordDigestIsTheUsernameTokenProfiles) {
    QByteArray nonce;
    for (char i = 0; i < 16; ++i)
        nonce.append(i);
    // Base64(SHA-1(nonce + created + password)), computed apart from this code.
    EXPECT_EQ(PasswordDigest(nonce, QStringLiteral("2027-01-04T01:02:03Z"), QStringLiteral("p@ss:w/rd")),
              QByteArray("CklewKbxRpnJcy4rrLqMiiaUpps="));

    const QByteArray request = GetProfilesRequest(Credentials{QStringLiteral("admin"), QStringLiteral("p@ss:w/rd")},
                                                  QDateTime(QDate(2027, 1, 4), QTime(1, 2, 3), Qt::UTC));
    const auto envelope = Parse(request);
    ASSERT_TRUE(envelope);
    const Element* token = envelope->find(QStringLiteral("UsernameToken"), kWsseNs);
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(token->textOf(QStringLiteral("Created")), QStringLiteral("2027-01-04T01:02:03Z"));
    const QByteArray sent = QByteArray::fromBase64(token->textOf(QStringLiteral("Nonce")).toLatin1());
    EXPECT_EQ(sent.size(), 16);
    EXPECT_EQ(token->textOf(QStringLiteral("Password")).toLatin1(),
              PasswordDigest(sent, QStringLiteral("2027-01-04T01:02:03Z"), QStringLiteral("p@ss:w/rd")));
    EXPECT_FALSE(request.contains("p@ss"));
    ASSERT_NE(BodyOf(*envelope), nullptr);
    EXPECT_EQ(BodyOf(*envelope)->name, QStringLiteral("GetProfiles"));
}

TEST(OnvifSoap, DocumentsAreReadByNamespaceAndHostileOnesRefused) {
    struct Case {
        const char* what;
        const char* document;
        bool parses;
    };
    const Case cases[] = {
        {"entity expansion",
         "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
         "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body>&b;</e:Body></e:Envelope>",
         false},
        {"not closed", "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body>", false},
        {"foreign prefixes",
         "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" xmlns:m=\"http://www.onvif.org/ver10/media/wsdl\""
         " xmlns:x=\"http://www.onvif.org/ver10/schema\"><env:Body><m:GetStreamUriResponse><m:MediaUri>"
         "<x:Uri>rtsp://127.0.0.1/a</x:Uri></m:MediaUri></m:GetStreamUriResponse></env:Body></env:Envelope>",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto envelope = Parse(QByteArray(c.document));
        EXPECT_EQ(envelope != nullptr, c.parses);
        if (envelope) {
            EXPECT_EQ(ParseStreamUri(*envelope), QStringLiteral("rtsp://127.0.0.1/a"));
        }
    }
    // An envelope of another SOAP version is no envelope.
    const auto old = Parse("<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body><x/></e:Body></e:Envelope>");
    ASSERT_TRUE(old);
    EXPECT_EQ(BodyOf(*old), nullptr);
}

TEST(OnvifSoap, FaultsNameTheirInnermostSubcode) {
    const auto written = Parse(FaultEnvelope(QStringLiteral("Sender"), QStringLiteral("NotAuthorized"),
                                             QStringLiteral("Sender not authorized")));
    ASSERT_TRUE(written);
    const std::optional<Fault> fault = FaultOf(*written);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->code, QStringLiteral("Sender"));
    EXPECT_EQ(fault->subcode, QStringLiteral("NotAuthorized"));
    EXPECT_EQ(fault->reason, QStringLiteral("Sender not authorized"));

    const auto nested = Parse(
        "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body><s:Fault><s:Code><s:Value>s:Sender"
        "</s:Value><s:Subcode><s:Value>ter:InvalidArgVal</s:Value><s:Subcode><s:Value>ter:NoProfile</s:Value>"
        "</s:Subcode></s:Subcode></s:Code></s:Fault></s:Body></s:Envelope>");
    ASSERT_TRUE(nested);
    EXPECT_EQ(FaultOf(*nested)->subcode, QStringLiteral("NoProfile"));
    EXPECT_FALSE(FaultOf(*Parse(GetSystemDateAndTimeRequest())).has_value());
}
