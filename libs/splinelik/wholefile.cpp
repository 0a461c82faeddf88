#include "wholefile.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace splinelik {

namespace {

constexpr const char* PartSuffix = ".part.";
// Names tried before the temporary is given up: the first is free unless a process of
// the same number left one behind, or someone put something there.
constexpr int MaxPartNames = 16;

// A new plain file for writing, its name in part: name, ".part.", this process's number
// and, when that is taken, a count. O_EXCL alone carries the rule that nothing already at
// a name is opened: it neither follows a link nor opens a pipe or device (so is never
// held waiting on one), nor writes into another process's temporary; a taken name is
// left as it stands and the next tried. -1 when no name could be created.
int createUnique(const std::string& name, std::string& part)
{
    const std::string base = name + PartSuffix + std::to_string(::getpid());
    for (int attempt = 0; attempt < MaxPartNames; ++attempt) {
        std::string candidate = attempt == 0 ? base : base + '.' + std::to_string(attempt);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            part = std::move(candidate);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

}  // namespace

bool removeFile(const char* name)
{
    return ::unlink(name) == 0 || errno == ENOENT;
}

WholeFile::Buffer::Buffer(int fd) : fd_(fd)
{
    setp(bytes_.data(), bytes_.data() + bytes_.size());
}

bool WholeFile::Buffer::writeOut()
{
    const char* at = pbase();
    std::size_t left = static_cast<std::size_t>(pptr() - pbase());
    setp(bytes_.data(), bytes_.data() + bytes_.size());
    if (fd_ < 0)
        return left == 0;
    while (left > 0) {
        const ssize_t n = ::write(fd_, at, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

WholeFile::Buffer::int_type WholeFile::Buffer::overflow(int_type c)
{
    if (!writeOut())
        return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int WholeFile::Buffer::sync() { return writeOut() ? 0 : -1; }

WholeFile::WholeFile(const char* name)
    : name_(name), fd_(createUnique(name_, part_)), created_(fd_ >= 0),
      buffer_(fd_), stream_(&buffer_)
{
    if (!created_)
        stream_.setstate(std::ios::badbit);
}

WholeFile::~WholeFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (created_ && !placed_)
        removeFile(part_.c_str());
}

bool WholeFile::putInPlace()
{
    if (fd_ < 0)
        return false;
    stream_.flush();
    const bool written = stream_.good();
    const int fd = fd_;
    fd_ = -1;
    // No fsync: the files say how the last fit went, and a crash loses that fit anyway;
    // the rename alone keeps a reader from ever seeing a part of one.
    const bool closed = ::close(fd) == 0;
    placed_ = written && closed && std::rename(part_.c_str(), name_.c_str()) == 0;
    return placed_;
}

}  // namespace splinelik
