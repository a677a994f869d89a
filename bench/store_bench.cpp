// movrek-bench-store: how fast the data store rebuilds its record files from the
// text files and writes them back out, against sqlite3 importing the same files
// and against the bare cost of moving the same bytes.

#include "bench/benchjobs.h"
#include "core/base/ioerror.h"
#include "core/store/datastore.h"
#include "core/store/textfiles.h"
#include "tools/generator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/statfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace movrek;
using namespace Qt::StringLiterals;
using movrek::bench::best;
using movrek::bench::msSince;

namespace {

constexpr double kImportAimVsSqlite = 5.0; // the store at least this many times faster than sqlite3
constexpr double kAimVsFloor = 3.0;        // and at most this many times the floor

// parse() guarantees that presets is not empty, that each name is known and that runs is at least
// 1. An empty sqlite means that the comparison with sqlite3 is left out.
struct Options {
    std::vector<std::string> presets;
    int runs = 3;
    std::uint64_t seed = 1;
    bool keep = false;
    QString parent; // where the temporary folder goes
    QString sqlite; // the sqlite3 program
};

// Marked as never returning, so the checks that call it need no return of their own and the
// compiler knows the code after them runs only on success.
[[noreturn]] void die(const std::string &why)
{
    std::fprintf(stderr, "movrek-bench-store: %s\n", why.c_str());
    std::exit(1);
}

// For text that goes to printf(). The string is a temporary, but it lives until the end of the
// full expression, so calling c_str() on it within the printf() argument list is valid.
std::string local(const QString &s)
{
    return s.toLocal8Bit().toStdString();
}

QString in(const QString &dir, const QString &name)
{
    return dir + u'/' + name;
}

// Makes a new QFileInfo for each question, since an existing one may answer with a size it cached
// earlier. A file that does not exist counts as 0.
std::int64_t fileSize(const QString &path)
{
    return QFileInfo(path).size();
}

// ---------------------------------------------------------------- raw files

// Reads the whole file into buf, which grows when needed but never shrinks;
// returns the number of bytes read.
std::size_t readInto(const QString &path, std::vector<char> &buf)
{
    // The system calls need the name as bytes in the file system's encoding.
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        die("cannot open " + local(path));
    std::size_t got = 0;
    for (;;) {
        // Room is made before each read, because a read() of zero bytes returns 0 and would look
        // like the end of the file. An empty buffer grows to 65536 bytes, then doubles: a file of
        // exactly 65536 fills it, the buffer becomes 131072, and the next read finds the end.
        if (got == buf.size())
            buf.resize(std::max<std::size_t>(buf.size() * 2, 1 << 16));
        const ssize_t n = ::read(fd, buf.data() + got, buf.size() - got);
        // A signal interrupted the call before it read anything; it is simply repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            die("cannot read " + local(path));
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // The buffer is usually longer than the file and may still hold bytes of an earlier one behind
    // it, so callers have to go by this count and not by buf.size().
    return got;
}

// Writes the bytes to path; with `durable`, as the export writes a file: into a
// temporary file, flushed to the disk, renamed over the old one.
void writeBytes(const QString &path, const char *data, std::size_t size, bool durable)
{
    const QByteArray target = QFile::encodeName(path);
    // The temporary file lies next to its target, RKT.TXT.tmp for RKT.TXT, so the rename stays
    // within one file system. Without durable both names are the same and the file is overwritten
    // in place.
    const QByteArray temp = durable ? QFile::encodeName(path + u".tmp") : target;
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        die("cannot create " + local(path));
    std::size_t done = 0;
    // write() may take fewer bytes than it was given. Of 10 bytes with 6 taken, the next turn
    // writes the remaining 4 from offset 6. A size of 0 skips the loop and leaves an empty file.
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            die("cannot write " + local(path));
        done += static_cast<std::size_t>(n);
    }
    // The flush comes before the rename: the other way round, the final name could point to a file
    // whose data had not reached the disk yet.
    if (durable && ::fdatasync(fd) != 0)
        die("cannot flush " + local(path));
    ::close(fd);
    // Replaces the old file in one step, so a reader finds either the old content or the new.
    if (durable && ::rename(temp.constData(), target.constData()) != 0)
        die("cannot rename to " + local(path));
}

// ---------------------------------------------------------------- sqlite3

struct SqliteRun {
    double ms = 0;
    QString error;
};

// Feeds one script to sqlite3 through its standard input and times the process from its start to
// its end. Problems come back in error and do not end the program, so the other rows of the report
// still appear.
SqliteRun runSqlite(const QString &program, const QString &db, const QString &script)
{
    // Each run starts without a database, so the import never meets tables of an earlier run. The
    // file is left in place afterwards, because benchPreset() queries it.
    QFile::remove(db);
    QFile::remove(db + u"-journal");
    QProcess p;
    p.setProgram(program);
    // With -bail sqlite3 stops at the first error, so a failing script does not go on to give a
    // time for half the work.
    p.setArguments({u"-batch"_s, u"-bail"_s, db});
    const auto t0 = std::chrono::steady_clock::now();
    p.start();
    if (!p.waitForStarted(-1))
        return {0, u"cannot start "_s + program};
    // Encoded like a file name, since the script refers to the text files by their paths.
    p.write(QFile::encodeName(script));
    // Closing the channel is what tells sqlite3 that the script is over. Without it the process
    // would wait for more input, and the wait below has no time limit.
    p.closeWriteChannel();
    p.waitForFinished(-1);
    SqliteRun r;
    r.ms = msSince(t0);
    const QByteArray err = p.readAllStandardError();
    // Any output on the error channel counts as a failure, even with exit code 0.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !err.isEmpty())
        r.error = QString::fromLocal8Bit(err).trimmed() + u" (exit code "_s + QString::number(p.exitCode()) + u')';
    return r;
}

// Returns what the program printed, trimmed. If it cannot be started the result is empty, which
// main() uses to find out whether sqlite3 runs at all.
QString sqliteQuery(const QString &program, const QString &db, const QString &sql)
{
    QProcess p;
    p.start(program, {u"-batch"_s, db, sql});
    p.waitForFinished(-1);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// Indexed by the value of TextFile, so the order has to follow that enumeration.
const char *const kTables[] = {"rkt", "skt", "tkt", "mkt"};

// ---------------------------------------------------------------- the machine

std::string cpuModel()
{
    // Takes the first "model name" line, the text after its colon. Systems whose cpuinfo has no
    // such line get "unknown".
    QFile f(u"/proc/cpuinfo"_s);
    if (!f.open(QIODevice::ReadOnly))
        return "unknown";
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("model name"))
            return line.mid(line.indexOf(':') + 1).trimmed().toStdString();
    return "unknown";
}

// Names the file system the files are written to, which belongs beside the figures: what fdatasync
// costs depends on it, and on tmpfs there is no disk to wait for. A type not in the list is
// printed as its hexadecimal number.
std::string fsType(const QString &dir)
{
    struct statfs st {};
    if (::statfs(QFile::encodeName(dir).constData(), &st) != 0)
        return "unknown";
    switch (static_cast<unsigned long>(st.f_type)) {
    case 0xEF53: return "ext4";
    case 0x01021994: return "tmpfs";
    case 0x58465342: return "xfs";
    case 0x9123683E: return "btrfs";
    case 0x794C7630: return "overlayfs";
    default: {
        char buf[32];
        std::snprintf(buf, sizeof buf, "0x%lx", static_cast<unsigned long>(st.f_type));
        return buf;
    }
    }
}

// ---------------------------------------------------------------- report

std::string mb(std::int64_t bytes)
{
    // Decimal megabytes, not multiples of 1024: 12,345,678 bytes become 12.3 MB.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return buf;
}

void row(const char *what, double ms, const std::string &note = {})
{
    std::printf("  %-64s %9.1f ms  %s\n", what, ms, note.c_str());
}

// Compares the unrounded value, so a ratio of 4.996 against an aim of at least 5 is printed as
// 5.00 and still NOT MET. The verdict is only printed and has no effect on the exit code.
void ratio(const char *what, double r, double aim, bool atLeast)
{
    const bool met = atLeast ? r >= aim : r <= aim;
    std::printf("  %-30s %7.2f   aim %s %.0f: %s\n", what, r, atLeast ? ">=" : "<=", aim, met ? "met" : "NOT MET");
}

// ---------------------------------------------------------------- one database

void benchPreset(const std::string &preset, const Options &opt)
{
    // Runs the whole comparison for one size: generate, import, export, sqlite3, floor, report.
    // Later steps use what earlier ones left, such as the record sizes from the import and the
    // result list from the export, so the blocks cannot change places.
    const auto sizes = gen::presetSizes(preset);
    if (!sizes)
        die("unknown preset " + preset);

    QTemporaryDir root(in(opt.parent, u"movrek-bench-XXXXXX"_s));
    if (!root.isValid())
        die("cannot make a temporary folder in " + local(opt.parent));
    // The folder is removed when root goes out of scope, also when an exception leaves this
    // function, unless --keep was given.
    root.setAutoRemove(!opt.keep);
    // Four folders keep the parties apart. gen holds the generated text and is not written to
    // again, because sqlite3, the floor and the round trip all read it. The store works on its own
    // copy.
    const QString gen = in(root.path(), u"gen"_s), store = in(root.path(), u"store"_s),
                  floor = in(root.path(), u"floor"_s), sql = in(root.path(), u"sqlite"_s);
    for (const QString &d : {gen, store, floor, sql})
        QDir().mkpath(d);

    auto t0 = std::chrono::steady_clock::now();
    // The local variable gen hides the namespace of that name, but not in front of "::", where
    // only namespaces, types and templates are looked up. Both uses in this line are therefore
    // unambiguous.
    const gen::Written written = gen::writeDatabase(gen, *sizes, opt.seed);
    const double genMs = msSince(t0);
    for (const TextFile f : AllTextFiles)
        QFile::copy(in(gen, textFileName(f)), in(store, textFileName(f)));

    // a. Import: the four text files into the record files, then the opening
    //    of all four, as at every start of the program.
    std::array<std::int64_t, 4> recordBytes{};
    // Every run constructs its own DataStore before the clock starts and checks the outcome after
    // it has stopped, so neither is counted.
    const double importMs = best(opt.runs, [&] {
        DataStore ds(store);
        std::array<ImportResult, 4> r;
        const auto start = std::chrono::steady_clock::now();
        // The four indices have to match the values of TextFile, because the loop below reads r
        // through them.
        r[0] = ds.RKTRead(ImportMode::Startup);
        r[1] = ds.SKTRead(ImportMode::Startup);
        r[2] = ds.TKTRead(ImportMode::Startup);
        r[3] = ds.MKTRead(ImportMode::Startup);
        ds.openAll();
        const double ms = msSince(start);
        for (const TextFile f : AllTextFiles) {
            const auto k = static_cast<std::size_t>(f);
            if (r[k].failure)
                die("import failed: " + local(describe(*r[k].failure)));
            // Checks two counts against the generator: what the import reported and what the
            // opened record file holds. A fast import that lost records therefore cannot pass as a
            // result.
            if (r[k].count != written.records[k] || ds.recordFile(f).recordCount() != written.records[k])
                die("import of " + local(textFileName(f)) + " gave a wrong count");
            // Kept for the floor, which has to write exactly as many bytes as the import did.
            recordBytes[k] = fileSize(in(store, recordFileName(f)));
        }
        return ms;
    });

    // b. Export: the four text files and the result list from the open store.
    std::int64_t resultListBytes = 0;
    double exportMs = 0;
    {
        // A store of its own, imported and opened outside the clock, so that the export starts
        // from record files that are already open.
        DataStore ds(store);
        for (const TextFile f : AllTextFiles)
            ds.read(f, ImportMode::Startup);
        ds.openAll();
        exportMs = best(opt.runs, [&] {
            const auto start = std::chrono::steady_clock::now();
            ds.RKTWrite();
            ds.SKTWrite();
            ds.TKTWrite();
            ds.MKTWrite();
            const int matches = ds.ResultListWrite();
            const double ms = msSince(start);
            // The result list has one record for each match, hence the comparison with index 3,
            // the match file.
            if (matches != written.records[3])
                die("the result list has a wrong count");
            return ms;
        });
        resultListBytes = fileSize(in(store, u"TARSA.TXT"_s));
    }
    // The export has overwritten the text files in store, so comparing them with gen shows whether
    // text, records and text again give the same bytes.
    bool roundTrip = true;
    for (const TextFile f : AllTextFiles) {
        std::vector<char> a, b;
        const std::size_t na = readInto(in(gen, textFileName(f)), a);
        const std::size_t nb = readInto(in(store, textFileName(f)), b);
        // The lengths are compared first, since equal() reads na bytes from b and relies on their
        // being there. The buffers themselves may be longer than the files.
        roundTrip =
            roundTrip && na == nb && std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(na), b.begin());
    }

