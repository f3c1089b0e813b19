#pragma once

#include <QString>

// Where the tests find the translation sources and the runnable tree the build lays out.
namespace treepaths {

// The program's runnable tree (bin/, res/, styles/default/).
QString tree();
// resources/ in the source checkout.
QString sources();
// Makes sure a widget application exists (style sheets and icons need one); idempotent.
void ensureApplication();

} // namespace treepaths
