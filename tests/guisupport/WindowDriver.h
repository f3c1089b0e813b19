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

class QAbstractItemView;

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

private:
    QWidget* Usable(const char* objectName) const;

    QWidget* m_window;
};

} // namespace guitest
