#include "FirmwareUpload.h"

#include "AppLog.h"
#include "IOSendThread.h"
#include "Linkvane.h"
#include "MaintenanceRules.h"
#include "SessionThread.h"
#include "records/IoTypes.h"

#include <QFile>

namespace {
// How often the queue is topped up: 32 chunks per tick allow far more than the link carries.
constexpr int kPumpIntervalMs = 2;
// How often a stopped upload looks whether the camera has confirmed what was on its way.
constexpr int kSettleCheckMs = 50;
} // namespace

FirmwareUpload::FirmwareUpload(Linkvane* linkvane, const QString& uid, QByteArray image, QObject* parent)
    : QObject(parent), m_linkvane(linkvane), m_uid(uid), m_image(std::move(image)),
      m_count(devset::UpgradeChunkCount(m_image.size())) {
    m_timer.setInterval(kPumpIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &FirmwareUpload::Pump);
    m_settleTimer.setInterval(kSettleCheckMs);
    connect(&m_settleTimer, &QTimer::timeout, this, &FirmwareUpload::CheckSettled);
}

FirmwareUpload::~FirmwareUpload() {
    if (m_running)
        Stop();
}

void FirmwareUpload::Start() {
    SessionThread* session = m_linkvane ? m_linkvane->GetSession(m_uid) : nullptr;
    if (!session || !m_linkvane->IsConnected(m_uid)) {
        g_appLog.Warn("Firmware upload to camera %s not started: the camera is not connected.", qUtf8Printable(m_uid));
        QTimer::singleShot(0, this, &FirmwareUpload::Failed);
        // Nothing is on its way: settled as soon as the failure is out.
        m_settleTimer.start();
        return;
    }
    connect(session, &SessionThread::StatusChanged, this, &FirmwareUpload::OnStatusChanged);
    connect(session, &SessionThread::UpgradeSystemResp, this, &FirmwareUpload::OnUpgradeAnswer);
    if (IOSendThread* sender = m_linkvane->GetIOSend(m_uid)) {
        m_before = sender->Delivered(IoUpgradeReq);
        m_channelEndsBefore = sender->ChannelEnds();
    }
    m_running = true;
    m_confirming = false;
    m_next = 0;
    g_appLog.Info("Firmware upload to camera %s: %lld bytes in %d chunks.", qUtf8Printable(m_uid),
                  static_cast<long long>(m_image.size()), m_count);
    Pump();
    if (m_running)
        m_timer.start();
}

void FirmwareUpload::Pump() {
    if (!m_running)
        return;
    IOSendThread* sender = m_linkvane->GetIOSend(m_uid);
    if (!sender || !m_linkvane->IsConnected(m_uid)) {
        g_appLog.Warn("Firmware upload to camera %s stopped: the camera went away having taken %d of %d chunks.",
                      qUtf8Printable(m_uid), ChunksTaken(), m_count);
        Stop();
        emit Failed();
        return;
    }
    if (sender->ChannelEnds() != m_channelEndsBefore) {
        // The session ended and the camera is already back: the status change has not reached
        // this thread yet, and the rest of the image must not go into the new session.
        g_appLog.Warn("Firmware upload to camera %s stopped: the session ended with %d of %d chunks taken.",
                      qUtf8Printable(m_uid), ChunksTaken(), m_count);
        Stop();
        emit Failed();
        return;
    }
    while (m_next < m_count && sender->Pending() < kWindow) {
        const std::vector<char> chunk = devset::UpgradeChunk(m_image, m_next);
        if (!m_linkvane->PostIOCtrl(m_uid, IoUpgradeReq, chunk.data(), static_cast<int>(chunk.size()))) {
            g_appLog.Warn("Firmware upload to camera %s stopped: chunk %d of %d was refused.", qUtf8Printable(m_uid),
                          m_next, m_count);
            Stop();
            emit Failed();
            return;
        }
        ++m_next;
    }
    if (m_next == m_count) {
        m_running = false;
        m_confirming = true;
        m_timer.stop();
        emit AllPosted();
    }
}

void FirmwareUpload::OnStatusChanged(const QString& uid, int status) {
    if ((!m_running && !m_confirming) || uid != m_uid || status == SessionThread::Status_Online)
        return;
    g_appLog.Warn("Firmware upload to camera %s stopped: the session ended (status %d) with %d of %d chunks "
                  "taken, %d unconfirmed.",
                  qUtf8Printable(m_uid), status, ChunksTaken(), m_count, ChunksUnconfirmed() + ChunksUnknown());
    Stop();
    emit Failed();
}

void FirmwareUpload::OnUpgradeAnswer(const QString& uid, int result) {
    if (uid != m_uid || result > 0 || (!m_running && !m_confirming))
        return;
    if (result == 0) {
        // The camera has the whole image; it goes away to install it.
        m_confirming = false;
        return;
    }
    // The camera refused the image and ignores the rest of it: nothing more is sent.
    g_appLog.Warn("Firmware upload to camera %s stopped: the camera refused the image (%d) after %d of %d chunks.",
                  qUtf8Printable(m_uid), result, ChunksTaken(), m_count);
    Stop();
}

void FirmwareUpload::CheckSettled() {
    if (ChunksUnconfirmed() > 0)
        return;
    m_settleTimer.stop();
    g_appLog.Info("Firmware upload to camera %s ended with %d of %d chunks taken by the camera, %d unconfirmed.",
                  qUtf8Printable(m_uid), ChunksTaken(), m_count, ChunksUnknown());
    emit Settled();
}

bool FirmwareUpload::Stop() {
    m_running = false;
    m_confirming = false;
    m_timer.stop();
    m_settleTimer.start();
    IOSendThread* sender = m_linkvane ? m_linkvane->GetIOSend(m_uid) : nullptr;
    const std::size_t withdrawn = sender ? sender->Withdraw(IoUpgradeReq) : 0;
    if (withdrawn > 0)
        g_appLog.Info("Firmware upload to camera %s: %zu chunks taken back before they were sent.",
                      qUtf8Printable(m_uid), withdrawn);
    return withdrawn > 0;
}

bool FirmwareUpload::Cancel() {
    Stop();
    g_appLog.Info("Firmware upload to camera %s cancelled: the camera took %d of %d chunks, %d more are on their way.",
                  qUtf8Printable(m_uid), ChunksTaken(), m_count, ChunksUnconfirmed());
    return ChunksTaken() < m_count;
}

IOSendThread::Deliveries FirmwareUpload::DeliveriesSoFar() const {
    IOSendThread* sender = m_linkvane ? m_linkvane->GetIOSend(m_uid) : nullptr;
    IOSendThread::Deliveries now = sender ? sender->Delivered(IoUpgradeReq) : m_before;
    now.taken -= m_before.taken;
    now.unknown -= m_before.unknown;
    return now;
}

int FirmwareUpload::ChunksTaken() const {
    return static_cast<int>(DeliveriesSoFar().taken);
}

int FirmwareUpload::ChunksUnconfirmed() const {
    return static_cast<int>(DeliveriesSoFar().unconfirmed);
}

int FirmwareUpload::ChunksUnknown() const {
    return static_cast<int>(DeliveriesSoFar().unknown);
}

FirmwareImage ReadFirmwareImage(const QString& path, qint64 expectedSize) {
    FirmwareImage image;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        image.error = file.errorString();
        return image;
    }
    image.bytes = file.readAll();
    if (image.bytes.size() != expectedSize) {
        // Changed since it was checked, or the read stopped short: not one consistent image.
        image.error = file.errorString();
        image.bytes.clear();
    }
    return image;
}
