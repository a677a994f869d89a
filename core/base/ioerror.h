#pragma once
// The I/O error of the record and text files, carrying its code.

#include "core/base/error.h"

#include <QString>

#include <cstddef>
#include <exception>
#include <string>

namespace movrek {

namespace iocode {
constexpr int FileNotFound = 2;
constexpr int BadFileName = 3;
constexpr int TooManyOpenFiles = 4;
constexpr int AccessDenied = 5;
constexpr int OutOfMemory = 8;
constexpr int ReadOnlyFileSystem = 19; // the platform's "media is write protected"
constexpr int ReadPastEnd = 100;
constexpr int DiskFull = 101;
constexpr int NotOpen = 103;
constexpr int NotANumber = 106;
constexpr int NegativeSeek = 131;
constexpr int FileTooLarge = 223;
constexpr int FileInFolderPlace = 267; // the platform's "directory name is invalid"
constexpr int FolderInFilePlace = 336; // the platform's "not supported on a directory"
constexpr int DeviceError = 1117;
} // namespace iocode

// The text shown for a code: the table's texts, "I/O ｴﾗｰ (%d)" for the rest.
QString ioErrorText(int code);

// The code for an errno of a failed file operation.
int ioCodeFromErrno(int err);

class IoError : public Error {
public:
    explicit IoError(int code, QString path = {});
    int code() const { return code_; }
    // The file the failure happened on, when known (for logs and the
    // command-line tool; the error box shows text() as the program always did).
    const QString &path() const { return path_; }
    QString text() const override { return ioErrorText(code_); }
    const char *what() const noexcept override { return what_.c_str(); }

private:
    int code_;
    QString path_;
    std::string what_;
};

// Raises the error for the errno of a failed call.
[[noreturn]] void throwErrno(int err, const QString &path);

// Writes n bytes to a file descriptor, at its position or, with offset >= 0, at
// that offset. Returns how many bytes were written and, when not all, the errno
// of the failure (ENOSPC for a write that wrote nothing).
struct WriteResult {
    std::size_t written = 0;
    int error = 0;
};
WriteResult writeAll(int fd, const void *data, std::size_t n, long long offset = -1);
// The same, raising the IoError of a failure.
void writeAllOrThrow(int fd, const void *data, std::size_t n, const QString &path, long long offset = -1);

// Its twin: reads up to n bytes from a file descriptor, at its position or,
// with offset >= 0, at that offset, until n are read or the file ends. Returns
// how many were read and, when a read failed, its errno.
struct ReadResult {
    std::size_t read = 0;
    int error = 0;
};
ReadResult readAll(int fd, void *out, std::size_t n, long long offset = -1);

} // namespace movrek
