/*
 * Turns change entries into tab-separated lines and back, appends batches of them to the log and
 * reads the log through a filter. Writing goes from entry to escaped line to one buffer, which is
 * written and synced. Reading cuts the file at line feeds, skips comments, parses and unescapes
 * the remaining lines and keeps those the filter admits. Both directions rest on the same escapes:
 * a written field holds no raw tab or line feed, so in the file these bytes can only be
 * separators.
 */
#include "core/store/changelog.h"

#include "core/base/ioerror.h"
#include "core/base/wholefile.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace movrek {

namespace {

constexpr int kFields = 7;
const QByteArray kHeader = "# time\tuser\taction\tfile\trecord\told line\tnew line\n";

// Works byte by byte on the UTF-8 form: the bytes of a multibyte character are all 0x80 or above,
// so none is mistaken for a character to escape.
QByteArray escaped(const QString &field)
{
    QByteArray out;
    for (const char c : field.toUtf8()) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
    return out;
}

// A backslash takes the next byte with it, so an escaped backslash followed by a t comes back as a
// backslash and a t, not as a tab.
std::optional<QString> unescaped(QByteArrayView field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        // A lone backslash at the end cannot come from escaped(), so the field is refused.
        if (++i == field.size())
            return std::nullopt;
        switch (field[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        default: return std::nullopt;
        }
    }
    return QString::fromUtf8(out);
}

} // namespace

QString changeLogName()
{
    return u"movrek-changes.log"_s;
}

QString currentUserName()
{
    // The account of the effective user id comes first, then USER, then the bare id as a number,
    // so the name is not left empty.
    if (const struct passwd *pw = ::getpwuid(::geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? QString::number(::geteuid()) : user;
}

QByteArray changeLogLine(const ChangeLogEntry &e)
{
    // Qt::ISODate drops the milliseconds and writes an offset only for a time that carries UTC, an
    // offset or a zone; a plain local time gets none.
    return escaped(e.time.toString(Qt::ISODate)) + '\t' + escaped(e.user) + '\t' + escaped(e.action) + '\t'
           + escaped(textFileName(e.file)) + '\t' + QByteArray::number(static_cast<qlonglong>(e.record)) + '\t'
           + escaped(e.oldLine) + '\t' + escaped(e.newLine) + '\n';
}

std::optional<ChangeLogEntry> parseChangeLogLine(QByteArrayView line)
{
    const QList<QByteArrayView> parts = [&] {
        QList<QByteArrayView> out;
        qsizetype from = 0;
        // Runs one step past the last byte to close the last field, so a line ending in a tab
        // still has its empty seventh field. Splitting comes before unescaping, or a tab inside a
        // field would count as a separator.
        for (qsizetype i = 0; i <= line.size(); ++i)
            if (i == line.size() || line[i] == '\t') {
                out << line.sliced(from, i - from);
                from = i + 1;
            }
        return out;
    }();
    if (parts.size() != kFields)
        return std::nullopt;
    ChangeLogEntry e;
    std::array<QString, kFields> f;
    for (int i = 0; i < kFields; ++i) {
        const auto v = unescaped(parts[i]);
        if (!v)
            return std::nullopt;
        f[static_cast<std::size_t>(i)] = *v;
    }
    e.time = QDateTime::fromString(f[0], Qt::ISODate);
    e.user = f[1];
    e.action = f[2];
    bool known = false;
    for (const TextFile t : AllTextFiles)
        if (f[3] == textFileName(t)) {
            e.file = t;
            known = true;
        }
    bool number = false;
    e.record = f[4].toLongLong(&number);
    if (!e.time.isValid() || !known || !number || e.record < 0 || e.action.isEmpty())
        return std::nullopt;
    e.oldLine = f[5];
    e.newLine = f[6];
    return e;
}

void appendChangeLog(const QString &dataFolder, const std::vector<ChangeLogEntry> &entries)
{
    if (entries.empty())
        return;
    const QString path = QDir(dataFolder).filePath(changeLogName());
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        throwErrno(errno, path);
    QByteArray bytes;
    struct stat st {};
    // Only an empty file gets the header; when fstat fails, the entries are still written, just
    // without it.
    if (::fstat(fd, &st) == 0 && st.st_size == 0)
        bytes = kHeader;
    for (const ChangeLogEntry &e : entries)
        bytes += changeLogLine(e);
    const WriteResult w = writeAll(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    int err = w.error;
    // EINVAL means that the file does not support syncing, which is no failed write. Of several
    // errors the first is the one reported.
    if (!err && ::fdatasync(fd) != 0 && errno != EINVAL)
        err = errno;
    if (::close(fd) != 0 && !err && errno != EINTR)
        err = errno;
    if (err)
        throwErrno(err, path);
}

bool ChangeLogFilter::admits(TextFile f, QDate day) const
{
    if (file && f != *file)
        return false;
    // Both bounds are inclusive, and an invalid one sets no limit, so without bounds a null day
    // passes.
    return !(from.isValid() && day < from) && !(to.isValid() && day > to);
}

QDateTime localTime(const QDateTime &t)
{
    static const QTimeZone local = QTimeZone::systemTimeZone();
    return t.toTimeZone(local);
}

// An entry written at 23:30 on 1 May with offset +00:00 falls on 2 May for a reader at +09:00.
QDate localDay(const ChangeLogEntry &e)
{
    return localTime(e.time).date();
}

ChangeLog readChangeLog(const QString &dataFolder, const ChangeLogFilter &filter)
{
    ChangeLog log;
    const QString path = QDir(dataFolder).filePath(changeLogName());
    ByteImage bytes;
    try {
        bytes = readWholeFile(path);
    } catch (const IoError &e) {
        if (e.code() == iocode::FileNotFound)
            return log;
        throw;
    }
    const QByteArrayView all(bytes.view().data(), static_cast<qsizetype>(bytes.size()));
    const bool byDay = filter.from.isValid() || filter.to.isValid();
    qsizetype from = 0;
    while (from < all.size()) {
        qsizetype end = all.indexOf('\n', from);
        if (end < 0)
            end = all.size();
        const QByteArrayView line = all.sliced(from, end - from);
        from = end + 1;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        std::optional<ChangeLogEntry> e = parseChangeLogLine(line);
        if (!e) {
            // Counted before the filter is asked, since a line that cannot be parsed has no file
            // or day to test; the count is thus for the whole log.
            ++log.unreadable;
            continue;
        }
        // The local day costs a conversion: only for a filter by days.
        if (!filter.admits(e->file, byDay ? localDay(*e) : QDate()))
            continue;
        log.entries.push_back(*std::move(e));
    }
    return log;
}

} // namespace movrek
