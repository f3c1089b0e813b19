// The theme in the runnable tree: every picture the windows name, every picture the style sheets
// reference (with its @2x twin), style sheets the toolkit can parse, backgrounds large enough for
// the border widths their windows give the nine-slice painter, and the program icon.
#include "TreePaths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString imagesDir() {
    return treepaths::tree() + QStringLiteral("/styles/default/images/");
}

QString twinOf(const QString& png) {
    QString twin = png;
    return twin.replace(QRegularExpression(QStringLiteral("\\.png$")), QStringLiteral("@2x.png"));
}

void expectPictureWithTwin(const QString& path) {
    const QImage picture(path);
    ASSERT_FALSE(picture.isNull()) << qPrintable(path) << " is missing or unreadable";
    const QImage twin(twinOf(path));
    ASSERT_FALSE(twin.isNull()) << qPrintable(twinOf(path)) << " is missing or unreadable";
    EXPECT_EQ(twin.size(), picture.size() * 2) << qPrintable(path);
}

TEST(ThemePictures, EveryPictureTheWindowsNameExistsAtBothScales) {
    const char* names[] = {
        "login_dlg_bg.png",
        "common_app_bg.png",
        "device_list_dlg_bg.png",
        "device_set_dlg_bg.png",
        "alarm_msg_dlg_bg.png",
        "file_browse_dlg_bg.png",
        "device_set_dlg_split_label.png",
        "session_dlg_default_pic.png",
        "session_dlg_ptz_bg.png",
        "session_dlg_left_hover.png",
        "session_dlg_right_hover.png",
        "session_dlg_up_hover.png",
        "session_dlg_down_hover.png",
        "session_dlg_center_hover.png",
        "session_dlg_left_pressed.png",
        "session_dlg_right_pressed.png",
        "session_dlg_up_pressed.png",
        "session_dlg_down_pressed.png",
        "session_dlg_center_pressed.png",
    };
    for (const char* name : names)
        expectPictureWithTwin(imagesDir() + QLatin1String(name));
}

TEST(ThemePictures, PanTiltPadPicturesShareOneSquareSize) {
    // The pad's zones are the cells of a 3 x 3 grid over the widget, so every state picture must
    // cover the same square.
    const QImage background(imagesDir() + QStringLiteral("session_dlg_ptz_bg.png"));
    ASSERT_FALSE(background.isNull());
    EXPECT_EQ(background.width(), background.height());
    for (const char* zone : {"left", "right", "up", "down", "center"})
        for (const char* state : {"hover", "pressed"}) {
            const QString name =
                QStringLiteral("session_dlg_%1_%2.png").arg(QLatin1String(zone), QLatin1String(state));
            EXPECT_EQ(QImage(imagesDir() + name).size(), background.size()) << qPrintable(name);
        }
}

struct Background {
    const char* picture;
    int left, top, right, bottom; // the border widths the window hands to the nine-slice painter
};

TEST(ThemePictures, BackgroundsAreLargerThanTheBordersTheirWindowsGive) {
    // The painter keeps the corners unscaled and stretches the centre (the right and bottom borders
    // are one pixel narrower than given); a picture no larger than its borders leaves no centre.
    const Background backgrounds[] = {
        {"login_dlg_bg.png", 200, 200, 50, 50},       {"common_app_bg.png", 200, 200, 20, 30},
        {"common_app_bg.png", 200, 100, 50, 50},      {"device_list_dlg_bg.png", 100, 200, 20, 60},
        {"alarm_msg_dlg_bg.png", 300, 100, 100, 100}, {"device_set_dlg_bg.png", 250, 100, 50, 50},
        {"file_browse_dlg_bg.png", 250, 100, 50, 50},
    };
    for (const Background& b : backgrounds) {
        const QImage picture(imagesDir() + QLatin1String(b.picture));
        ASSERT_FALSE(picture.isNull()) << b.picture;
        EXPECT_GT(picture.width() - b.left - (b.right - 1), 0) << b.picture;
        EXPECT_GT(picture.height() - b.top - (b.bottom - 1), 0) << b.picture;
        // The surround outside the rounded body is transparent, the body itself opaque.
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << b.picture;
        EXPECT_EQ(qAlpha(picture.pixel(picture.width() / 2, picture.height() / 2)), 255) << b.picture;
    }
}

