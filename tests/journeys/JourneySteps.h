#pragma once

// What a person does in the program's windows that the window driver does not do by itself:
// the edit beside a label, a row's context menu, a slider dragged with the mouse, a combo box's
// popup rows, a tab's close button, and a camera row dragged from the device list onto a tile.
// Each step fails the running test when the part is missing or cannot be used, and returns
// false then.

#include <QList>
#include <QPoint>
#include <QString>

class DeviceListDlg;
class QComboBox;
class QLineEdit;
class QMenu;
class QSlider;
class QTabWidget;
class QWidget;

namespace journey {

// Replaces the text of an edit by typing it key by key.
bool TypeInto(QLineEdit* edit, const QString& text);
// The line edit in the same form row as the label that shows `label`.
QLineEdit* EditBesideLabel(QWidget* window, const QString& label);

// Right-clicks the device list's row of the camera and clicks the menu entry showing `entry`.
bool ChooseFromRowMenu(DeviceListDlg* list, const QString& uid, const QString& entry);

// Drags the slider's handle with the mouse to the value and lets go.
bool DragSlider(QSlider* slider, int value);

// Opens the combo box's popup with a click; the popup's view, once shown.
QWidget* OpenPopup(QComboBox* box);
// Clicks the row of an open combo popup (closing it, as a choice does).
bool ClickPopupRow(QComboBox* box, int row);

// Clicks the close button of the tab.
bool CloseTabByButton(QTabWidget* tabs, int index);

// Presses on the camera's row in the device list and moves the mouse as a drag does, then lets go
// over `target`, wherever on screen that is. The platform under test has no drag of its own,
// so the drop of what the row put on the drag is delivered where the pointer is.
bool DragRowOnto(DeviceListDlg* list, const QString& uid, QWidget* target);

// Every visible top-level window's class name.
QList<QString> VisibleWindowClasses();

} // namespace journey