    // c. sqlite3: a fresh database, .mode csv and .import of the same files.
    double sqliteMs = 0, sqliteFastMs = 0;
    // Holds the last problem seen. It is printed under the rows and does not end the program.
    QString sqliteError;
    if (!opt.sqlite.isEmpty()) {
        const QString db = in(sql, u"bench.db"_s);
        // Durable first, then with journal and synchronous writing switched off. Both use the same
        // database file, which runSqlite() removes before each run, so the checks below see the
        // last run of the current mode.
        for (const bool durable : {true, false}) {
            const QString script = bench::sqliteImportScript(gen, durable);
            const double ms = best(opt.runs, [&] {
                const SqliteRun r = runSqlite(opt.sqlite, db, script);
                if (!r.error.isEmpty())
                    sqliteError = r.error;
                return r.ms;
            });
            (durable ? sqliteMs : sqliteFastMs) = ms;
            // Every line arrived, and no CR stayed behind in a last column.
            for (const TextFile f : AllTextFiles) {
                const QString t = QLatin1StringView(kTables[static_cast<int>(f)]);
                // The columns are called c0, c1 and so on, so with five needed columns the last is
                // c4. That is where the CR of a CRLF line end would stick.
                const QString last = u"c"_s + QString::number(neededColumns(f) - 1);
                // Answers with two numbers, the rows and how many of them have a CR in the last
                // column. sqlite3 puts "|" between them, so 1000 clean rows give "1000|0".
                const QString got = sqliteQuery(
                    opt.sqlite, db, u"SELECT count(*), sum(instr("_s + last + u", char(13)) > 0) FROM "_s + t + u';');
                const QString want = QString::number(written.records[static_cast<std::size_t>(f)]) + u"|0"_s;
                if (got != want)
                    sqliteError = u"table "_s + t + u": "_s + got + u" instead of "_s + want;
            }
        }
    }

