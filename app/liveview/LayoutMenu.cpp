/*
 * Builds the menu anew each time it opens and drives a tour with a short timer. Starting a tour
 * creates a schedule, shows the first stop and installs an application-wide event filter; each
 * tick then asks the schedule whether a move is due, while input in the window and a busy camera
 * report a touch to it. m_tour and m_schedule are set and cleared together, and starting, saving,
 * deleting or restoring from the menu goes through StopTour first. Layouts are read from the store
 * when needed, through a path asked anew each time.
 */
#include "LayoutMenu.h"

#include "AppLog.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace liveview {

namespace {

// How often a running tour looks at its schedule, not how long a stop lasts: a move comes up to
// about a quarter of a second after it is due.
constexpr int kTickMs = 250;

// Presses count, releases do not, so one click or key stroke is noted when it begins.
bool IsTouch(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::TouchBegin:
        return true;
    default:
        return false;
    }
}

} // namespace

// Rebuild runs once here, so the menu has its entries before it is first opened. It calls
// storePath and the cameraCount hook, so both must already work during construction.
LayoutMenu::LayoutMenu(QPushButton* button, QWidget* window, std::function<QString()> storePath, LayoutHooks hooks)
    : QObject(window), m_window(window), m_storePath(std::move(storePath)), m_hooks(std::move(hooks)) {
    m_menu = new QMenu(window);
    m_menu->setObjectName(QStringLiteral("layout_menu"));
    button->setMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, &LayoutMenu::Rebuild);
    Rebuild();
    m_ticker.setInterval(kTickMs);
    connect(&m_ticker, &QTimer::timeout, this, &LayoutMenu::OnTick);
}

// Stops the ticker and takes the filter off the application while the members they use still
// exist.
LayoutMenu::~LayoutMenu() {
    StopTour();
}

void LayoutMenu::Rebuild() {
    m_menu->clear();
    QAction* save = m_menu->addAction(tr("Save layout..."));
    save->setObjectName(QStringLiteral("layout_save"));
    connect(save, &QAction::triggered, this, &LayoutMenu::AskName);

    const QStringList names = m_storePath().isEmpty() ? QStringList() : Store().Names();
    if (!names.isEmpty()) {
        m_menu->addSeparator();
        for (const QString& name : names) {
            // A name is the person's own text: no mnemonic, no markup.
            QString shown = name;
            // Qt reads a single & as a mnemonic mark, so "A&B" is passed as "A&&B" and shown as
            // "A&B". replace() changes the string in place, hence the copy: the data and the
            // lambda keep the real name for the lookup.
            QAction* restore = m_menu->addAction(shown.replace(QLatin1Char('&'), QStringLiteral("&&")));
            restore->setData(name);
            connect(restore, &QAction::triggered, this, [this, name] {
                // The tour ends before Restore, which notes the layout as last used only when no
                // tour of layouts runs.
                StopTour();
                Restore(name);
            });
        }
        QMenu* remove = m_menu->addMenu(tr("Delete layout"));
        remove->setObjectName(QStringLiteral("layout_delete"));
        for (const QString& name : names) {
            QString shown = name;
            QAction* action = remove->addAction(shown.replace(QLatin1Char('&'), QStringLiteral("&&")));
            action->setData(name);
            connect(action, &QAction::triggered, this, [this, name] {
                StopTour();
                if (!Store().Remove(name)) {
                    Tell(tr("The layout could not be deleted: the settings file cannot be written."));
                }
            });
        }
    }

    m_menu->addSeparator();
    QAction* layouts = m_menu->addAction(tr("Tour of the saved layouts"));
    layouts->setObjectName(QStringLiteral("tour_layouts"));
    layouts->setCheckable(true);
    layouts->setChecked(m_tour == Tour::Layouts);
    // A tour needs two stops to move between, but a running one stays enabled even if fewer are
    // left, so that it can still be switched off here.
    layouts->setEnabled(names.size() >= 2 || m_tour == Tour::Layouts);
    // triggered carries the new check state. The setChecked call above does not emit it, so
    // rebuilding the menu starts or stops nothing.
    connect(layouts, &QAction::triggered, this, [this](bool on) { on ? StartTour(Tour::Layouts) : StopTour(); });
    QAction* cameras = m_menu->addAction(tr("Tour of the cameras"));
    cameras->setObjectName(QStringLiteral("tour_cameras"));
    cameras->setCheckable(true);
    cameras->setChecked(m_tour == Tour::Cameras);
    cameras->setEnabled(m_hooks.cameraCount() >= 2 || m_tour == Tour::Cameras);
    connect(cameras, &QAction::triggered, this, [this](bool on) { on ? StartTour(Tour::Cameras) : StopTour(); });
    QAction* interval = m_menu->addAction(tr("Tour interval (%1 s)...").arg(Store().TourSeconds()));
    interval->setObjectName(QStringLiteral("tour_interval"));
    connect(interval, &QAction::triggered, this, &LayoutMenu::AskInterval);
}

void LayoutMenu::AskName() {
    bool ok = false;
    const QString typed = QInputDialog::getText(m_window, tr("Save layout"), tr("Name of the layout:"),
                                                QLineEdit::Normal, QString(), &ok);
    if (ok) {
        SaveCurrent(typed);
    }
}

