/*
 * Brings whole files into memory in two ways: read by copying, with a size limit and errors thrown
 * as IoError, or mapped, where any failure just gives an empty image. The limit is worked out once
 * per process and checked both before a read and while it runs.
 */
#include "core/base/wholefile.h"

#include "core/base/ioerror.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace movrek {

namespace {
// Whole files are read into memory; a file larger than this (or than half of
// the machine's memory) is refused rather than let exhaust it.
std::uint64_t wholeFileLimit()
{
    static const std::uint64_t limit = [] {
        // 4 GiB, lowered to half the physical memory: a machine with 6 GiB gets 3 GiB. When
        // sysconf fails, 4 GiB stands.
        std::uint64_t l = std::uint64_t{4} << 30;
        const long pages = ::sysconf(_SC_PHYS_PAGES);
        const long page = ::sysconf(_SC_PAGESIZE);
        if (pages > 0 && page > 0)
            l = std::min(l, static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page) / 2);
        return l;
    }();
    return limit;
}
} // namespace

void checkWholeFileSize(std::uint64_t bytes, const QString &path)
{
    // A file of exactly the limit still passes.
    if (bytes > wholeFileLimit())
        throw IoError(iocode::FileTooLarge, path);
}

ByteImage mapWholeFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat st {};
    ByteImage bytes;
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        bytes = ByteImage::mapFile(fd, static_cast<std::size_t>(st.st_size));
    ::close(fd);
    return bytes;
}

ByteImage readWholeFile(const QString &path, std::int64_t *mtimeNs)
{
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throwErrno(errno, path);
    ByteImage data;
    struct stat st {};
    try {
        // Checked before reserving, so an oversized file is refused without the memory being asked
        // for.
        if (::fstat(fd, &st) == 0 && st.st_size > 0) {
            checkWholeFileSize(static_cast<std::uint64_t>(st.st_size), path);
            data.reserve(static_cast<std::size_t>(st.st_size) + 1);
        }
        for (;;) {
            // Room grows with the data, at least 64 KiB: with 1 MiB read, the next call may take
            // 256 KiB.
            const std::size_t room = std::max<std::size_t>(1 << 16, data.size() / 4);
            const ssize_t n = ::read(fd, data.spare(room), room);
            // A signal interrupted the read before any byte came; nothing is lost by asking again.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throwErrno(errno, path);
            if (n == 0)
                break;
            data.commit(static_cast<std::size_t>(n));
            // A device or a growing file has no size to go by.
            checkWholeFileSize(data.size(), path);
        }
    } catch (const std::bad_alloc &) {
        ::close(fd);
        throw IoError(iocode::OutOfMemory, path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    // The time comes from the fstat before the first read, so a change made during the reading is
    // not reflected in it.
    if (mtimeNs)
        *mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    ::close(fd);
    return data;
}

} // namespace movrek
