// movrek-killtest: movrek-cli import and export killed with SIGKILL at random
// moments on a generated database. Not run by CTest; see README.md.
//
// Export rounds: the text files (LF line ends, so that the export's CR LF bytes
// differ) and an old TARSA.TXT are imported, the export is started and killed.
// Each of the five files must then be its old bytes or the bytes a complete
// export writes, never anything else; a temporary file the kill left must be
// gone after the next export that writes.
//
// Import rounds: the text files are imported, then a line is added to each (the
// record files are no longer an import of them), the import is started and
// killed. The text files must be as they were, and a plain export must refuse
// (exit 1) and write nothing, unless the import had finished before the kill;
// then it must write what a complete import of the text files gives.
//
// Edit rounds: as an export round, but instead of the kill an editor saves
// MKT.TXT or RKT.TXT at the random moment, by renaming a new file over it or
// by appending a line in place. The edit must stand: the export stops before
// that file (exit 1) or has replaced it already (exit 0); every other file is
// its old bytes or the new ones.
//
// Entry rounds: movrek-cli add MKT.TXT (a card of ten matches, appended in
// place) and movrek-cli set MKT.TXT N (the file written anew) are killed at
// random moments. The stamp must vouch only for record files that are the
// import of the text files as they then are; MKT.TXT must be its old bytes,
// its new ones, or (an append cut short) its old bytes and part of the new
// lines, which the next import takes back; after that import MKT.TXT is its
// old bytes or its new ones, and the views show what it holds.

#include "tests/faultinject/textedits.h"
#include "tests/support/vouched.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

using namespace Qt::StringLiterals;
using movrek::test::lfOnly;
using movrek::test::withAddedLine;

