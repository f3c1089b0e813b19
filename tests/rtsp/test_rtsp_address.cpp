// What a person types as an RTSP address, and the forms that logs and libavformat get.

#include "rtsp/RtspAddress.h"

#include <gtest/gtest.h>

using rtsp::AddressProblem;
using rtsp::RtspAddress;

TEST(RtspAddress, TypedUrlsAreCheckedAndLoseTheirCredentials) {
    struct Case {
        const char* typed;
        const char* userField;
        AddressProblem problem;
        const char* url;
        const char* user;
        const char* password;
    };
    const Case cases[] = {
        {"rtsp://127.0.0.1:8554/live", "", AddressProblem::None, "rtsp://127.0.0.1:8554/live", "", ""},
        {"  RTSP://cam.local/stream1  ", "", AddressProblem::None, "rtsp://cam.local/stream1", "", ""},
        {"rtsps://127.0.0.1/live", "", AddressProblem::None, "rtsps://127.0.0.1/live", "", ""},
        {"rtsp://[::1]:554/x", "", AddressProblem::None, "rtsp://[::1]:554/x", "", ""},
        // Credentials typed into the address move to the fields, decoded.
        {"rtsp://admin:p%40ss@127.0.0.1/live", "", AddressProblem::None, "rtsp://127.0.0.1/live", "admin",
         "p@ss"},
        // A user typed in its field wins over one in the address.
        {"rtsp://other@127.0.0.1/live", "admin", AddressProblem::None, "rtsp://127.0.0.1/live", "admin", ""},
        {"", "", AddressProblem::Empty, "", "", ""},
        {"http://127.0.0.1/live", "", AddressProblem::Scheme, "", "", ""},
        {"127.0.0.1:554/live", "", AddressProblem::Scheme, "", "", ""},
        {"rtsp:///live", "", AddressProblem::Host, "", "", ""},
        {"rtsp://127.0.0.1:0/live", "", AddressProblem::Port, "", "", ""},
        {"rtsp://127.0.0.1:99999/live", "", AddressProblem::Scheme, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        RtspAddress address;
        address.user = QString::fromUtf8(c.userField);
        EXPECT_EQ(rtsp::ParseRtspUrl(QString::fromUtf8(c.typed), &address), c.problem);
        if (c.problem == AddressProblem::None) {
            EXPECT_EQ(address.url, QString::fromUtf8(c.url));
            EXPECT_EQ(address.user, QString::fromUtf8(c.user));
            EXPECT_EQ(address.password, QString::fromUtf8(c.password));
        }
    }
}

TEST(RtspAddress, TheShownUrlCarriesNoSecret) {
    struct Case {
        const char* url;
        const char* shown;
    };
    const Case cases[] = {
        {"rtsp://admin:secret@127.0.0.1:554/live", "rtsp://127.0.0.1:554/live"},
        {"rtsp://127.0.0.1/live?channel=1&password=secret&User=admin",
         "rtsp://127.0.0.1/live?channel=1&password=***&User=***"},
        {"rtsp://127.0.0.1/cam?pwd=secret", "rtsp://127.0.0.1/cam?pwd=***"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rtsp::ShownUrl(QString::fromUtf8(c.url)), QString::fromUtf8(c.shown));
    }
}

TEST(RtspAddress, TheOpenedUrlEncodesCredentialsThatLookLikeSeparators) {
    RtspAddress address;
    address.url = QStringLiteral("rtsp://127.0.0.1:8554/live");
    address.user = QStringLiteral("ad:min");
    address.password = QStringLiteral("p@ss:w/rd%");
    EXPECT_EQ(rtsp::OpenUrl(address), QByteArray("rtsp://ad%3Amin:p%40ss%3Aw%2Frd%25@127.0.0.1:8554/live"));
    address.user.clear();
    EXPECT_EQ(rtsp::OpenUrl(address), QByteArray("rtsp://127.0.0.1:8554/live"));
}
