#pragma once

// Levelled, time-stamped log files.
//
// Each deliverable owns one global instance and writes every diagnostic through it. Lines go to
// "<cwd>/../log/<prefix>yyyyMMddhhmmsszzz.log" as Latin-1 with CR LF, flushed one by one so a
// crash loses nothing already logged. A new file starts when the current one reaches the size
// limit; starting a file deletes files in the log directory older than the age limit.
//
// Debug/Info/Warn/Error may be called from any thread; one exclusive lock per instance keeps
// lines whole. The setters belong to set-up, before the first message.

#include "jotwell_export.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdarg>
#include <memory>

class QFile;
class QReadWriteLock;

// printf-style format checking for the variadic writers.
#if defined(__GNUC__)
#define JOTWELL_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define JOTWELL_PRINTF(fmt, args)
#endif

class JOTWELL_EXPORT Jotwell {
public:
    enum enum_Level { Level_Debug = 0, Level_Info = 1, Level_Warn = 2, Level_Error = 3 };

    Jotwell();
    ~Jotwell();
    Jotwell(const Jotwell&) = delete;
    Jotwell& operator=(const Jotwell&) = delete;

    void SetLevel(enum_Level level);
    void SetMaxSize(int bytes);
    void SetMaxTime(int seconds);
    void SetName(QString name);

    // 'this' is argument 1 for the format attribute.
    void Debug(const char* format, ...) JOTWELL_PRINTF(2, 3);
    void Info(const char* format, ...) JOTWELL_PRINTF(2, 3);
    void Warn(const char* format, ...) JOTWELL_PRINTF(2, 3);
    void Error(const char* format, ...) JOTWELL_PRINTF(2, 3);

    // Absolute path of the directory the files go to, as resolved now.
    static QString LogDirectory();

private:
    void WriteLog(enum_Level level, const char* format, va_list arguments);
    static QString GetLevelDesc(enum_Level level);
    void CreateNewFile();
    void ClearOldFile();
    QByteArray TimeStamp();

    std::unique_ptr<QFile> m_file;
    // Atomic so that a late setter never races a writer; the writers themselves are serialised
    // by m_lock.
    std::atomic<int> m_level{Level_Debug};
    std::unique_ptr<QReadWriteLock> m_lock;
    std::atomic<int> m_maxSize{10485760};
    std::atomic<int> m_maxTime{86400};
    QString m_name;
    // The line's local date and time up to the second, kept for the second it names; guarded by
    // m_lock.
    qint64 m_stampSecond = -1;
    QByteArray m_stampPrefix;

    friend class JotwellTestAccess;
};

// The warning every failed precondition writes, with the source file and line of the check.
#define JOTWELL_ASSERTED(logger) (logger).Warn("Asserted, file:%s, line:%d", __FILE__, __LINE__)
