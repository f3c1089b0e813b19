#include "TreePaths.h"

#include <QApplication>

namespace treepaths {

QString tree() {
    // The environment names the tree when the tests run against another build's tree; otherwise
    // the tree of the build that compiled them.
    const QString fromEnvironment = qEnvironmentVariable("SIGHTBOX_TREE");
    return fromEnvironment.isEmpty() ? QStringLiteral(SIGHTBOX_TREE_DIR) : fromEnvironment;
}

QString sources() {
    return QStringLiteral(SIGHTBOX_RESOURCES_SOURCE_DIR);
}

void ensureApplication() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "test_resources";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

} // namespace treepaths
