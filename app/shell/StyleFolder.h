#pragma once

// Where the windows find the pictures of the style they are drawn in.
//
// The program's start-up manager knows the style folder; windows made before it or without it (a
// test building one window) take the runnable tree's default folder, so that every window looks
// for its pictures in the same place either way.

#include <QString>

namespace StyleFolder {

// The default style folder, relative to the program's working directory (bin/).
inline constexpr char kDefault[] = "../styles/default";

// The style folder the program runs with, or kDefault without a start-up manager.
QString Path();

// A picture of the folder's images/ ("common_app_bg.png").
QString Image(const QString& fileName);

} // namespace StyleFolder