    // d. The floor: the same bytes moved without looking at them.
    std::int64_t textTotal = 0, recordTotal = 0, exportTotal = resultListBytes;
    std::size_t largest = 0;
    for (const TextFile f : AllTextFiles) {
        const auto k = static_cast<std::size_t>(f);
        // Sizes of the text as generated and of the record files after the last import. The larger
        // of each pair goes into largest, which fixes the buffers below.
        textTotal += written.bytes[k];
        recordTotal += recordBytes[k];
        largest = std::max<std::size_t>(largest, static_cast<std::size_t>(std::max(written.bytes[k], recordBytes[k])));
    }
    // The export writes the four text files besides the result list, whose size exportTotal
    // started with.
    exportTotal += textTotal;
    largest = std::max<std::size_t>(largest, static_cast<std::size_t>(resultListBytes));
    std::vector<char> buf(largest, 'x'); // touched here, not while timed
    // One byte more than the largest file, so readInto() finds the end without growing the buffer
    // while the clock runs. With 100 bytes in a buffer of 101, the next read asks for one byte and
    // gets 0.
    std::vector<char> readBuf(largest + 1, 0);
    const double floorImportMs = best(opt.runs, [&] {
        const auto start = std::chrono::steady_clock::now();
        for (const TextFile f : AllTextFiles) {
            // Only n bytes are written back, because readBuf is longer than the file.
            const std::size_t n = readInto(in(gen, textFileName(f)), readBuf);
            writeBytes(in(floor, textFileName(f)), readBuf.data(), n, false);
        }
        // The content does not matter for the floor, only the amount, so the bytes come from the
        // filler buffer.
        for (const TextFile f : AllTextFiles)
            writeBytes(in(floor, recordFileName(f)), buf.data(),
                       static_cast<std::size_t>(recordBytes[static_cast<std::size_t>(f)]), false);
        return msSince(start);
    });
    // The mirror image of the import floor: reads the record files and writes as many bytes as the
    // text files and the result list have. durable decides whether each file is flushed and
    // renamed.
    auto floorExport = [&](bool durable) {
        return best(opt.runs, [&] {
            const auto start = std::chrono::steady_clock::now();
            for (const TextFile f : AllTextFiles)
                readInto(in(store, recordFileName(f)), readBuf);
            for (const TextFile f : AllTextFiles)
                writeBytes(in(floor, textFileName(f)), buf.data(),
                           static_cast<std::size_t>(written.bytes[static_cast<std::size_t>(f)]), durable);
            writeBytes(in(floor, u"TARSA.TXT"_s), buf.data(), static_cast<std::size_t>(resultListBytes), durable);
            return msSince(start);
        });
    };
    // Only the durable figure enters the ratio below, since the export writes its files that way
    // too. The second one shows how much of it is the flushing.
    const double floorExportMs = floorExport(true);
    const double floorExportNoSyncMs = floorExport(false);

