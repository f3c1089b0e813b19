/*
 * Looks up the style folder anew on each call, so paths requested before g_initManagement is set
 * may differ from later ones.
 */
#include "StyleFolder.h"

#include "InitManagement.h"

namespace StyleFolder {

QString Path() {
    return g_initManagement ? g_initManagement->GetStyleDir() : QString::fromLatin1(kDefault);
}

QString Image(const QString& fileName) {
    return Path() + QStringLiteral("/images/") + fileName;
}

} // namespace StyleFolder
