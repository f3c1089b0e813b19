#include "SessionTestSupport.h"

#include <gtest/gtest.h>

#include <QMutex>

#include <cstdlib>

namespace sessiontest {

namespace {

QMutex g_linesLock;
QStringList g_lines;

// The threads and signals of the library need a Qt application object.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "session_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            m_app = new QCoreApplication(argc, argv);
    }
    void TearDown() override {
        delete m_app;
        m_app = nullptr;
    }

private:
    QCoreApplication* m_app = nullptr;
};

[[maybe_unused]] ::testing::Environment* const g_qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace

LogCapture::LogCapture() {
    Clear();
    m_previous = qInstallMessageHandler(&LogCapture::Collect);
}

LogCapture::~LogCapture() {
    qInstallMessageHandler(m_previous);
}

void LogCapture::Collect(QtMsgType, const QMessageLogContext&, const QString& message) {
    QMutexLocker locker(&g_linesLock);
    g_lines << message;
}

QStringList LogCapture::Lines() const {
    QMutexLocker locker(&g_linesLock);
    return g_lines;
}

QStringList LogCapture::LinesContaining(const QString& text) const {
    return Lines().filter(text);
}

void LogCapture::Clear() {
    QMutexLocker locker(&g_linesLock);
    g_lines.clear();
}

StatusRecorder::StatusRecorder(SessionThread* session) {
    QObject::connect(
        session, &SessionThread::StatusChanged, &m_context,
        [this](const QString&, int status) {
            std::lock_guard lock(m_lock);
            m_entries.push_back({status, Clock::now()});
            m_changed.notify_all();
        },
        Qt::DirectConnection);
}

std::vector<int> StatusRecorder::Statuses() const {
    std::lock_guard lock(m_lock);
    std::vector<int> statuses;
    for (const Entry& entry : m_entries)
        statuses.push_back(entry.status);
    return statuses;
}

std::vector<StatusRecorder::Entry> StatusRecorder::Entries() const {
    std::lock_guard lock(m_lock);
    return m_entries;
}

bool StatusRecorder::WaitUntil(const std::function<bool(const std::vector<int>&)>& done,
                               std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, timeout, [&] {
        std::vector<int> statuses;
        for (const Entry& entry : m_entries)
            statuses.push_back(entry.status);
        return done(statuses);
    });
}

bool StatusRecorder::WaitForCount(std::size_t count, std::chrono::milliseconds timeout) {
    return WaitUntil([count](const std::vector<int>& statuses) { return statuses.size() >= count; }, timeout);
}

bool StatusRecorder::WaitForStatus(int status, std::chrono::milliseconds timeout, std::size_t from) {
    return WaitUntil(
        [status, from](const std::vector<int>& statuses) {
            for (std::size_t i = from; i < statuses.size(); ++i) {
                if (statuses[i] == status)
                    return true;
            }
            return false;
        },
        timeout);
}

void SetClientEnvironment(const QString& lanTargets, int connectTimeoutMs) {
    // No deployment file of the machine may leak into a test.
    setenv("SIGHTBOX_DEPLOYMENT_INI", "/nonexistent/deployment.ini", 1);
    setenv("SIGHTBOX_P2P_LAN_TARGETS", lanTargets.toLatin1().constData(), 1);
    // Port 1 on loopback: nothing listens there, so the relay path fails at once.
    setenv("SIGHTBOX_P2P_RELAY_HOSTS", "127.0.0.1:1", 1);
    setenv("SIGHTBOX_P2P_CONNECT_TIMEOUT_MS", QByteArray::number(connectTimeoutMs).constData(), 1);
    setenv("SIGHTBOX_P2P_PROBE_INTERVAL_MS", "50", 1);
    setenv("SIGHTBOX_P2P_KEEPALIVE_INTERVAL_MS", "200", 1);
    setenv("SIGHTBOX_P2P_KEEPALIVE_TIMEOUT_MS", "1000", 1);
}

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace sessiontest
