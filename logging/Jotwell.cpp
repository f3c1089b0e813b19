#include "Jotwell.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QReadWriteLock>
#include <QtDebug>

#include <cstdio>
#include <string>

namespace {

// printf into a string of whatever length the message needs.
std::string formatMessage(const char* format, va_list arguments) {
    va_list measure;
    va_copy(measure, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) {
        return {};
    }
    std::string text(static_cast<size_t>(length) + 1, '\0');
    va_list write;
    va_copy(write, arguments);
    std::vsnprintf(text.data(), text.size(), format, write);
    va_end(write);
    text.resize(static_cast<size_t>(length));
    return text;
}

} // namespace

Jotwell::Jotwell() : m_lock(std::make_unique<QReadWriteLock>(QReadWriteLock::NonRecursive)) {}

// The file goes before the lock, as members are destroyed in reverse order of declaration.
Jotwell::~Jotwell() {
    m_file.reset();
    m_lock.reset();
}

void Jotwell::SetLevel(enum_Level level) { m_level = level; }
void Jotwell::SetMaxSize(int bytes) { m_maxSize = bytes; }
void Jotwell::SetMaxTime(int seconds) { m_maxTime = seconds; }
void Jotwell::SetName(QString name) { m_name = std::move(name); }

#define JOTWELL_WRITER(method, level)                                                                        \
    void Jotwell::method(const char* format, ...) {                                                          \
        QWriteLocker locker(m_lock.get());                                                                   \
        va_list arguments;                                                                                   \
        va_start(arguments, format);                                                                         \
        WriteLog(level, format, arguments);                                                                  \
        va_end(arguments);                                                                                   \
    }

JOTWELL_WRITER(Debug, Level_Debug)
JOTWELL_WRITER(Info, Level_Info)
JOTWELL_WRITER(Warn, Level_Warn)
JOTWELL_WRITER(Error, Level_Error)

#undef JOTWELL_WRITER

QString Jotwell::LogDirectory() { return QDir::currentPath() + QStringLiteral("/../log/"); }

void Jotwell::WriteLog(enum_Level level, const char* format, va_list arguments) {
    if (level < m_level.load()) {
        return;
    }
    if (!m_file || m_file->size() >= static_cast<qint64>(m_maxSize.load())) {
        CreateNewFile();
    }

    const QByteArray message = QString::fromUtf8(formatMessage(format, arguments)).toLatin1();
    qDebug("%s", message.constData());

    if (!m_file->isOpen()) {
        return; // an unwritable directory loses its lines silently
    }
    QByteArray line = TimeStamp();
    line += "\t[";
    line += GetLevelDesc(level).toLatin1();
    line += "]\t";
    line += message;
    line += "\r\n";
    m_file->write(line);
    m_file->flush();
}

// "yyyy-MM-dd hh:mm:ss zzz" in local time. Converting to local time makes the C library look at
// the time zone file again, which costs more than the rest of a line; so the conversion runs once
// per second and each line adds its milliseconds to the kept text.
QByteArray Jotwell::TimeStamp() {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = now / 1000;
    if (second != m_stampSecond || m_stampPrefix.isEmpty()) {
        m_stampSecond = second;
        m_stampPrefix = QDateTime::fromMSecsSinceEpoch(second * 1000)
                            .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss "))
                            .toLatin1();
    }
    const int millis = static_cast<int>(now - second * 1000);
    QByteArray stamp = m_stampPrefix;
    stamp += static_cast<char>('0' + millis / 100);
    stamp += static_cast<char>('0' + millis / 10 % 10);
    stamp += static_cast<char>('0' + millis % 10);
    return stamp;
}

QString Jotwell::GetLevelDesc(enum_Level level) {
    switch (level) {
    case Level_Debug:
        return QStringLiteral("debug");
    case Level_Info:
        return QStringLiteral("info");
    case Level_Warn:
        return QStringLiteral("warn");
    case Level_Error:
        return QStringLiteral("error");
    }
    return {};
}

void Jotwell::CreateNewFile() {
    ClearOldFile();
    const QString path = LogDirectory() + m_name +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")) +
                         QStringLiteral(".log");
    m_file.reset();
    m_file = std::make_unique<QFile>(path);
    m_file->open(QIODevice::WriteOnly | QIODevice::Append);
}

void Jotwell::ClearOldFile() {
    const QString directory = LogDirectory();
    QDir dir(directory);
    if (!dir.exists()) {
        QDir().mkpath(directory);
    }
    const quint32 now = static_cast<quint32>(QDateTime::currentSecsSinceEpoch());
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo& file : files) {
        const quint32 modified = static_cast<quint32>(file.lastModified().toSecsSinceEpoch());
        // A file from the future (the clock was moved back) is not "older than any limit": keep it.
        if (modified > now) {
            continue;
        }
        const quint32 age = now - modified;
        if (age > static_cast<quint32>(m_maxTime.load())) {
            QFile::remove(file.absoluteFilePath());
        }
    }
}
