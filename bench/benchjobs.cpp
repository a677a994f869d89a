/*
 * Times functions and child processes for the benchmarks, and prepares the data they run on. A
 * benchmark usually takes its options through readDatabaseOption, gets a folder from
 * preparedDatabase, and then measures with best, timeProcess or runChild. timeProcess gives wall
 * time alone and ends the benchmark on failure, while runChild also reports peak memory and hands
 * errors back to its caller. The SQL builders return text for sqlite3 and run nothing themselves;
 * their queries rely on the table and column names that the load script creates.
 */
#include "bench/benchjobs.h"

#include "core/store/datastore.h"
#include "core/store/textfiles.h"
#include "tools/generator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves it to the program to declare this. runChild copies it, so that a child inherits the
// benchmark's environment.
extern char **environ;

using namespace Qt::StringLiterals;

namespace movrek::bench {

double msSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double best(int runs, const std::function<double()> &fn)
{
    // Starting from infinity lets the first run win whatever its time. With runs at 0 or below, fn
    // is not called and infinity comes back.
    double b = std::numeric_limits<double>::infinity();
    for (int i = 0; i < runs; ++i)
        b = std::min(b, fn());
    return b;
}

double timeProcess(const QString &program, const QStringList &args, const QString &stdinText, const QString &name)
{
    QProcess p;
    // Standard output is dropped, but standard error stays with QProcess so that the failure
    // message below can quote it.
    p.setStandardOutputFile(QProcess::nullDevice());
    const auto t0 = std::chrono::steady_clock::now();
    p.start(program, args);
    p.waitForStarted(-1);
    if (!stdinText.isEmpty())
        p.write(stdinText.toUtf8());
    // Closing the channel gives the child the end of its input. Without it, a child that reads to
    // the end would wait forever, and so would the unlimited wait below.
    p.closeWriteChannel();
    p.waitForFinished(-1);
    const double ms = msSince(t0);
    // The exit code means something only after a normal exit, so a crash is tested for first.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(name.isEmpty() ? program : name),
                     p.readAllStandardError().constData());
        std::exit(1);
    }
    return ms;
}

namespace {
// Indexed by the value of TextFile, so the order here must follow that enum.
const char *const kTables[] = {"rkt", "skt", "tkt", "mkt"};

QString tableColumns(TextFile f, bool keyed)
{
    QStringList cols;
    // Three keyed columns give "c0 INTEGER PRIMARY KEY,c1,c2". The columns without a type keep the
    // imported values as text; the keyed c0 becomes an integer, and sqlite3 finds a row by it
    // directly.
    for (int c = 0; c < neededColumns(f); ++c)
        cols << u"c"_s + QString::number(c) + (c == 0 && keyed ? u" INTEGER PRIMARY KEY"_s : QString());
    return cols.join(u',');
}

QString imports(const QString &textDir)
{
    // The tables must exist before this part runs: .import would otherwise create them and take
    // the first line of each file as column names. The csv mode has to be set before the first
    // .import.
    QString s = u".mode csv\n"_s;
    for (const TextFile f : AllTextFiles)
        s += u".import \""_s + QDir(textDir).filePath(textFileName(f)) + u"\" "_s
             + QLatin1StringView(kTables[static_cast<int>(f)]) + u'\n';
    return s;
}

// The katakana whose presence at the start of a full name shows the index name.
QString kanaList()
{
    // Written in upper case because hex() returns upper-case digits and SQL compares text with
    // case.
    static const char *codes[] = {
        "8341", "8343", "8345", "8347", "8349", "8394", "834A", "834C", "834E", "8350", "8352", "834B",
        "834D", "834F", "8351", "8353", "8354", "8356", "8358", "835A", "835C", "8355", "8357", "8359",
        "835B", "835D", "835E", "8360", "8363", "8365", "8367", "835F", "8361", "8364", "8366", "8368",
        "8369", "836A", "836B", "836C", "836D", "836E", "8371", "8374", "8377", "837A", "836F", "8372",
        "8375", "8378", "837B", "8370", "8373", "8376", "8379", "837C", "837D", "837E", "8380", "8381",
        "8382", "8384", "8386", "8388", "8389", "838A", "838B", "838C", "838D", "838F", "8393"};
    QStringList l;
    for (const char *c : codes)
        l << u"'"_s + QLatin1StringView(c) + u"'"_s;
    return l.join(u',');
}

QString listName(const QString &t)
{
    // The cast to BLOB makes substr count bytes instead of characters, so hex() gives the four
    // digits of the first two bytes, the form kanaList holds. A match picks c3, anything else c2.
    return u"CASE WHEN hex(substr(CAST(%1.c2 AS BLOB),1,2)) IN (%2) THEN %1.c3 ELSE %1.c2 END"_s.arg(t, kanaList());
}

// Spliced into both match queries, which must therefore give mkt the alias m.
const QString kFinish =
    u"CASE WHEN m.c6 = 0 THEN printf('%02d:%02d', m.c13, m.c14) ELSE printf('%dR %d:%d', m.c15, m.c16, m.c17) END"_s;

} // namespace

