#pragma once
// The I/O error of the record and text files, carrying its code.

#include <QString>

#include <exception>
#include <string>

namespace movrek {

namespace iocode {
constexpr int FileNotFound = 2;
constexpr int BadFileName = 3;
constexpr int TooManyOpenFiles = 4;
constexpr int AccessDenied = 5;
constexpr int ReadPastEnd = 100;
constexpr int DiskFull = 101;
constexpr int NotOpen = 103;
constexpr int NotANumber = 106;
constexpr int NegativeSeek = 131;
constexpr int DeviceError = 1117;
} // namespace iocode

// The text shown for a code: the table's texts, "I/O ｴﾗｰ (%d)" for the rest.
QString ioErrorText(int code);

// The code for an errno of a failed file operation.
int ioCodeFromErrno(int err);

class IoError : public std::exception {
public:
    explicit IoError(int code, QString path = {});
    int code() const { return code_; }
    // The file the failure happened on, when known (for logs and the
    // command-line tool; the error box shows text() as the program always did).
    const QString &path() const { return path_; }
    QString text() const { return ioErrorText(code_); }
    const char *what() const noexcept override { return what_.c_str(); }

private:
    int code_;
    QString path_;
    std::string what_;
};

// Raises the error for the errno of a failed call.
[[noreturn]] void throwErrno(int err, const QString &path);

} // namespace movrek
