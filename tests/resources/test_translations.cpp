// The translation catalogues: complete in every language, placeholders intact, compiled into the
// tree under the names start-up loads, and the toolkit's own catalogues beside them.
#include "TreePaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

struct Message {
    QString translation;
    QString type; // "unfinished", "vanished", "obsolete" or empty
};

struct Catalogue {
    QString language;
    QMap<QPair<QString, QString>, Message> messages; // (context, source) -> translation
    QStringList duplicates;
    QString error;
};

Catalogue readCatalogue(const QString& path) {
    Catalogue catalogue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        catalogue.error = QStringLiteral("cannot open ") + path;
        return catalogue;
    }
    QXmlStreamReader xml(&file);
    QString context, source;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("TS"))
                catalogue.language = xml.attributes().value(QLatin1String("language")).toString();
            else if (xml.name() == QLatin1String("name"))
                context = xml.readElementText();
            else if (xml.name() == QLatin1String("message"))
                message = Message{};
            else if (xml.name() == QLatin1String("source"))
                source = xml.readElementText();
            else if (xml.name() == QLatin1String("translation")) {
                message.type = xml.attributes().value(QLatin1String("type")).toString();
                message.translation = xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            const auto key = qMakePair(context, source);
            if (catalogue.messages.contains(key))
                catalogue.duplicates.append(context + QLatin1String(": ") + source);
            catalogue.messages.insert(key, message);
        }
    }
    if (xml.hasError())
        catalogue.error = xml.errorString();
    return catalogue;
}

// Qt placeholders (%1 ... %99, %n, %L1) and the printf ones a text might carry.
QStringList placeholders(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("%(L?\\d{1,2}|n|s|d|u|ld|lld|[0-9.]*f)"));
    QStringList found;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        found.append(it.next().captured(0));
    found.sort();
    return found;
}

struct Language {
    const char* file;        // sightbox_<file>.ts / .qm
    const char* tsLanguage;  // language attribute of the catalogue
    const char* toolkitFile; // qt_<toolkitFile>.qm
    const char* toolkitYes;  // the toolkit's "&Yes" in that language
};

const Language kLanguages[] = {
    {"zh", "zh_CN", "zh_CN", "是(&Y)"},
    {"de", "de_DE", "de", "&Ja"},
    {"ru", "ru_RU", "ru", "&Да"},
    {"fr", "fr_FR", "fr", "&Oui"},
};

QString sourcePath(const Language& language) {
    return treepaths::sources() +
           QStringLiteral("/translations/sightbox_%1.ts").arg(QLatin1String(language.file));
}

class TranslationCatalogue : public testing::TestWithParam<Language> {};

TEST_P(TranslationCatalogue, IsCompleteWithPlaceholdersIntact) {
    const Language& language = GetParam();
    const Catalogue catalogue = readCatalogue(sourcePath(language));
    ASSERT_TRUE(catalogue.error.isEmpty()) << qPrintable(catalogue.error);
    EXPECT_EQ(catalogue.language, QLatin1String(language.tsLanguage));
    EXPECT_TRUE(catalogue.duplicates.isEmpty()) << qPrintable(catalogue.duplicates.join(QLatin1Char('\n')));
    ASSERT_FALSE(catalogue.messages.isEmpty());
    for (auto it = catalogue.messages.cbegin(); it != catalogue.messages.cend(); ++it) {
        const QString where = it.key().first + QLatin1String(": ") + it.key().second;
        EXPECT_TRUE(it->type.isEmpty()) << qPrintable(where) << " is " << qPrintable(it->type);
        EXPECT_FALSE(it->translation.trimmed().isEmpty()) << qPrintable(where) << " has no translation";
        EXPECT_EQ(placeholders(it.key().second), placeholders(it->translation)) << qPrintable(where);
        // A line break the window relies on (the Wi-Fi dialog's note) must survive translation.
        EXPECT_EQ(it.key().second.endsWith(QLatin1Char('\n')), it->translation.endsWith(QLatin1Char('\n')))
            << qPrintable(where);
    }
}