void LayoutMenu::AskInterval() {
    bool ok = false;
    const int seconds = QInputDialog::getInt(m_window, tr("Tour interval"), tr("Seconds on each layout or camera:"),
                                             Store().TourSeconds(), LayoutStore::kMinTourSeconds,
                                             LayoutStore::kMaxTourSeconds, 1, &ok);
    if (!ok) {
        return;
    }
    if (m_storePath().isEmpty() || !Store().SetTourSeconds(seconds)) {
        Tell(tr("The interval could not be kept: the settings file cannot be written."));
        return;
    }
    // The schedule takes its interval when it is created, so a running tour starts again, from its
    // first stop. m_tour is passed by value and survives the StopTour inside StartTour.
    if (m_tour != Tour::None) {
        StartTour(m_tour);
    }
}

// The name is checked before anything else, so a rejected one leaves a running tour alone. After
// that the tour is stopped before the capture, so it cannot move on meanwhile.
bool LayoutMenu::SaveCurrent(const QString& typedName) {
    const QString name = LayoutName(typedName);
    if (name.isEmpty()) {
        Tell(tr("A layout needs a name of 1 to %1 characters.").arg(kLayoutNameLimit));
        return false;
    }
    StopTour();
    if (m_storePath().isEmpty()) {
        Tell(tr("The layout could not be saved: the settings file cannot be written."));
        return false;
    }
    SavedLayout layout = m_hooks.capture();
    layout.name = name;
    LayoutStore store = Store();
    // The name is noted as last used only once the layout itself is written. When just the second
    // write fails the result is false too, although the layout is already stored.
    if (!store.Save(layout) || !store.SetLastUsed(name)) {
        g_appLog.Warn("The layout could not be saved in %s.", qUtf8Printable(m_storePath()));
        Tell(tr("The layout could not be saved: the settings file cannot be written."));
        return false;
    }
    return true;
}

bool LayoutMenu::Restore(const QString& name) {
    LayoutStore store = Store();
    const std::optional<SavedLayout> layout = store.Find(name);
    if (!layout) {
        return false;
    }
    m_hooks.restore(*layout);
    // Failing to note the name is only logged: the layout is shown by then, so the result stays
    // true.
    if (m_tour != Tour::Layouts && !store.SetLastUsed(name)) {
        g_appLog.Warn("The last layout could not be noted in %s.", qUtf8Printable(m_storePath()));
    }
    return true;
}

// Reads m_tour and, for layouts, m_tourNames, so StartTour sets both before it asks.
int LayoutMenu::Stops() const {
    return m_tour == Tour::Layouts ? static_cast<int>(m_tourNames.size()) : m_hooks.cameraCount();
}

// Also restarts a running tour, since the old one is stopped first; Tour::None therefore only
// stops.
void LayoutMenu::StartTour(Tour tour) {
    StopTour();
    if (tour == Tour::None) {
        return;
    }
    m_tour = tour;
    // The names are fixed for the whole tour, because the schedule's stops are indexes into this
    // list. A layout saved or deleted later does not shift them.
    m_tourNames = tour == Tour::Layouts ? Store().Names() : QStringList();
    m_clock.start();
    // The schedule counts in milliseconds on m_clock, which starts at 0 here: an interval of 10 s
    // becomes 10000.
    m_schedule.emplace(Stops(), Store().TourSeconds() * 1000LL, 0);
    if (tour == Tour::Layouts && !m_tourNames.isEmpty()) {
        m_hooks.restore(*Store().Find(m_tourNames.front()));
    } else if (tour == Tour::Cameras && m_hooks.cameraCount() > 0) {
        m_hooks.showCamera(0);
    }
    // Installed after the first stop is shown, so events sent directly while showing it do not
    // count as the person's input.
    qApp->installEventFilter(this);
    m_ticker.start();
}

// Does nothing when no tour runs, so callers need not check first.
void LayoutMenu::StopTour() {
    if (m_tour == Tour::None) {
        return;
    }
    m_tour = Tour::None;
    m_ticker.stop();
    m_schedule.reset();
    qApp->removeEventFilter(this);
}

void LayoutMenu::OnTick() {
    if (!m_schedule) {
        return;
    }
    if (m_tour == Tour::Layouts && m_hooks.busy && m_hooks.busy()) {
        // Each busy tick counts as a touch and skips Poll, so no move is taken while the camera is
        // in use.
        m_schedule->Touched(m_clock.elapsed());
        return;
    }
    const std::optional<int> stop = m_schedule->Poll(m_clock.elapsed());
    if (!stop) {
        return;
    }
    if (m_tour == Tour::Layouts) {
        // A layout deleted meanwhile is passed over; the next move tries the one after.
        if (const std::optional<SavedLayout> layout = Store().Find(m_tourNames.value(*stop))) {
            m_hooks.restore(*layout);
        }
    } else if (*stop < m_hooks.cameraCount()) {
        m_hooks.showCamera(*stop);
    }
    emit TourMoved(*stop);
}

// The filter sits on the application and sees events for every object, so only widgets in the live
// view's own top-level window count. It watches without consuming: the event goes on to its
// receiver.
bool LayoutMenu::eventFilter(QObject* watched, QEvent* event) {
    if (m_schedule && IsTouch(event->type()) && m_window) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == m_window->window()) {
            m_schedule->Touched(m_clock.elapsed());
        }
    }
    return QObject::eventFilter(watched, event);
}

// With this as the timer's context, the box is dropped if the menu object is destroyed before it
// is due.
void LayoutMenu::Tell(const QString& text) {
    // Never inside the menu's own signal: the box runs after it returns.
    QTimer::singleShot(0, this, [this, text] { QMessageBox::information(m_window, tr("Layouts"), text); });
}

} // namespace liveview
