#pragma once

// Uses a window's parts as a person does, found by their object names (or a button by its text):
// types into edits, clicks buttons, double-clicks rows of lists. Each step fails the running test, with the name it
// looked for, when the part is missing, hidden or disabled, and returns false then.
//
//   guitest::WindowDriver login(dialog);
//   login.Type("user_name", "demo@example.com");
//   login.Click("login_btn");

#include <QString>
#include <QWidget>

class QAbstractButton;
class QAbstractItemView;
class QComboBox;
class QLineEdit;

namespace guitest {

class WindowDriver {
public:
    explicit WindowDriver(QWidget* window) : m_window(window) {}

    QWidget* Window() const { return m_window; }

    // The child of that object name and type, null when there is none.
    template <class W = QWidget> W* Find(const char* objectName) const {
        return m_window ? m_window->findChild<W*>(QLatin1String(objectName)) : nullptr;
    }

    // Replaces the text of the line edit by typing `text` into it key by key.
    bool Type(const char* editName, const QString& text);
    // Clicks the button with the left mouse button in its middle.
    bool Click(const char* buttonName);
    // Clicks the one button (push, radio, check box) that shows `text`, for windows whose buttons
    // share an object name or have none.
    bool ClickText(const QString& text);
    // Double-clicks the middle of the list's row, on whatever widget shows it.
    bool DoubleClickRow(const char* viewName, int row);
    static bool DoubleClickRow(QAbstractItemView* view, int row);

    // The same on parts found otherwise (several share a name, or none has one); each fails the
    // running test when the part is null, hidden or disabled.
    static bool Click(QAbstractButton* button);
    static bool Type(QLineEdit* edit, const QString& text);
    // Clicks the middle of the list's row once (a page list, a table's first column), on whatever
    // widget shows it.
    static bool ClickRow(QAbstractItemView* view, int row);
    // Picks the entry with the keyboard (Home, then Down), as a person does without the pop-up.
    static bool Choose(QComboBox* box, int index);

private:
    QWidget* Usable(const char* objectName) const;

    QWidget* m_window;
};

} // namespace guitest
