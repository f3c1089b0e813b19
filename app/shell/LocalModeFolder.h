#pragma once

// Where local mode keeps its settings: one folder below "../conf/" with a fixed name, whatever
// language the login dialog shows its label in. Earlier versions named the folder by the
// translated label, so a change of language showed an empty camera list; such a folder is taken
// over once, without overwriting anything the fixed folder already holds.

#include <QString>
#include <QStringList>

namespace LocalModeFolder {

// The account name that local mode's per-user paths hang on (it is also the English label).
inline constexpr char kUserName[] = "Local mode";

// The folder names earlier versions used: the local-mode label of the login dialog in every
// catalogue found in resDir (the program's "../res/"), the fixed name excluded.
QStringList EarlierNames(const QString& resDir);

// Moves the settings of the first earlier folder whose camera list holds cameras into the fixed
// folder, unless that already has a camera list (even an empty one). A fixed folder that exists without a list receives
// only the files it lacks. Returns true when a list was taken over.
bool TakeOverEarlier(const QString& confDir, const QStringList& earlierNames);

} // namespace LocalModeFolder