    // ---------------------------------------------------------------- table
    std::printf("\n== preset %s: %lld affiliations, %lld fighters, %lld events, %lld matches (seed %llu)\n",
                preset.c_str(), static_cast<long long>(sizes->tarsa), static_cast<long long>(sizes->fighters),
                static_cast<long long>(sizes->events), static_cast<long long>(sizes->matches),
                static_cast<unsigned long long>(opt.seed));
    std::printf("  %-10s %10s %14s    %-8s %14s\n", "text file", "records", "bytes", "record", "bytes");
    for (const TextFile f : AllTextFiles) {
        const auto k = static_cast<std::size_t>(f);
        std::printf("  %-10s %10lld %14lld    %-8s %14lld\n", local(textFileName(f)).c_str(),
                    static_cast<long long>(written.records[k]), static_cast<long long>(written.bytes[k]),
                    local(recordFileName(f)).c_str(), static_cast<long long>(recordBytes[k]));
    }
    std::printf("  %-10s %10lld %14lld\n", "TARSA.TXT", static_cast<long long>(written.records[3]),
                static_cast<long long>(resultListBytes));
    std::printf("  text files %s, record files %s, export writes %s; generated in %.0f ms\n\n", mb(textTotal).c_str(),
                mb(recordTotal).c_str(), mb(exportTotal).c_str(), genMs);

