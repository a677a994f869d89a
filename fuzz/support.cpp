/*
 * Support code for the harnesses: it reports a failed check and aborts, keeps one scratch folder
 * per process, reads, writes and removes whole files, and examines bytes and record text fields.
 * The folder is made the first time a path in it is asked for, after folders left by dead
 * processes have been cleared from the same parent. Its name carries the process id, which is how
 * a later run tells a leftover from a folder in use. File errors go through the same failing check
 * as broken invariants, so they end the run too.
 */
#include "fuzz/support.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Undefined behaviour stops the run like a crash, with the stack that led to it.
extern "C" const char *__ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}

namespace movrek::fuzz {

void fail(const char *condition, const char *file, int line, const std::string &details)
{
    std::fprintf(stderr, "\n==== invariant failed: %s\n     at %s:%d\n", condition, file, line);
    if (!details.empty())
        std::fprintf(stderr, "     %s\n", details.c_str());
    std::fflush(stderr);
    // abort() runs no atexit handlers, so removeScratch() is skipped and the folder stays until a
    // later run's removeStale().
    std::abort();
}

namespace {

constexpr char kPrefix[] = "movrek-fuzz-";

// A run that crashed left its folder behind: those of processes that are gone
// are removed.
void removeStale(const QString &parent)
{
    const QString prefix = QString::fromLatin1(kPrefix);
    for (const QString &name : QDir(parent).entryList({prefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        // From "movrek-fuzz-4211-aB3xYz" this takes "4211"; a name without a number there leaves
        // ok false and the folder is kept.
        const qint64 pid = QStringView(name).mid(prefix.size()).split(u'-').value(0).toLongLong(&ok);
        // Signal 0 sends nothing and only tests whether the process exists. ESRCH is required
        // because EPERM also fails the call, yet means a live process of another user.
        if (ok && pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            QDir(parent + u'/' + name).removeRecursively();
    }
}

QString makeScratch()
{
    QByteArray parent = qgetenv("MOVREK_FUZZ_SCRATCH");
    if (parent.isEmpty())
        parent = QDir(u"/dev/shm"_s).exists() ? QByteArray("/dev/shm") : QFile::encodeName(QDir::tempPath());
    removeStale(QFile::decodeName(parent));
    // mkdtemp() replaces the X characters in this buffer, so afterwards templ holds the real
    // folder name.
    QByteArray templ = parent + "/" + kPrefix + QByteArray::number(::getpid()) + "-XXXXXX";
    if (!::mkdtemp(templ.data())) {
        std::fprintf(stderr, "cannot make a scratch folder under %s: %s\n", parent.constData(), std::strerror(errno));
        std::abort();
    }
    return QFile::decodeName(templ);
}

QString &scratch()
{
    static QString folder;
    return folder;
}

void removeScratch()
{
    if (!scratch().isEmpty())
        QDir(scratch()).removeRecursively();
}

} // namespace

const QString &scratchFolder()
{
    if (scratch().isEmpty()) {
        scratch() = makeScratch();
        // The scratch() calls above have already built the static string, so it is destroyed only
        // after this handler has run.
        std::atexit(removeScratch);
    }
    return scratch();
}

QString scratchPath(const QString &fileName)
{
    return scratchFolder() + u'/' + fileName;
}

void writeFile(const QString &path, std::string_view bytes)
{
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    FUZZ_CHECK_MSG(fd >= 0, p.toStdString() + ": " + std::strerror(errno));
    std::size_t done = 0;
    // write() may take fewer bytes than asked, so the rest is sent again from done. Empty input
    // skips the loop and leaves an empty file.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        FUZZ_CHECK_MSG(n > 0, p.toStdString() + ": " + std::strerror(errno));
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

std::string readFile(const QString &path)
{
    QFile f(path);
    FUZZ_CHECK_MSG(f.open(QIODevice::ReadOnly), path.toStdString());
    return f.readAll().toStdString();
}

void removeFile(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    // A file that is already absent counts as success.
    FUZZ_CHECK_MSG(::unlink(p.constData()) == 0 || errno == ENOENT, p.toStdString() + ": " + std::strerror(errno));
}

std::string escaped(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        // Without the cast, a signed char such as 0x83 would be formatted as FFFFFF83.
        const auto b = static_cast<unsigned char>(c);
        // The backslash is escaped as well, as \x5C, so a literal one cannot be mistaken for the
        // start of an escape.
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            out.push_back(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return out;
}

bool holdsLineBreak(std::string_view text)
{
    return text.find_first_of(std::string_view("\r\n\x1A", 3)) != std::string_view::npos;
}

bool holdsLineBreak(const TTarsaRec &r)
{
    return holdsLineBreak(r.Name.view());
}

bool holdsLineBreak(const TBatlerRec &r)
{
    return holdsLineBreak(r.NipName.view()) || holdsLineBreak(r.IndexName.view()) || holdsLineBreak(r.AlpName.view())
           || holdsLineBreak(r.Biko.view());
}

bool holdsLineBreak(const TTaikaiRec &r)
{
    return holdsLineBreak(r.Kaijo.view()) || holdsLineBreak(r.TaikaiName.view()) || holdsLineBreak(r.ShortName.view());
}

bool holdsLineBreak(const TMatchRec &r)
{
    return holdsLineBreak(r.WinCD.view()) || holdsLineBreak(r.Biko.view());
}

} // namespace movrek::fuzz
