/*
 * Turns errno values into the program's error codes and texts, and moves whole buffers through a
 * descriptor. The errno of a failed call goes through ioCodeFromErrno() into an IoError, whose
 * text comes from ioErrorText(). writeAll() and readAll() repeat partial transfers and return the
 * errno, while throwErrno() and writeAllOrThrow() raise it.
 */
#include "core/base/ioerror.h"

#include <cerrno>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace movrek {

QString ioErrorText(int code)
{
    switch (code) {
    case iocode::FileNotFound: return u"ﾌｧｲﾙが見つかりません"_s;
    case iocode::BadFileName: return u"不正なﾌｧｲﾙ名です"_s;
    case iocode::TooManyOpenFiles: return u"ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます"_s;
    case iocode::AccessDenied: return u"ﾌｧｲﾙへのｱｸｾｽが拒否されました"_s;
    case iocode::OutOfMemory: return u"ﾒﾓﾘが足りません"_s;
    case iocode::FileTooLarge: return u"ﾌｧｲﾙが大きすぎて読み込めません"_s;
    case iocode::ReadPastEnd: return u"ﾌｧｲﾙの末尾以降を読み込みました"_s;
    case iocode::DiskFull: return u"ﾃﾞｨｽｸがいっぱいです"_s;
    case iocode::NotANumber: return u"入力値が数値ではありません"_s;
    case iocode::ReadOnlyFileSystem: return u"読み取り専用のﾌｧｲﾙｼｽﾃﾑです"_s;
    case iocode::FileInFolderPlace: return u"ﾌｫﾙﾀﾞの場所にﾌｧｲﾙがあります"_s;
    case iocode::FolderInFilePlace: return u"ﾌｧｲﾙの場所にﾌｫﾙﾀﾞがあります"_s;
    // Codes without a text show their number: DeviceError gives 1117.
    default: return u"I/O ｴﾗｰ (%1)"_s.arg(code);
    }
}

int ioCodeFromErrno(int err)
{
    switch (err) {
    case ENOENT: return iocode::FileNotFound;
    // A part of the path that should be a folder is a file.
    case ENOTDIR: return iocode::FileInFolderPlace;
    case ENAMETOOLONG:
    case EILSEQ: return iocode::BadFileName;
    case EMFILE:
    case ENFILE: return iocode::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case ETXTBSY:
    case EBUSY: return iocode::AccessDenied;
    case EROFS: return iocode::ReadOnlyFileSystem;
    case EISDIR: return iocode::FolderInFilePlace;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return iocode::DiskFull;
    // errno 5 would read as "access denied" in the table; report a device error.
    case EIO: return iocode::DeviceError;
    case ENOMEM: return iocode::OutOfMemory;
    // An errno not listed keeps its own number as the code.
    default: return err;
    }
}

IoError::IoError(int code, QString path) : code_(code), path_(std::move(path))
{
    // Built here because what() is noexcept and only hands out a pointer into this string.
    what_ = ioErrorText(code_).toStdString();
    if (!path_.isEmpty())
        what_ += " (" + path_.toStdString() + ")";
}

void throwErrno(int err, const QString &path)
{
    throw IoError(ioCodeFromErrno(err), path);
}

WriteResult writeAll(int fd, const void *data, std::size_t n, long long offset)
{
    const auto *p = static_cast<const char *>(data);
    WriteResult r;
    while (r.written < n) {
        // After a partial write the rest follows on: with 4 of 10 bytes done, the next call writes
        // 6 at offset + 4. pwrite leaves the descriptor's position alone.
        const ssize_t k = offset >= 0 ? ::pwrite(fd, p + r.written, n - r.written,
                                                 static_cast<off_t>(offset) + static_cast<off_t>(r.written))
                                      : ::write(fd, p + r.written, n - r.written);
        // A signal came before any byte was moved, so the same call is repeated.
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0) {
            // A write of 0 bytes sets no errno, and trying again could loop forever, so it is
            // reported as a full disk.
            r.error = k == 0 ? ENOSPC : errno;
            break;
        }
        r.written += static_cast<std::size_t>(k);
    }
    return r;
}

ReadResult readAll(int fd, void *out, std::size_t n, long long offset)
{
    auto *p = static_cast<char *>(out);
    ReadResult r;
    while (r.read < n) {
        const ssize_t k =
            offset >= 0 ? ::pread(fd, p + r.read, n - r.read, static_cast<off_t>(offset) + static_cast<off_t>(r.read))
                        : ::read(fd, p + r.read, n - r.read);
        if (k < 0 && errno == EINTR)
            continue;
        if (k < 0) {
            r.error = errno;
            break;
        }
        // The end of the file is no error: the caller sees a count below n with error 0. After a
        // failure, `read` still tells how many bytes came before it.
        if (k == 0)
            break;
        r.read += static_cast<std::size_t>(k);
    }
    return r;
}

void writeAllOrThrow(int fd, const void *data, std::size_t n, const QString &path, long long offset)
{
    const WriteResult r = writeAll(fd, data, n, offset);
    if (r.error)
        throwErrno(r.error, path);
}

} // namespace movrek
