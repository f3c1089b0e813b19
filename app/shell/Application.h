#pragma once

// The toolkit application with the single-instance check.
//
// The first instance listens on a local server; a later instance only connects to it and ends.
// The connection attempt alone is the message: the first instance emits
// newLocalSocketConnection(), which the main window answers by showing itself.
//
// It also places every dialog as it opens, over the window it belongs to (DialogPlacement.h).

#include <QApplication>

class QLocalServer;

class Application : public QApplication {
    Q_OBJECT
public:
    static constexpr char kServerName[] = "1561BE26-0A68-4238-B78B-CCD2E2CA5C49-PRAVOK";

    // serverName is the fixed name above except in tests, which run many instances at once.
    Application(int& argc, char** argv, const QString& serverName = QString::fromLatin1(kServerName));
    ~Application() override;

    bool IsAnotherInstance() const { return m_anotherInstance; }

    // False when this primary instance could not listen (later instances then start as primary).
    bool IsListening() const;

signals:
    void newLocalSocketConnection();

private:
    void CheckSingleInstance(const QString& serverName);
    void OnNewConnection();

    bool m_anotherInstance = false;
    QLocalServer* m_localServer = nullptr; // child of this application
};
