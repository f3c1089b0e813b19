// Entry of the GUI tests: one real Application for the whole run (on its own server name, so it
// never meets a running Sightbox), then every test.

#include "Application.h"

#include <QUuid>

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS(); // test discovery at build time needs no display
    }
    Application application(argc, argv,
                            QStringLiteral("sightbox-gui-test-") +
                                QUuid::createUuid().toString(QUuid::WithoutBraces));
    return RUN_ALL_TESTS();
}
