// sightbox-verify MANIFEST [--key PUBLIC_KEY]
//
// Says whether an exported clip is the one its manifest was signed for: the manifest's form and
// Ed25519 signature, then the clip's size and SHA-256 digest. Exit status 0 when intact, 1 when
// not (or when it cannot be told), 2 for a wrong command line.

#include "ClipManifest.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

void print(FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
}

int usage() {
    print(stderr, QStringLiteral("usage: sightbox-verify MANIFEST [--key PUBLIC_KEY]\n"
                                 "Checks that the clip beside MANIFEST is the one the manifest was signed for.\n"
                                 "With --key, the manifest must also be signed with that public key (as the\n"
                                 "program's system settings show it on their Version page)."));
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    QString expectedKey;
    const qsizetype keyAt = arguments.indexOf(QStringLiteral("--key"));
    if (keyAt >= 0) {
        if (keyAt + 1 >= arguments.size()) {
            return usage();
        }
        expectedKey = arguments.at(keyAt + 1);
        arguments.remove(keyAt, 2);
    }
    if (arguments.size() != 1 || arguments.front().startsWith(QLatin1Char('-'))) {
        return usage();
    }
    const ManifestCheck check = CheckManifest(arguments.front(), expectedKey);
    const bool intact = check.verdict == ManifestCheck::Verdict::Intact;
    print(intact ? stdout : stderr, (intact ? QStringLiteral("INTACT: ") : QStringLiteral("NOT INTACT: ")) + check.reason);
    if (!check.publicKey.isEmpty()) {
        print(intact ? stdout : stderr, QStringLiteral("Signed with the key %1").arg(check.publicKey));
    }
    if (intact) {
        const ClipManifest& m = check.manifest;
        print(stdout, QStringLiteral("Camera %1 (UID %2), %3 to %4, exported %5 by Sightbox %6")
                          .arg(m.cameraName, m.uid, m.in.toString(Qt::ISODate), m.out.toString(Qt::ISODate),
                               m.exportedAt.toString(Qt::ISODate), m.programVersion));
    }
    return intact ? 0 : 1;
}
