#pragma once

// Acts on a window the code under test shows by itself, once it is shown: a login dialog that
// start-up runs with exec(), a window that a double-click in another window opens. The test's
// own code does not run while such a window's event loop does; this does, as every event loop
// (a modal exec() included) keeps firing its timer.
//
//   guitest::WhenShown<LoginDlg> login([&](LoginDlg* dialog) { ...fill in, click Login... });
//   ASSERT_TRUE(program.Init().StartWindows());  // returns once the login is accepted
//   ASSERT_TRUE(login.Acted());

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

namespace guitest {

template <class T> class WhenShown {
public:
    // `act` runs once, with the first shown top-level window of type T (child windows included).
    explicit WhenShown(std::function<void(T*)> act = {}) : m_act(std::move(act)) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { Look(); });
        m_timer.start();
    }
    WhenShown(const WhenShown&) = delete;
    WhenShown& operator=(const WhenShown&) = delete;

    bool Acted() const { return m_acted; }
    // The window acted on, while it lives.
    T* Window() const { return m_window.data(); }
    // Runs the event loop until the window was found and acted on.
    bool Wait(int timeoutMs = 10000) {
        return QTest::qWaitFor([this] { return m_acted; }, timeoutMs);
    }

private:
    void Look() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            T* window = qobject_cast<T*>(widget);
            if (!window || !window->isVisible()) {
                continue;
            }
            m_timer.stop();
            m_window = window;
            m_acted = true;
            if (m_act) {
                m_act(window);
            }
            return;
        }
    }

    std::function<void(T*)> m_act;
    QTimer m_timer;
    QPointer<T> m_window;
    bool m_acted = false;
};

} // namespace guitest