QString sqliteImportScript(const QString &textDir, bool durable)
{
    QString s;
    if (!durable)
        s += u"PRAGMA journal_mode=OFF;\nPRAGMA synchronous=OFF;\n"_s;
    // No key here: c0 is an ordinary text column, unlike in sqliteLoadScript, so the import keeps
    // no key of its own on the record number.
    for (const TextFile f : AllTextFiles)
        s += u"CREATE TABLE "_s + QLatin1StringView(kTables[static_cast<int>(f)]) + u'(' + tableColumns(f, false)
             + u");\n";
    return s + imports(textDir);
}

QString sqliteLoadScript(const QString &textDir)
{
    QString s;
    for (const TextFile f : AllTextFiles)
        s += u"CREATE TABLE "_s + QLatin1StringView(kTables[static_cast<int>(f)]) + u'(' + tableColumns(f, true)
             + u");\n";
    // The indexes are created after the rows are in, so each is built once over the full table
    // instead of being updated at every insert.
    return s + imports(textDir) + u"CREATE INDEX ma ON mkt(c4);\nCREATE INDEX mb ON mkt(c5);\n"_s;
}

QString sqliteAllMatches()
{
    // On the first row LAG is NULL, the comparison is not true, and the event text is shown. For
    // events 5, 5, 6 in record order the column holds text, an empty string, text.
    return u"SELECT CASE WHEN m.c2 = LAG(m.c2) OVER (ORDER BY m.c0) THEN '' ELSE printf('%04d/%02d/%02d   %-10.10s', "
           u"t.c2, t.c3, t.c4, t.c7) END, CASE WHEN m.c12 = '1' THEN 'D' ELSE 'W' END, "_s
           + listName(u"a"_s) + u", CASE WHEN m.c12 = '1' THEN 'D' ELSE 'L' END, "_s + listName(u"b"_s) + u", "_s
           + kFinish
           + u", m.c11, m.c2, m.c0, m.c4, m.c5 FROM mkt m JOIN tkt t ON t.c0 = m.c2 JOIN skt a ON a.c0 = m.c4 "
             u"JOIN skt b ON b.c0 = m.c5 ORDER BY m.c0;"_s;
}

// For fighter 7, a match with c4 = 3 and c5 = 7 gets the mark L and opponent 3; a draw is tested
// first and gets D either way. Each arg(n) fills the lowest-numbered marker, %1, and leaves
// printf's %04d and %02d for sqlite3. kFinish is joined on outside those calls for the same
// reason.
QString sqliteOneFighter(int n)
{
    // The imported columns hold text: a number is compared as the text it is
    // (an unquoted one would match no row).
    return u"SELECT printf('%04d/%02d/%02d   %-10.10s', t.c2, t.c3, t.c4, t.c7), CASE WHEN m.c12 = '1' THEN 'D' WHEN "
           u"m.c4 = '%1' THEN 'W' ELSE 'L' END, "_s.arg(n)
           + listName(u"o"_s) + u", "_s + kFinish
           + u", m.c11, m.c2, m.c0, %1, o.c0 FROM mkt m JOIN tkt t ON t.c0 = m.c2 JOIN skt o ON o.c0 = CASE WHEN m.c4 "
             u"= '%1' "
             u"THEN m.c5 ELSE m.c4 END WHERE m.c4 = '%1' OR m.c5 = '%1' ORDER BY m.c0;"_s.arg(n);
}