namespace {

const QStringList kTextFiles{u"RKT.TXT"_s, u"SKT.TXT"_s, u"TKT.TXT"_s, u"MKT.TXT"_s};
const QStringList kExportFiles = kTextFiles + QStringList{u"TARSA.TXT"_s};

using Files = QMap<QString, QByteArray>;

void say(const QString &s)
{
    std::fputs((s + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

[[noreturn]] void die(const QString &s)
{
    std::fputs((u"movrek-killtest: "_s + s + u'\n').toUtf8().constData(), stderr);
    std::exit(2);
}

QByteArray readFile(const QString &path, bool *exists = nullptr)
{
    QFile f(path);
    const bool ok = f.open(QIODevice::ReadOnly);
    if (exists)
        *exists = ok;
    return ok ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        die(u"cannot write "_s + path);
}

Files readFiles(const QString &dir, const QStringList &names)
{
    Files files;
    for (const QString &n : names)
        files.insert(n, readFile(dir + u'/' + n));
    return files;
}

void writeFiles(const QString &dir, const Files &files)
{
    for (auto it = files.begin(); it != files.end(); ++it)
        writeFile(dir + u'/' + it.key(), it.value());
}

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Every file of the folder with its bytes.
Files snapshot(const QString &dir)
{
    return readFiles(dir, entries(dir));
}

struct Options {
    QString cli = QStringLiteral(MOVREK_CLI);
    QString gendb = QStringLiteral(MOVREK_GENDB);
    QString preset = u"large"_s;
    QString dir;
    int kills = 30;
    int edits = 30;
    quint32 seed = 1;
};

struct Run {
    bool killed = false; // ended by our SIGKILL, not by itself
    int exit = -1;
};

class Cli {
public:
    explicit Cli(QString program) : program_(std::move(program)) {}

    int run(const QString &dir, const QStringList &args, const QByteArray &input = {}) const
    {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(program_, QStringList{u"--data"_s, dir} + args);
        p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(600000))
            die(u"movrek-cli did not finish"_s);
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // Starts the command and sends SIGKILL after the delay, unless it ended
    // first; input is what it reads on standard input.
    Run killAfter(const QString &dir, const QStringList &command, int delayUs, const QByteArray &input = {}) const
    {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(program_, QStringList{u"--data"_s, dir} + command);
        if (!p.waitForStarted())
            die(u"cannot start "_s + program_);
        // Written whole before the wait: without an event loop nothing
        // would reach the pipe until the end.
        if (!input.isEmpty()) {
            p.write(input);
            p.waitForBytesWritten(-1);
        }
        p.closeWriteChannel();
        // A process that ended meanwhile keeps the exit status it ended with;
        // the signal does nothing to it.
        ::usleep(static_cast<useconds_t>(delayUs));
        p.kill();
        p.waitForFinished(-1);
        Run r;
        r.killed = p.exitStatus() == QProcess::CrashExit;
        r.exit = r.killed ? -1 : p.exitCode();
        return r;
    }

    // Starts the export, makes the edit after the delay and waits for the
    // export to end; its exit code, and whether it had ended before the edit.
    int editDuring(const QString &dir, int delayUs, const std::function<void()> &edit, bool &endedFirst) const
    {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(program_, {u"--data"_s, dir, u"export"_s});
        if (!p.waitForStarted())
            die(u"cannot start "_s + program_);
        ::usleep(static_cast<useconds_t>(delayUs));
        endedFirst = p.state() == QProcess::NotRunning;
        edit();
        p.waitForFinished(-1);
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // The middle of three whole runs, in microseconds.
    qint64 measure(const QString &dir, const QStringList &command, const std::function<void()> &reset,
                   const QByteArray &input = {}) const
    {
        qint64 us[3];
        for (qint64 &t : us) {
            reset();
            QElapsedTimer timer;
            timer.start();
            if (run(dir, command, input) != 0)
                die(command.join(u' ') + u" failed in "_s + dir);
            t = timer.nsecsElapsed() / 1000;
        }
        std::sort(std::begin(us), std::end(us));
        return us[1];
    }

private:
    QString program_;
};

struct Tally {
    int rounds = 0;
    int killed = 0;
    int finished = 0;        // ended by itself before the kill
    int torn = 0;            // a file that is neither its old nor its new bytes
    int lost = 0;            // a file that is gone, or written over with the wrong bytes
    int failures = 0;        // any other check that failed
    QMap<int, int> newFiles; // export: killed runs by the number of files already new
    int leftBehind = 0;      // killed runs that left a temporary file
    int nextRefused = 0;     // export: the next plain export refused
    int leftStays = 0;       // a temporary file still there after the next export that wrote
    int refused = 0;         // import: the export after the killed import refused
    int complete = 0;        // import: killed, but the import was already complete
    int stopped = 0;         // edit: the export stopped before the edited file (exit 1)
    int editedAfter = 0;     // edit: the export had replaced the file already (exit 0)
    int asBefore = 0;        // entry: killed, the text file as it was
    int asAfter = 0;         // entry: killed, the text file as the entry leaves it
    int cutShort = 0;        // entry: an append cut short, taken back by the next import
    int wronglyVouched = 0;  // entry: the stamp vouched for record files that are not the text files' import
};

void fail(Tally &t, const QString &why)
{
    ++t.failures;
    say(u"  FAIL: "_s + why);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Options o;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        const QString value = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == u"--help" || a == u"-h") {
            say(u"usage: movrek-killtest [--preset large|ceiling] [--kills N] [--edits N] [--seed S]\n"
                u"                      [--dir DIR] [--cli PATH] [--gendb PATH]\n"
                u"Kills movrek-cli import, export, add and set N times each (default 30) on a generated\n"
                u"database, saves a text file as an editor would during N exports (--edits,\n"
                u"default 30) and counts files torn or lost. DIR (default: a temporary folder) must\n"
                u"be empty or absent. Exit status 0 when nothing was torn or lost and every\n"
                u"check held, 1 otherwise."_s);
            return 0;
        }
        if (value.isEmpty())
            die(u"missing value after "_s + a);
        if (a == u"--preset")
            o.preset = value;
        else if (a == u"--kills")
            o.kills = value.toInt();
        else if (a == u"--edits")
            o.edits = value.toInt();
        else if (a == u"--seed")
            o.seed = value.toUInt();
        else if (a == u"--dir")
            o.dir = value;
        else if (a == u"--cli")
            o.cli = value;
        else if (a == u"--gendb")
            o.gendb = value;
        else
            die(u"unknown option "_s + a);
        ++i;
    }

    QTemporaryDir temp;
    const QString work = o.dir.isEmpty() ? temp.path() : QDir(o.dir).absolutePath();
    const QString base = work + u"/base";
    const QString ex = work + u"/export";
    const QString im = work + u"/import";
    for (const QString &d : {base, ex, im})
        if (!QDir().mkpath(d) || !entries(d).isEmpty())
            die(d + u" is not an empty folder"_s);
    const Cli cli(o.cli);

    say(u"generating the %1 database in %2"_s.arg(o.preset, base));
    if (QProcess::execute(o.gendb, {u"--out"_s, base, u"--preset"_s, o.preset}) != 0)
        die(u"movrek-gendb failed"_s);
    const Files generated = readFiles(base, kTextFiles);

    // Export: old files and the complete export's files.
    Files oldExport;
    for (auto it = generated.begin(); it != generated.end(); ++it)
        oldExport.insert(it.key(), lfOnly(it.value()));
    auto resetExport = [&] {
        writeFiles(ex, oldExport);
        if (cli.run(ex, {u"import"_s}) != 0)
            die(u"import failed in "_s + ex);
    };
    resetExport();
    if (cli.run(ex, {u"export"_s}) != 0)
        die(u"export failed in "_s + ex);
    const Files newExport = readFiles(ex, kExportFiles);
    oldExport.insert(u"TARSA.TXT"_s, lfOnly(newExport.value(u"TARSA.TXT"_s)));
    for (const QString &n : kExportFiles)
        if (oldExport.value(n) == newExport.value(n))
            die(n + u": old and new bytes are the same"_s);

    // Import: the text files with a line added to each, and what a complete
    // import of them exports.
    Files edited;
    for (auto it = generated.begin(); it != generated.end(); ++it)
        edited.insert(it.key(), withAddedLine(it.value()));
    auto resetImport = [&] {
        writeFiles(im, generated);
        QFile::remove(im + u"/TARSA.TXT"_s);
        if (cli.run(im, {u"import"_s}) != 0)
            die(u"import failed in "_s + im);
        writeFiles(im, edited);
    };
    resetImport();
    if (cli.run(im, {u"import"_s}) != 0 || cli.run(im, {u"export"_s}) != 0)
        die(u"import and export of the edited files failed"_s);
    const Files editedExport = readFiles(im, kExportFiles);

    const qint64 exportUs = cli.measure(ex, {u"export"_s}, resetExport);
    const qint64 importUs = cli.measure(im, {u"import"_s}, resetImport);
    say(u"a whole export takes %1 ms, a whole import %2 ms; kills fall at random within 0..110% of that"_s
            .arg(exportUs / 1000.0, 0, 'f', 1)
            .arg(importUs / 1000.0, 0, 'f', 1));

    QRandomGenerator rng(o.seed);
    Tally te;
    Tally ti;

    // Export rounds.
    for (int round = 0; te.killed < o.kills && round < o.kills * 10; ++round) {
        resetExport();
        const QStringList known = entries(ex);
        const int delay = static_cast<int>(rng.bounded(static_cast<quint32>(exportUs * 11 / 10 + 1)));
        const Run r = cli.killAfter(ex, {u"export"_s}, delay);
        ++te.rounds;
        if (!r.killed) {
            ++te.finished;
            if (r.exit != 0)
                fail(te, u"export exited %1 by itself"_s.arg(r.exit));
            continue;
        }
        ++te.killed;
        int fresh = 0;
        for (const QString &n : kExportFiles) {
            bool exists = false;
            const QByteArray now = readFile(ex + u'/' + n, &exists);
            if (!exists) {
                ++te.lost;
                say(u"  export killed after %1 us: %2 is gone"_s.arg(delay).arg(n));
            } else if (now == newExport.value(n)) {
                ++fresh;
            } else if (now != oldExport.value(n)) {
                ++te.torn;
                say(u"  export killed after %1 us: %2 is torn (%3 bytes)"_s.arg(delay).arg(n).arg(now.size()));
            }
        }
        ++te.newFiles[fresh];
        QStringList left;
        for (const QString &n : entries(ex))
            if (!known.contains(n))
                left << n;
        if (left.isEmpty())
            continue;
        ++te.leftBehind;
        // The stamp knew what each file replaced on the way would hold: the
        // next export goes ahead without a new import.
        const int next = cli.run(ex, {u"export"_s});
        if (next == 1)
            ++te.nextRefused;
        if (next != 0) {
            fail(te, u"the export after a killed export exited %1"_s.arg(next));
            continue;
        }
        for (const QString &n : left)
            if (entries(ex).contains(n)) {
                ++te.leftStays;
                say(u"  %1, left by the killed export, is still there after the next export"_s.arg(n));
            }
    }

    // Import rounds.
    for (int round = 0; ti.killed < o.kills && round < o.kills * 10; ++round) {
        resetImport();
        const int delay = static_cast<int>(rng.bounded(static_cast<quint32>(importUs * 11 / 10 + 1)));
        const Run r = cli.killAfter(im, {u"import"_s}, delay);
        ++ti.rounds;
        if (!r.killed) {
            ++ti.finished;
            if (r.exit != 0)
                fail(ti, u"import exited %1 by itself"_s.arg(r.exit));
            continue;
        }
        ++ti.killed;
        for (const QString &n : kTextFiles) {
            bool exists = false;
            const QByteArray now = readFile(im + u'/' + n, &exists);
            if (!exists)
                ++ti.lost;
            else if (now != edited.value(n))
                ++ti.torn;
        }
        const Files before = snapshot(im);
        const int e = cli.run(im, {u"export"_s});
        if (e == 1) {
            ++ti.refused;
            if (snapshot(im) != before) {
                ++ti.lost;
                say(u"  import killed after %1 us: the refused export wrote"_s.arg(delay));
            }
        } else if (e == 0) {
            ++ti.complete;
            for (const QString &n : kExportFiles)
                if (readFile(im + u'/' + n) != editedExport.value(n)) {
                    ++ti.lost;
                    say(u"  import killed after %1 us: the export wrote %2 from an incomplete import"_s.arg(delay).arg(
                        n));
                }
        } else {
            fail(ti, u"import killed after %1 us: the export exited %2"_s.arg(delay).arg(e));
        }
    }

    // Edit rounds: an editor saves a text file at a random moment of an export.
    Tally td;
    const QString editFrom = work + u"/saved";
    for (int round = 0; round < o.edits; ++round) {
        resetExport();
        const QString file = round % 4 < 2 ? u"MKT.TXT"_s : u"RKT.TXT"_s;
        const bool append = round % 2 == 1;
        const QString path = ex + u'/' + file;
        const QByteArray old = oldExport.value(file);
        const QByteArray line = movrek::test::repeatedLastLine(old);
        writeFile(editFrom, old + line);
        const int delay = static_cast<int>(rng.bounded(static_cast<quint32>(exportUs * 11 / 10 + 1)));
        bool endedFirst = false;
        const int exit = cli.editDuring(
            ex, delay,
            [&] {
                if (!append) {
                    if (::rename(QFile::encodeName(editFrom).constData(), QFile::encodeName(path).constData()) != 0)
                        die(u"cannot save "_s + path);
                    return;
                }
                const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
                if (fd < 0 || ::write(fd, line.constData(), static_cast<size_t>(line.size())) != line.size()
                    || ::close(fd) != 0)
                    die(u"cannot append to "_s + path);
            },
            endedFirst);
        ++td.rounds;
        if (endedFirst)
            ++td.finished;
        const QByteArray now = readFile(path);
        const bool stands = append ? (now == old + line || now == newExport.value(file) + line) : now == old + line;
        if (!stands) {
            ++td.lost;
            say(u"  %1 %2 after %3 us: the edit is lost (export exit %4)"_s
                    .arg(file, append ? u"appended to"_s : u"saved"_s)
                    .arg(delay)
                    .arg(exit));
        }
        for (const QString &n : kExportFiles) {
            if (n == file)
                continue;
            const QByteArray b = readFile(ex + u'/' + n);
            if (b != oldExport.value(n) && b != newExport.value(n))
                ++td.torn;
        }
        if (exit == 1)
            ++td.stopped;
        else if (exit == 0)
            ++td.editedAfter;
        else
            fail(td, u"the export during an edit exited %1"_s.arg(exit));
        if (exit == 0 && !endedFirst && append && now == old + line)
            fail(td, u"the export went on past an edit of %1"_s.arg(file));
    }

    // Entry rounds: add (appended in place) and set (the file written anew).
    const QString en = work + u"/entry"_s;
    if (!QDir().mkpath(en) || !entries(en).isEmpty())
        die(en + u" is not an empty folder"_s);
    auto resetEntry = [&] {
        writeFiles(en, generated);
        QFile::remove(en + u"/movrek-changes.log"_s);
        if (cli.run(en, {u"import"_s}) != 0)
            die(u"import failed in "_s + en);
    };
    QByteArray card;
    for (int i = 0; i < 10; ++i)
        card += QStringLiteral("0,0,0,%1,%2,%3,0,0,30,0,0,腕ひしぎ逆十字固め,0,%4,15,0,0,0,\n")
                    .arg(i + 1)
                    .arg(10 + i)
                    .arg(20 + i)
                    .arg(i + 3)
                    .toUtf8();
    const QByteArray correction = QStringLiteral("0,0,0,1,1,2,1,1,0,3,5,判定,0,0,0,5,3,0,再試合\n").toUtf8();
    struct EntryKind {
        const char *name;
        QStringList command;
        QByteArray input;
        QByteArray after; // MKT.TXT as a complete run leaves it
        qint64 us = 0;
    };
    const int lines = static_cast<int>(generated.value(u"MKT.TXT"_s).count("\r\n"));
    EntryKind kinds[] = {{"add", {u"add"_s, u"MKT.TXT"_s}, card, {}, 0},
                         {"set", {u"set"_s, u"MKT.TXT"_s, QString::number(lines / 2)}, correction, {}, 0}};
    for (EntryKind &k : kinds) {
        resetEntry();
        if (cli.run(en, k.command, k.input) != 0)
            die(QString::fromLatin1(k.name) + u" failed in "_s + en);
        k.after = readFile(en + u"/MKT.TXT"_s);
        k.us = cli.measure(en, k.command, resetEntry, k.input);
        say(u"a whole %1 takes %2 ms"_s.arg(QString::fromLatin1(k.name)).arg(k.us / 1000.0, 0, 'f', 1));
    }
    const QByteArray mktBefore = generated.value(u"MKT.TXT"_s);
    std::array<Tally, 2> tk;
    for (std::size_t which = 0; which < 2; ++which) {
        const EntryKind &k = kinds[which];
        Tally &t = tk[which];
        for (int round = 0; t.killed < o.kills && round < o.kills * 10; ++round) {
            resetEntry();
            const QStringList known = entries(en);
            // The writes come at the end of a run: the kills fall within its
            // second half and a little past it.
            const int delay = static_cast<int>(k.us / 2 + rng.bounded(static_cast<quint32>(k.us * 6 / 10 + 1)));
            const Run r = cli.killAfter(en, k.command, delay, k.input);
            ++t.rounds;
            if (!r.killed) {
                ++t.finished;
                if (r.exit != 0)
                    fail(t, u"%1 exited %2 by itself"_s.arg(QString::fromLatin1(k.name)).arg(r.exit));
                continue;
            }
            ++t.killed;
            const QByteArray now = readFile(en + u"/MKT.TXT"_s);
            if (now == mktBefore)
                ++t.asBefore;
            else if (now == k.after)
                ++t.asAfter;
            else if (now.size() > mktBefore.size() && now.size() < k.after.size() && k.after.startsWith(now))
                ++t.cutShort;
            else {
                ++t.torn;
                say(u"  %1 killed after %2 us: MKT.TXT is torn (%3 bytes)"_s.arg(QString::fromLatin1(k.name))
                        .arg(delay)
                        .arg(now.size()));
            }
            for (const QString &n : {u"RKT.TXT"_s, u"SKT.TXT"_s, u"TKT.TXT"_s})
                if (readFile(en + u'/' + n) != generated.value(n))
                    ++t.lost;
            const QString wrong = movrek::test::vouchedForWrongly(en);
            if (!wrong.isEmpty()) {
                ++t.wronglyVouched;
                say(u"  %1 killed after %2 us: the stamp vouches for %3, which is not the import of its text file"_s
                        .arg(QString::fromLatin1(k.name))
                        .arg(delay)
                        .arg(wrong));
            }
            // The next start imports if the stamp does not vouch: half a line is never read.
            if (cli.run(en, {u"import"_s}) != 0)
                fail(t, u"the import after a killed %1 did not read every line"_s.arg(QString::fromLatin1(k.name)));
            const QByteArray settled = readFile(en + u"/MKT.TXT"_s);
            if (settled != mktBefore && settled != k.after) {
                ++t.torn;
                say(u"  %1 killed after %2 us: MKT.TXT after the import is neither its old nor its new bytes"_s
                        .arg(QString::fromLatin1(k.name))
                        .arg(delay));
            }
            QStringList left;
            for (const QString &n : entries(en))
                if (!known.contains(n) && n != u"movrek-changes.log")
                    left << n;
            if (!left.isEmpty() && cli.run(en, k.command, k.input) == 0)
                for (const QString &n : left)
                    if (entries(en).contains(n))
                        ++t.leftStays;
        }
    }

    say(u"\nexport: %1 runs, %2 killed, %3 finished before the kill"_s.arg(te.rounds).arg(te.killed).arg(te.finished));
    QStringList spread;
    for (auto it = te.newFiles.begin(); it != te.newFiles.end(); ++it)
        spread << u"%1 new: %2"_s.arg(it.key()).arg(it.value());
    say(u"  killed runs by files already replaced (of 5): "_s + spread.join(u", "));
    say(u"  files torn %1, lost %2; kills that left a temporary file %3, the next export refused %4, "
        u"temporary files still there after the next export that wrote %5"_s.arg(te.torn)
            .arg(te.lost)
            .arg(te.leftBehind)
            .arg(te.nextRefused)
            .arg(te.leftStays));
    say(u"import: %1 runs, %2 killed, %3 finished before the kill"_s.arg(ti.rounds).arg(ti.killed).arg(ti.finished));
    say(u"  text files torn %1, lost %2 (an export that wrote after a killed import counts); "
        u"export refused %3, the import was already complete %4"_s.arg(ti.torn)
            .arg(ti.lost)
            .arg(ti.refused)
            .arg(ti.complete));
    say(u"edits during an export: %1, of them %2 with the export already ended; the export stopped before the "
        u"edited file %3 times, had replaced it already %4 times; edits lost %5, other files torn %6"_s.arg(td.rounds)
            .arg(td.finished)
            .arg(td.stopped)
            .arg(td.editedAfter)
            .arg(td.lost)
            .arg(td.torn));
    for (std::size_t which = 0; which < 2; ++which) {
        const Tally &t = tk[which];
        say(u"%1: %2 runs, %3 killed, %4 finished before the kill; MKT.TXT as it was %5, as the entry leaves it %6, "
            u"an append cut short and taken back by the next import %7; torn %8, other text files changed %9, "_s
                .arg(QString::fromLatin1(kinds[which].name))
                .arg(t.rounds)
                .arg(t.killed)
                .arg(t.finished)
                .arg(t.asBefore)
                .arg(t.asAfter)
                .arg(t.cutShort)
                .arg(t.torn)
                .arg(t.lost)
            + u"vouched for wrongly %1, temporary files still there after the next run %2"_s.arg(t.wronglyVouched)
                  .arg(t.leftStays));
    }
    int bad = te.torn + te.lost + te.failures + te.leftStays + ti.torn + ti.lost + ti.failures + td.lost + td.torn
              + td.failures;
    for (const Tally &t : tk)
        bad += t.torn + t.lost + t.failures + t.wronglyVouched + t.leftStays;
    say(bad == 0 ? u"nothing torn or lost"_s : u"%1 problems"_s.arg(bad));
    return bad == 0 ? 0 : 1;
}