QString joinedTreeStyleSheets() {
    QDir dir(treepaths::tree() + QStringLiteral("/styles/default"), QStringLiteral("*.css"),
             QDir::Name | QDir::IgnoreCase, QDir::Files);
    QString sheet;
    for (const QString& name : dir.entryList()) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            sheet += QString::fromLatin1(file.readAll());
    }
    return sheet;
}

TEST(ThemeStyleSheets, TreeHoldsEverySourceStyleSheetUnchanged) {
    QDir sources(treepaths::sources() + QStringLiteral("/styles/default"), QStringLiteral("*.css"));
    ASSERT_FALSE(sources.entryList().isEmpty());
    for (const QString& name : sources.entryList()) {
        QFile source(sources.filePath(name));
        QFile installed(treepaths::tree() + QStringLiteral("/styles/default/") + name);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        ASSERT_TRUE(installed.open(QIODevice::ReadOnly)) << qPrintable(installed.fileName());
        EXPECT_EQ(source.readAll(), installed.readAll()) << qPrintable(name);
        // Start-up reads the sheets as Latin-1, so they must be plain ASCII to mean the same everywhere.
        source.seek(0);
        const QByteArray text = source.readAll();
        EXPECT_TRUE(std::all_of(text.cbegin(), text.cend(), [](char c) { return uchar(c) < 0x80; }))
            << qPrintable(name);
    }
}

TEST(ThemeStyleSheets, EveryReferencedPictureExistsAtBothScales) {
    const QString sheet = joinedTreeStyleSheets();
    ASSERT_FALSE(sheet.isEmpty());
    // Picture paths are relative to the program's directory, the working directory at run time.
    const QDir bin(treepaths::tree() + QStringLiteral("/bin"));
    static const QRegularExpression url(QStringLiteral("url\\(([^)]+)\\)"));
    int references = 0;
    for (auto it = url.globalMatch(sheet); it.hasNext();) {
        const QString path = bin.filePath(it.next().captured(1).trimmed());
        expectPictureWithTwin(QDir::cleanPath(path));
        ++references;
    }
    EXPECT_GT(references, 50);
}

QStringList g_warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings.append(message);
}

TEST(ThemeStyleSheets, ToolkitParsesTheJoinedSheet) {
    treepaths::ensureApplication();
    QDir::setCurrent(treepaths::tree() + QStringLiteral("/bin"));
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    qApp->setStyleSheet(joinedTreeStyleSheets());
    QPushButton button(QStringLiteral("OK"));
    button.setObjectName(QStringLiteral("common_btn"));
    button.ensurePolished();
    button.grab();
    qApp->setStyleSheet(QString());
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_warnings.isEmpty()) << qPrintable(g_warnings.join(QLatin1Char('\n')));
}

TEST(ThemeIcon, ProgramIconHoldsEveryDesktopSize) {
    treepaths::ensureApplication();
    const QString path = treepaths::tree() + QStringLiteral("/res/icon.ico");
    QImageReader reader(path);
    ASSERT_TRUE(reader.canRead()) << qPrintable(path) << ": " << qPrintable(reader.errorString());
    QList<int> sizes;
    do {
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << qPrintable(reader.errorString());
        EXPECT_EQ(image.width(), image.height());
        // Transparent outside the rounded square, opaque in the middle: the colour and mask rows of
        // each entry were written the right way round.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << image.width();
        EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255) << image.width();
        sizes.append(image.width());
    } while (reader.jumpToNextImage());
    for (int size : {16, 24, 32, 48, 256})
        EXPECT_TRUE(sizes.contains(size)) << size;
    const QIcon icon(path);
    EXPECT_FALSE(icon.isNull());
    EXPECT_GE(icon.availableSizes().size(), 5);
}

} // namespace
