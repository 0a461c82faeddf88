#pragma once
// Helpers of the file tests: raw bytes in and out of a temporary folder, a guard that
// takes away the rights of the superuser, so that a folder or file without write
// access refuses a write even when the tests run as root, and one that makes the disk
// look full.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <csignal>
#include <system_error>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filetest {

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The user "nobody": owns nothing, may write only where everyone may.
inline constexpr uid_t NobodyId = 65534;

// While it lives, file access is checked as for "nobody" when the test runs as root;
// for any other user nothing changes (that user's rights already apply).
class WithoutRootRights {
public:
    WithoutRootRights()
    {
        // Real and effective ids both change, since access checks use the real one;
        // the saved id stays root, so the rights come back afterwards.
        if (geteuid() == 0 && setresgid(NobodyId, NobodyId, 0) == 0
            && setresuid(NobodyId, NobodyId, 0) == 0)
            m_switched = true;
    }
    ~WithoutRootRights()
    {
        if (m_switched) {
            [[maybe_unused]] const int u = setresuid(0, 0, 0);
            [[maybe_unused]] const int g = setresgid(0, 0, 0);
        }
    }
    WithoutRootRights(const WithoutRootRights&) = delete;
    WithoutRootRights& operator=(const WithoutRootRights&) = delete;

private:
    bool m_switched = false;
};

// While it lives, no file of this process may grow past the given size, as on a full
// disk: a write beyond it fails (EFBIG) instead of ending the process (SIGXFSZ is
// ignored). Only the soft limit changes, so it is restored afterwards without rights.
class WithFileSizeLimit {
public:
    explicit WithFileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_set = ::getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_set = m_set && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~WithFileSizeLimit()
    {
        if (m_set)
            ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    WithFileSizeLimit(const WithFileSizeLimit&) = delete;
    WithFileSizeLimit& operator=(const WithFileSizeLimit&) = delete;

    bool active() const { return m_set; }

private:
    rlimit m_old{};
    bool m_set = false;
    void (*m_oldHandler)(int) = SIG_DFL;
};

// What a writer shows when a save failed for the system's reason error: the sentence of
// every failed save and, under it, the system's own words.
inline QString writeFailedBecause(std::errc error)
{
    return QStringLiteral("Error occurred in closing file.\n\nThe system says: ")
           + QString::fromStdString(std::make_error_code(error).message()) + u'.';
}

inline void setMode(const QString& path, mode_t mode)
{
    ::chmod(QFile::encodeName(path).constData(), mode);
}

}  // namespace filetest