ChildRun runChild(const QString &program, const QStringList &args, const QStringList &env, const QByteArray &input,
                  const QByteArray &untilLine)
{
    ChildRun r;
    // argv and envp hold pointers into these byte arrays, so both stores must stay alive and
    // unchanged until posix_spawn has returned.
    std::vector<QByteArray> argStore{QFile::encodeName(program)};
    for (const QString &a : args)
        argStore.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> envStore;
    for (char **e = environ; *e; ++e)
        envStore.emplace_back(*e);
    for (const QString &e : env)
        envStore.push_back(e.toLocal8Bit());
    std::vector<char *> envp;
    for (QByteArray &e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) {
        r.error = u"pipe failed"_s;
        return r;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child carries out these actions in the order they are added. Without a line to wait for,
    // its output goes to /dev/null, so there is no pipe for the parent to drain.
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    if (untilLine.isEmpty())
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    // The child must drop its own copy of the write end, or it would never see the end of its
    // input.
    posix_spawn_file_actions_addclose(&fa, in[1]);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    pid_t pid = 0;
    const auto t0 = std::chrono::steady_clock::now();
    // posix_spawn takes argv[0] as a path and does not search PATH.
    const int rc = ::posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    // The child has its own copies of the pipe ends by now. If the parent kept out[1] open, the
    // read loop below would not see the end of the output when the child exits.
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    ::close(out[1]);
    // posix_spawn returns the error number itself. No child exists in this case, so there is
    // nothing to wait for.
    if (rc != 0) {
        ::close(in[1]);
        ::close(out[0]);
        r.error = u"cannot start "_s + program;
        return r;
    }
    if (!input.isEmpty())
        (void)!::write(in[1], input.constData(), static_cast<std::size_t>(input.size()));
    ::close(in[1]);
    if (!untilLine.isEmpty()) {
        QByteArray seen;
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n <= 0)
                break;
            seen.append(buf, n);
            // All output so far is searched, so a line split over two reads is still found: "rea"
            // and then "dy" match "ready". The text may stand anywhere in the output.
            if (seen.contains(untilLine)) {
                r.ms = msSince(t0);
                ::kill(pid, SIGTERM);
                break;
            }
        }
        if (r.ms == 0)
            r.error = u"the program ended before it said "_s + QString::fromLatin1(untilLine);
    }
    ::close(out[0]);
    int status = 0;
    // wait4 collects the child and gives the resource usage of that one process, which is where
    // the peak memory comes from.
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    if (untilLine.isEmpty())
        r.ms = msSince(t0);
    r.maxRssKb = usage.ru_maxrss;
    // A child ended by a signal gets -1. That includes one stopped by the SIGTERM above, which is
    // why the exit code counts as an error only when no line was waited for.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (untilLine.isEmpty() && r.exitCode != 0 && r.error.isEmpty())
        r.error = program + u" exited "_s + QString::number(r.exitCode);
    return r;
}

void evictFolder(const QString &folder)
{
    for (const QFileInfo &fi : QDir(folder).entryInfoList(QDir::Files)) {
        // The files directly in the folder are handled, not those in subfolders. Changed pages are
        // written out first, because POSIX_FADV_DONTNEED does not drop pages still waiting to be
        // written; a length of 0 means up to the end of the file.
        const int fd = ::open(QFile::encodeName(fi.filePath()).constData(), O_RDONLY);
        if (fd < 0)
            continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

DatabaseOptions databaseOptions(const char *argv0)
{
    DatabaseOptions o;
    o.parent = QDir::tempPath();
    o.cli = QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath() + u"/../cli/movrek-cli"_s;
    return o;
}

bool readDatabaseOption(int argc, char **argv, int &i, DatabaseOptions &o)
{
    const std::string a = argv[i];
    // Every option here takes a value, so the last argument can't be one. On false, i has not
    // moved and the caller can try the argument as an option of its own. A run count that is not a
    // number reads as 0 and becomes 1.
    if (i + 1 >= argc)
        return false;
    if (a == "--preset")
        o.preset = argv[++i];
    else if (a == "--runs")
        o.runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--seed")
        o.seed = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--data")
        o.data = QString::fromLocal8Bit(argv[++i]);
    else if (a == "--tmp")
        o.parent = QString::fromLocal8Bit(argv[++i]);
    else if (a == "--cli")
        o.cli = QString::fromLocal8Bit(argv[++i]);
    else
        return false;
    return true;
}

QString preparedDatabase(const DatabaseOptions &o, const QString &folder, const char *program)
{
    // A given folder is used as it stands: nothing is generated or imported, and folder is left
    // alone.
    if (!o.data.isEmpty())
        return o.data;
    const auto sizes = gen::presetSizes(o.preset);
    if (!sizes) {
        std::fprintf(stderr, "%s: no such preset: %s\n", program, o.preset.c_str());
        std::exit(1);
    }
    QDir().mkpath(folder);
    std::fprintf(stderr, "generating the %s database…\n", o.preset.c_str());
    gen::writeDatabase(folder, *sizes, o.seed);
    // The text files must be written before this store imports them. The store lives only until
    // the return, so the caller opens the folder with one of its own.
    DataStore gen(folder);
    gen.setOpenAfterImport(false);
    importAll(gen, ImportMode::Startup);
    return folder;
}

} // namespace movrek::bench
