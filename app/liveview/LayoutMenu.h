#pragma once

// The live view's "Layouts" menu and its tours: saves the current arrangement under a name,
// restores a saved one, deletes one, and runs a tour through the saved layouts or through the
// open cameras every few seconds. A tour holds still while the person uses the window (any
// click, key, wheel or pointer move in it) and stops when they restore, save or delete a layout;
// a tour of layouts also holds while a camera records, listens or talks.
//
// The window supplies what the menu cannot know: the arrangement shown now, how to show a layout,
// and its camera tabs.

#include "LayoutStore.h"
#include "SavedLayout.h"
#include "TourSchedule.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QPushButton;
class QWidget;

namespace liveview {

struct LayoutHooks {
    std::function<SavedLayout()> capture;                 // name left empty
    std::function<void(const SavedLayout&)> restore;
    std::function<int()> cameraCount;                      // cameras with a tab
    std::function<void(int index)> showCamera;             // 0-based, single view
    // True while a shown camera records, listens or talks: showing another layout would close it
    // and end that, so the tour of layouts holds still meanwhile.
    std::function<bool()> busy;
};

class LayoutMenu : public QObject {
    Q_OBJECT
public:
    enum class Tour { None, Layouts, Cameras };

    // storePath: the account's layouts.ini, asked each time (the account may change).
    LayoutMenu(QPushButton* button, QWidget* window, std::function<QString()> storePath, LayoutHooks hooks);
    ~LayoutMenu() override;

    // Saves the current arrangement; false (and the person told) when it could not be written.
    bool SaveCurrent(const QString& typedName);
    // Shows the saved layout and remembers it for the next start; false when there is none.
    bool Restore(const QString& name);
    void StartTour(Tour tour);
    void StopTour();
    Tour RunningTour() const { return m_tour; }
    QMenu* Menu() const { return m_menu; }

signals:
    void TourMoved(int stop);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Rebuild();
    void AskName();
    void AskInterval();
    void OnTick();
    int Stops() const;
    LayoutStore Store() const { return LayoutStore(m_storePath()); }
    void Tell(const QString& text);

    QPointer<QWidget> m_window;
    std::function<QString()> m_storePath;
    LayoutHooks m_hooks;
    QMenu* m_menu = nullptr;
    QTimer m_ticker;
    QElapsedTimer m_clock;
    Tour m_tour = Tour::None;
    std::optional<TourSchedule> m_schedule;
    QStringList m_tourNames;
};

} // namespace liveview
