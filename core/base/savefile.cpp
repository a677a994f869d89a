#include "core/base/savefile.h"

#include "core/base/filereader.h"
#include "core/base/ioerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace movrek {
namespace {
constexpr std::size_t kBufferBytes = 1 << 20;
// As many links in a row as the system follows before it calls it a loop.
constexpr int kMaxLinks = 40;

// The process's umask, read once: umask() can only be read by setting it,
// which must not race with files being made on other threads.
mode_t currentUmask()
{
    static const mode_t m = [] {
        const mode_t old = ::umask(0);
        ::umask(old);
        return old;
    }();
    return m;
}
} // namespace

void removeLeftovers(const QString &path)
{
    const QFileInfo info(path);
    const QDir dir = info.dir();
    const QString prefix = u"."_s + info.fileName() + u'.';
    for (const QString &name : dir.entryList({prefix + u"??????"_s}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QStringView tail = QStringView(name).mid(prefix.size());
        const bool ours = std::all_of(tail.begin(), tail.end(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        });
        if (ours)
            QFile::remove(dir.filePath(name));
    }
}

void requireWritable(const QString &path)
{
    const QByteArray target = QFile::encodeName(path);
    if (::access(target.constData(), F_OK) != 0)
        return;
    if (::access(target.constData(), W_OK) != 0)
        throwErrno(errno, path);
    // A folder of that name: the rename would fail after the files before it
    // had replaced theirs, and a plain write fails at once.
    struct stat st {};
    if (::stat(target.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        throwErrno(EISDIR, path);
}

QString writeTarget(const QString &path)
{
    QByteArray p = QFile::encodeName(path);
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st {};
        if (::lstat(p.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            if (hops == 0)
                return path;
            // Tidied once the end is found, by the system's reading of the
            // folder: the temporary file's name and the leftovers' listing
            // are then plain.
            const qsizetype slash = p.lastIndexOf('/');
            char real[PATH_MAX];
            if (slash > 0 && ::realpath(p.left(slash).constData(), real))
                return QFile::decodeName(QByteArray(real) + p.mid(slash));
            return QFile::decodeName(p);
        }
        QByteArray to(PATH_MAX, '\0');
        const ssize_t n = ::readlink(p.constData(), to.data(), static_cast<std::size_t>(to.size()));
        if (n < 0)
            throwErrno(errno, path);
        if (n >= to.size())
            throwErrno(ENAMETOOLONG, path);
        to.truncate(n);
        // A relative link counts from the folder it is in. The path is joined,
        // never tidied: "a/../b" is left for the system to follow, since "a" may
        // itself be a link to a folder elsewhere.
        if (!to.startsWith('/')) {
            const qsizetype slash = p.lastIndexOf('/');
            if (slash >= 0)
                to.prepend(p.left(slash + 1));
        }
        p = to;
    }
    throwErrno(ELOOP, path);
}

void makeFolders(const QString &folder)
{
    const QFileInfo info(QFileInfo(folder).absoluteFilePath());
    if (info.isDir())
        return;
    const QString up = info.path();
    if (up != info.filePath())
        makeFolders(up);
    const QByteArray native = QFile::encodeName(info.filePath());
    if (::mkdir(native.constData(), 0777) == 0)
        return;
    const int err = errno;
    struct stat st {};
    if (err == EEXIST && ::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return; // made by someone else meanwhile
    throwErrno(err == EEXIST ? ENOTDIR : err, folder);
}

SaveFile::SaveFile(QString path) : path_(std::move(path)), target_(writeTarget(path_))
{
    // The rename would replace a file its owner made read-only; refuse it, as
    // a plain write would. Through a link it is the linked file that counts.
    requireWritable(path_);
    const QByteArray target = QFile::encodeName(target_);
    removeLeftovers(target_);
    // What a killed write of an earlier version, which replaced the link
    // itself, may have left beside the link.
    if (target_ != path_)
        removeLeftovers(path_);
    const qsizetype slash = target_.lastIndexOf(u'/');
    const QString folder = slash < 0 ? u"."_s : target_.left(slash);
    const QString templ = folder + u"/." + target_.mid(slash + 1) + u".XXXXXX";
    tempName_ = QFile::encodeName(templ);
    fd_ = ::mkstemp(tempName_.data());
    if (fd_ < 0)
        throwErrno(errno, path_);
    ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
    // The new file gets the old one's permissions, or those of a newly created file.
    struct stat st {};
    const mode_t mode = ::stat(target.constData(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~currentUmask());
    ::fchmod(fd_, mode);
    buf_.reserve(kBufferBytes + 8192);
}

SaveFile::~SaveFile()
{
    discard();
}

void SaveFile::discard() noexcept
{
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(tempName_.constData());
        fd_ = -1;
    }
}

void SaveFile::flushBuffer()
{
    writeAllOrThrow(fd_, buf_.data(), buf_.size(), path_);
    hash_.update(buf_);
    buf_.clear();
}

void SaveFile::flushIfFull()
{
    if (buf_.size() >= kBufferBytes)
        flushBuffer();
}

void SaveFile::write(std::string_view bytes)
{
    if (bytes.size() >= kBufferBytes) {
        // Large pieces go out as they are, without a copy into the buffer.
        flushBuffer();
        writeAllOrThrow(fd_, bytes.data(), bytes.size(), path_);
        hash_.update(bytes);
        return;
    }
    buf_.append(bytes);
    flushIfFull();
}

void SaveFile::writeUnhashed(std::string_view bytes)
{
    writeAllOrThrow(fd_, bytes.data(), bytes.size(), path_);
}

void SaveFile::startWriteback(std::int64_t offset, std::int64_t bytes) const
{
    if (fd_ >= 0 && bytes > 0)
        ::sync_file_range(fd_, offset, bytes, SYNC_FILE_RANGE_WRITE);
}

bool SaveFile::exchangeChecked(const QByteArray &target)
{
    FileState old;
    if (::renameat2(AT_FDCWD, tempName_.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) == 0) {
        // The old file now lies at the temporary name.
        struct stat st {};
        if (::lstat(tempName_.constData(), &st) == 0) {
            old.size = S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : -2;
            takeIdentity(st, old);
        }
        try {
            checkReplaced_(old, QFile::decodeName(tempName_));
        } catch (...) {
            // Put it back where it was; the new file goes.
            if (::renameat2(AT_FDCWD, tempName_.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) == 0)
                ::unlink(tempName_.constData());
            throw;
        }
        ::unlink(tempName_.constData());
        return true;
    }
    const int err = errno;
    if (err == ENOENT) {
        // No file to swap with: the new one goes in only where none has come
        // meanwhile, and only when none was expected there.
        try {
            checkReplaced_(old, QString());
        } catch (...) {
            ::unlink(tempName_.constData());
            throw;
        }
        if (::renameat2(AT_FDCWD, tempName_.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno == EEXIST)
            return exchangeChecked(target);
    }
    if (err == EINVAL || err == ENOSYS || err == ENOENT) {
        // A file system without the exchange: the check sees the file at the
        // name, then the plain rename follows.
        struct stat st {};
        if (::stat(target.constData(), &st) == 0) {
            old.size = S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : -2;
            takeIdentity(st, old);
        }
        try {
            checkReplaced_(old, QFile::decodeName(target));
        } catch (...) {
            ::unlink(tempName_.constData());
            throw;
        }
        return false;
    }
    ::unlink(tempName_.constData());
    throwErrno(err, path_);
}

void SaveFile::commit()
{
    if (fd_ < 0)
        throw IoError(iocode::NotOpen, path_);
    flushBuffer();
    if (::fdatasync(fd_) != 0 && errno != EINVAL)
        throwErrno(errno, path_);
    struct stat st {};
    FileState done;
    done.size = static_cast<std::int64_t>(hash_.bytes());
    done.hash = hash_.digest();
    if (::fstat(fd_, &st) == 0)
        done.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    if (::close(fd_) != 0) {
        const int err = errno;
        fd_ = -1;
        ::unlink(tempName_.constData());
        throwErrno(err, path_);
    }
    fd_ = -1;
    if (beforeReplace_) {
        try {
            beforeReplace_(done);
        } catch (...) {
            ::unlink(tempName_.constData());
            throw;
        }
    }
    const QByteArray target = QFile::encodeName(target_);
    if (!checkReplaced_ || !exchangeChecked(target)) {
        if (::rename(tempName_.constData(), target.constData()) != 0) {
            const int err = errno;
            ::unlink(tempName_.constData());
            throwErrno(err, path_);
        }
    }
    // The rename sets the file's change time: its identity as it now stands.
    takeIdentity(target_, done);
    state_ = done;
}

} // namespace movrek