    std::printf("  best of %d runs:\n", opt.runs);
    row("a. import: RKTRead..MKTRead (mode 0), openAll()", importMs);
    row("b. export: RKTWrite..MKTWrite, ResultListWrite", exportMs,
        roundTrip ? "(re-read: same bytes)" : "(TEXT DIFFERS)");
    if (!opt.sqlite.isEmpty()) {
        row("c. sqlite3 .mode csv + .import, fresh database", sqliteMs);
        row("   the same with journal_mode=OFF, synchronous=OFF", sqliteFastMs);
        if (!sqliteError.isEmpty())
            std::printf("  sqlite3 reported: %s\n", local(sqliteError).c_str());
    }
    row("d. floor, import: copy the text bytes, write the record bytes", floorImportMs);
    row("   floor, export: read the record bytes, write the text bytes", floorExportMs,
        "(each file fdatasync'd and renamed, as the export does)");
    row("   the same without fdatasync", floorExportNoSyncMs);
    std::printf("\n");
    if (!opt.sqlite.isEmpty()) {
        // Both ratios set the import time of sqlite3 against the store, for the export as well.
        // 5000 ms against an import of 800 ms gives 6.25, which meets the aim of 5.
        ratio("sqlite / import", sqliteMs / importMs, kImportAimVsSqlite, true);
        ratio("sqlite / export", sqliteMs / exportMs, kImportAimVsSqlite, true);
    }
    // Here smaller is better: an import of 900 ms over a floor of 400 ms gives 2.25, within the
    // aim of 3.
    ratio("import / floor", importMs / floorImportMs, kAimVsFloor, false);
    ratio("export / floor", exportMs / floorExportMs, kAimVsFloor, false);
    if (opt.keep)
        std::printf("  files kept in %s\n", local(root.path()).c_str());
}

