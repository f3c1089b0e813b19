#pragma once

// The texts a person cannot read whole in a window as it is laid out now: a label or a button
// narrower than its one line of text, a box title wider than its box, a tab or a list row whose
// name was shortened. Only what is shown counts (the current page of a stack, not the others).

#include <QStringList>

class QWidget;

namespace guitest {

// One line per cut text: the widget's class, its object name and the text.
QStringList CutTexts(QWidget* window);

} // namespace guitest
