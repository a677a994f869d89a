/*
 * Reads a file by descriptor while hashing the bytes it hands out, and compares files with a
 * recorded FileState. The constructor takes the identity from the open descriptor, read(), or
 * readAt() followed by take(), moves the hash on, and state() joins the two. For a plain file the
 * count of hashed bytes is also the next read position. The free functions check a path against
 * such a state by stat alone, or read it whole again.
 */
#include "core/base/filereader.h"

#include "core/base/ioerror.h"
#include "core/base/wholefile.h"

#include <QFile>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace movrek {

namespace {
// A further Ctrl-Z counts as blank, so a run of marks at the end is not text.
bool lineEndOrMark(char c)
{
    return c == '\r' || c == '\n' || c == 0x1A;
}

std::int64_t nanoseconds(const struct timespec &t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The same inode, modification and change time as `state`, and, for a plain
// file, as many bytes as `state` holds.
bool sameIdentity(const struct stat &st, const FileState &state)
{
    return static_cast<std::uint64_t>(st.st_ino) == state.inode && nanoseconds(st.st_mtim) == state.mtimeNs
           && nanoseconds(st.st_ctim) == state.ctimeNs
           && (!S_ISREG(st.st_mode) || static_cast<std::int64_t>(st.st_size) == state.size);
}

} // namespace

FileReader::FileReader(const QString &path) : path_(path)
{
    const QByteArray p = QFile::encodeName(path);
    fd_ = ::open(p.constData(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        throwErrno(errno, path);
    struct stat st {};
    // If fstat fails, the inode stays 0 (not known) and the file is read in sequence like one that
    // is not plain.
    if (::fstat(fd_, &st) == 0) {
        FileState id;
        takeIdentity(st, id);
        mtimeNs_ = id.mtimeNs;
        ctimeNs_ = id.ctimeNs;
        inode_ = id.inode;
        plain_ = S_ISREG(st.st_mode);
        size_ = plain_ ? static_cast<std::uint64_t>(st.st_size) : 0;
    }
}

FileReader::~FileReader()
{
    ::close(fd_);
}

std::size_t FileReader::read(char *out, std::size_t n)
{
    std::size_t got = 0;
    if (!eof_) {
        // Reading at the hashed offset steps over bytes that take() has already counted; -1 uses
        // the descriptor's own position.
        const ReadResult r = readAll(fd_, out, n, plain_ ? static_cast<long long>(hash_.bytes()) : -1);
        if (r.error)
            throwErrno(r.error, path_);
        got = r.read;
        // Errors have thrown above, so a short count means the end. A file of exactly n bytes
        // needs a second read, which gives 0, before atEnd() is true.
        eof_ = got < n;
    }
    hash_.update(out, got);
    checkWholeFileSize(hash_.bytes(), path_);
    return got;
}

std::size_t FileReader::readAt(std::uint64_t offset, char *out, std::size_t n) const
{
    if (!plain_)
        return 0;
    const ReadResult r = readAll(fd_, out, n, static_cast<long long>(offset));
    if (r.error)
        throwErrno(r.error, path_);
    return r.read;
}

void FileReader::take(const char *bytes, std::size_t n)
{
    hash_.update(bytes, n);
    // eof_ is not set here: after the last take(), a read() is still needed to find the end.
    checkWholeFileSize(hash_.bytes(), path_);
}

bool FileReader::restHasText(std::string_view seen, std::int64_t &after)
{
    bool text = false;
    for (const char c : seen)
        text = text || !lineEndOrMark(c);
    after = static_cast<std::int64_t>(seen.size());
    char buf[1 << 16];
    // The loop goes on after text is found, because the checksum and `after` need the remaining
    // bytes too.
    while (!eof_) {
        const std::size_t n = read(buf, sizeof buf);
        after += static_cast<std::int64_t>(n);
        for (std::size_t i = 0; i < n && !text; ++i)
            text = !lineEndOrMark(buf[i]);
    }
    return text;
}

FileState FileReader::state() const
{
    FileState s;
    // The size counts the bytes hashed, while times and inode are those of the opening.
    s.size = static_cast<std::int64_t>(hash_.bytes());
    s.mtimeNs = mtimeNs_;
    s.ctimeNs = ctimeNs_;
    s.inode = inode_;
    s.hash = hash_.digest();
    return s;
}

std::int64_t fileClockNs()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return nanoseconds(now);
}

void waitForClockPast(std::int64_t ns)
{
    // An equal reading is not enough: a change within that same tick would get the same time.
    while (fileClockNs() <= ns) {
        struct timespec pause {
            0, 500000
        };
        ::nanosleep(&pause, nullptr);
    }
}

void takeIdentity(const struct ::stat &st, FileState &state)
{
    state.mtimeNs = nanoseconds(st.st_mtim);
    state.ctimeNs = nanoseconds(st.st_ctim);
    state.inode = static_cast<std::uint64_t>(st.st_ino);
}

void takeIdentity(const QString &path, FileState &state)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        takeIdentity(st, state);
}

bool untouchedSince(const QString &path, const FileState &state)
{
    if (state.inode == 0)
        return false;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISREG(st.st_mode) && sameIdentity(st, state);
}

bool stillAsSeen(const QString &path, const FileState &state)
{
    struct stat st {};
    // Only ENOENT counts as missing; another failure, such as EACCES, gives false even for a state
    // of size -1.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT && state.size < 0;
    return state.size >= 0 && sameIdentity(st, state);
}

FileState currentFileState(const QString &path)
{
    try {
        FileReader in(path);
        constexpr std::size_t kPiece = std::size_t{1} << 20;
        const std::unique_ptr<char[]> buf(new char[kPiece]);
        while (!in.atEnd())
            in.read(buf.get(), kPiece);
        return in.state();
    } catch (const IoError &e) {
        // A path that runs through a plain file (ENOTDIR) has another code and is thrown on, not
        // taken as missing.
        if (e.code() == iocode::FileNotFound)
            return {};
        throw;
    }
}

} // namespace movrek