TEST_P(TranslationCatalogue, CompiledCatalogueInTheTreeMatchesItsSource) {
    const Language& language = GetParam();
    const Catalogue catalogue = readCatalogue(sourcePath(language));
    ASSERT_TRUE(catalogue.error.isEmpty()) << qPrintable(catalogue.error);
    QTranslator translator;
    const QString qm =
        treepaths::tree() + QStringLiteral("/res/sightbox_%1.qm").arg(QLatin1String(language.file));
    ASSERT_TRUE(translator.load(qm)) << qPrintable(qm);
    for (auto it = catalogue.messages.cbegin(); it != catalogue.messages.cend(); ++it) {
        const QByteArray context = it.key().first.toUtf8();
        const QByteArray source = it.key().second.toUtf8();
        EXPECT_EQ(translator.translate(context.constData(), source.constData()), it->translation)
            << context.constData() << ": " << source.constData();
    }
}

TEST_P(TranslationCatalogue, ToolkitCatalogueTranslatesStandardButtons) {
    const Language& language = GetParam();
    QTranslator translator;
    const QString qm =
        treepaths::tree() + QStringLiteral("/res/qt_%1.qm").arg(QLatin1String(language.toolkitFile));
    ASSERT_TRUE(translator.load(qm)) << qPrintable(qm);
    EXPECT_EQ(translator.translate("QPlatformTheme", "&Yes"), QString::fromUtf8(language.toolkitYes));
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslationCatalogue, testing::ValuesIn(kLanguages),
                         [](const testing::TestParamInfo<Language>& info) { return info.param.file; });

TEST(TranslationCatalogues, AllLanguagesTranslateTheSameTexts) {
    const Catalogue reference = readCatalogue(sourcePath(kLanguages[0]));
    ASSERT_TRUE(reference.error.isEmpty());
    for (const Language& language : kLanguages) {
        const Catalogue other = readCatalogue(sourcePath(language));
        ASSERT_TRUE(other.error.isEmpty());
        for (const auto& key : reference.messages.keys())
            EXPECT_TRUE(other.messages.contains(key))
                << language.file << " lacks " << qPrintable(key.first + QLatin1String(": ") + key.second);
        for (const auto& key : other.messages.keys())
            EXPECT_TRUE(reference.messages.contains(key))
                << language.file << " has extra " << qPrintable(key.first + QLatin1String(": ") + key.second);
    }
}

// Texts the windows show in their own class's context, sampled across every window, including the
// ones whose exact form matters: trailing blanks, placeholders, the label that names local mode's
// folder, the toolkit-filter syntax of file dialogs.
TEST(TranslationCatalogues, CarryTheWindowsTextsInTheirClassContext) {
    const QPair<QString, QString> expected[] = {
        {"LoginDlg", "Local mode"},
        {"LoginDlg", "Connection to the server failed."},
        {"RegisterAccountDlg", "Password too short(6~16 characters)."},
        {"RetrievePasswordDlg", "Enter your email address to reset your password. "},
        {"DeviceListDlg", "The device dose not exist."},
        {"DeviceListWidget", "Delete"},
        {"DeviceWidget", "Invalid password"},
        {"AddDeviceDlg", "UID password:"},
        {"SearchDeviceDlg", "Did not find any devices, please check your connections again and search?"},
        {"AlarmEventText",
         "SD Card problem. Please check if the SD card is damager or plugged in the right way."},
        {"VideoSessionDlg", "The device already exists, are you sure you want to add it again ?"},
        {"VideoWidget", "Time:%1 Size:%2MBytes "},
        {"VideoPtzWidget", "Adjust"},
        {"DeviceSetDlg", "Error opening upgrade file, %1."},
        {"StatusWidget", "%1/%2 MBytes"},
        {"WifiSetDlg", "Wireless settings will take effect after the network cable is unplugged.\n"},
        {"EmailSetDlg", "TLS protocol"},
        {"ScheduleSetWidget", "Schedule Files (*.dat)"},
        {"RecordModeDlg", "Remote mode"},
        {"MaintenanceWidget", "Upgrade files(*.csf);;All files (*.*)"},
        {"FileBrowseDlg", "Playback Rate: %1 times, Press the R key to restore."},
        {"SystemSetWidget", "Recording path (if the disk space is below 1GB, stop recording.)"},
        {"AboutWidget", "Software version: %1"},
    };
    for (const Language& language : kLanguages) {
        const Catalogue catalogue = readCatalogue(sourcePath(language));
        for (const auto& key : expected)
            EXPECT_TRUE(catalogue.messages.contains(key))
                << language.file << " lacks " << qPrintable(key.first + QLatin1String(": ") + key.second);
    }
}

} // namespace