Options parse(int argc, char **argv)
{
    Options o;
    o.parent = QDir::tempPath();
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Steps i on to the value, so the loop continues with the argument after it. An option at
        // the end of the line, without a value, ends the program with a message.
        auto value = [&]() -> std::string_view {
            if (i + 1 >= argc)
                die("missing value after " + std::string(a));
            return argv[++i];
        };
        if (a == "--preset") {
            // May be given several times; the presets run in the order of the command line.
            o.presets.emplace_back(value());
        } else if (a == "--runs") {
            const std::string_view v = value();
            // The number is read as signed, so 0 and negative values get as far as the second test
            // and are refused there.
            if (std::from_chars(v.data(), v.data() + v.size(), o.runs).ec != std::errc() || o.runs < 1)
                die("--runs needs a positive number");
        } else if (a == "--seed") {
            const std::string_view v = value();
            // The seed is unsigned, and from_chars() takes no minus sign for such a type, so -1 is
            // refused.
            if (std::from_chars(v.data(), v.data() + v.size(), o.seed).ec != std::errc())
                die("--seed needs a number");
        } else if (a == "--keep") {
            o.keep = true;
        } else if (a == "--tmp") {
            const std::string_view v = value();
            // The argument is bytes in the encoding of file names and is decoded accordingly, the
            // counterpart of encodeName() in the file functions.
            o.parent = QFile::decodeName(QByteArray(v.data(), static_cast<qsizetype>(v.size())));
        } else if (a == "--sqlite") {
            const std::string_view v = value();
            o.sqlite = QFile::decodeName(QByteArray(v.data(), static_cast<qsizetype>(v.size())));
        } else if (a == "--help" || a == "-h") {
            std::puts("usage: movrek-bench-store [--preset large|ceiling|sample]... [--runs N] [--seed S]\n"
                      "                          [--tmp DIR] [--sqlite PROGRAM] [--keep]\n"
                      "Without --preset: large, then ceiling. The files go into a temporary folder\n"
                      "under --tmp (default: the system's temporary folder), removed at the end\n"
                      "unless --keep is given.");
            std::exit(0);
        } else {
            die("unknown option " + std::string(a));
        }
    }
    if (o.presets.empty())
        o.presets = {"large", "ceiling"};
    // All names are checked before the first run, so a mistyped second preset is reported at once
    // and not after the first has been measured.
    for (const std::string &p : o.presets)
        if (!gen::presetSizes(p))
            die("unknown preset " + p);
    // The result stays empty if no sqlite3 is found on the path, and the comparison is then left
    // out.
    if (o.sqlite.isEmpty())
        o.sqlite = QStandardPaths::findExecutable(u"sqlite3"_s);
    return o;
}

} // namespace

int main(int argc, char **argv)
{
    // Not const, because sqlite is cleared below if the program does not answer.
    Options opt = parse(argc, argv);
    // Asks for the version on a database in memory, which writes no file. The answer is printed
    // and doubles as the test whether the program can be run.
    const QString sqliteVersion =
        opt.sqlite.isEmpty() ? QString() : sqliteQuery(opt.sqlite, u":memory:"_s, u"SELECT sqlite_version();"_s);
    std::printf("movrek-bench-store: the data store against sqlite3 and the bare byte copy\n");
    std::printf("machine: %s, %u hardware threads; temporary folder %s (%s)\n", cpuModel().c_str(),
                std::thread::hardware_concurrency(), local(opt.parent).c_str(), fsType(opt.parent).c_str());
    if (sqliteVersion.isEmpty()) {
        std::printf("sqlite3: %s, its rows are left out\n",
                    opt.sqlite.isEmpty() ? "not found" : ("cannot run " + local(opt.sqlite)).c_str());
        // An empty path is what benchPreset() goes by, so this switches off both the sqlite3 runs
        // and their rows.
        opt.sqlite.clear();
    } else {
        std::printf("sqlite3: %s (%s)\n", local(sqliteVersion).c_str(), local(opt.sqlite).c_str());
    }
    std::printf("aims: import and export at least %.0fx faster than sqlite3's import, and within %.0fx of the floor\n",
                kImportAimVsSqlite, kAimVsFloor);
    // The store reports failed file access by exception. By the time it is caught here, leaving
    // benchPreset() has already destroyed its temporary folder object, and the program ends with 1
    // without trying the remaining presets.
    try {
        for (const std::string &p : opt.presets)
            benchPreset(p, opt);
    } catch (const IoError &e) {
        die(local(e.path()) + ": " + local(e.text()));
    }
    return 0;
}
