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
#include <functional>
#include <optional>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>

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

// In the child of inOwnFileSystem: its file system at folder becomes read-only.
inline bool remountReadOnly(const QString& folder)
{
    return ::mount(nullptr, QFile::encodeName(folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// In the child of inOwnFileSystem: a file that takes every byte left, as on a full disk.
inline void fillUp(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT, 0644);
    const std::string block(4096, 'x');
    while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
    }
    if (fd >= 0)
        ::close(fd);
}

// Runs body in a child process that has a file system of its own at folder: an empty
// tmpfs of the given size, in a user and mount namespace of the child alone, so that no
// rights are needed and nothing outside the child sees it. body may fill it, remount it
// read-only and write into it; what it returns comes back. Nothing when the system
// offers no such namespaces (a test then cannot stage the case).
inline std::optional<std::string> inOwnFileSystem(const QString& folder, int kilobytes,
                                                  const std::function<std::string()>& body)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        const auto writeFile = [](const char* path, const std::string& text) {
            const int fd = ::open(path, O_WRONLY);
            const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            if (fd >= 0)
                ::close(fd);
            return ok;
        };
        const std::string options = "size=" + std::to_string(kilobytes) + "k";
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !writeFile("/proc/self/setgroups", "deny")
            || !writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")
            || !writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")
            || ::mount("none", QFile::encodeName(folder).constData(), "tmpfs", 0, options.c_str()) != 0)
            ::_exit(2);
        const std::string result = body();
        const bool sent = ::write(fds[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
        ::_exit(sent ? 0 : 3);
    }
    ::close(fds[1]);
    if (child < 0) {
        ::close(fds[0]);
        return std::nullopt;
    }
    std::string result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return result;
}

inline void setMode(const QString& path, mode_t mode)
{
    ::chmod(QFile::encodeName(path).constData(), mode);
}

}  // namespace filetest
