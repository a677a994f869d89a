#pragma once
// Helpers for tests of files reached through symbolic links: what a link
// says, a file's mode, and the temporary files a write may leave.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace movrek::test {

// The text of a symbolic link; empty when the path is no link.
inline QString linkText(const QString &path)
{
    char to[PATH_MAX];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), to, sizeof to);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(to, n));
}

// The permission bits of a file (through links); -1 when it is not there.
inline int modeOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return static_cast<int>(st.st_mode & 07777);
}

// The names in a folder that look like the temporary file of a write:
// "." + a name + "." + six characters.
inline QStringList temporaryFiles(const QString &folder)
{
    static const QRegularExpression temporary(QStringLiteral("^\\..+\\.[A-Za-z0-9]{6}$"));
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .filter(temporary);
}

} // namespace movrek::test
