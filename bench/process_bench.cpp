// movrek-bench-process: the jobs as a user meets them, whole processes, cold
// (the data folder's pages dropped from the cache first, as after a pause)
// and warm: movrek-cli import, export and matches, the small questions (one
// fighter, one event, one match, two fighters, a name searched) and the
// SQLite export, and the program's start-up to its main window; against
// sqlite3 doing the same work over the same files (the questions on a
// database indexed for them) and against the floor of moving the same bytes.
// Prints the figures, the peak memory of each job, and the ratios the aims
// are set in.

#include "bench/benchjobs.h"
#include "core/base/codec.h"
#include "core/store/textfiles.h"
#include "tools/generator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace movrek;
using namespace movrek::bench;
using namespace Qt::StringLiterals;

namespace {

// The defaults are what runs without arguments. --preset replaces the whole list, so naming large
// does not also run ceiling.
struct Options {
    std::vector<std::string> presets{"ceiling"};
    int runs = 5;
    QString parent = QDir::tempPath();
    bool storeOnly = false; // --store: the import and the export alone, with their floors
};

// One run of a job: its time and its peak memory. The floors run inside this process and leave
// rssKb at 0, so their rows show 0 MB.
struct Figure {
    double ms = 0;
    long rssKb = 0;
};

// The median of the runs, cold or warm.
Figure median(int runs, bool cold, const QString &folder, const std::function<Figure()> &job)
{
    // Needs at least one run, or the index at the end would point outside the list; main raises
    // --runs to 1 for this.
    std::vector<Figure> f;
    for (int i = 0; i < runs; ++i) {
        if (cold) {
            // Done before every cold run and not just once, because each run brings the pages back
            // into the cache. Both this and the pause lie outside the job, which takes its own
            // time.
            evictFolder(folder);
            ::usleep(200000); // a pause, as between a user's commands
        }
        f.push_back(job());
    }
    // Sorted by time alone. The figure returned is one whole run, so its memory belongs to that
    // run and is not a median of the memories. With an even count the slower of the middle two is
    // taken: 4 runs give index 2, the third fastest.
    std::sort(f.begin(), f.end(), [](const Figure &a, const Figure &b) { return a.ms < b.ms; });
    return f[f.size() / 2];
}

// Turns a child process into a Figure with the time and peak memory runChild measured. An error it
// reports ends the benchmark. The start-up job is the one that passes a text in until; the other
// jobs leave it empty.
Figure child(const QString &program, const QStringList &args, const QStringList &env = {}, const QByteArray &input = {},
             const QByteArray &until = {})
{
    const ChildRun r = runChild(program, args, env, input, until);
    if (!r.error.isEmpty()) {
        std::fprintf(stderr, "movrek-bench-process: %s\n", qPrintable(r.error));
        std::exit(1);
    }
    return {r.ms, r.maxRssKb};
}

std::int64_t sizeOf(const QString &path)
{
    return QFileInfo(path).size();
}

// The floor of the import: the text files read, and as many bytes as the
// record files hold written over them in place.
Figure importFloor(const QString &dir)
{
    // One buffer of 1 MiB serves both the reading and the writing, so the floor spends nothing on
    // parsing or on preparing output.
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<char> buf(std::size_t{1} << 20);
    for (const TextFile f : AllTextFiles) {
        const int in = ::open(QFile::encodeName(QDir(dir).filePath(textFileName(f))).constData(), O_RDONLY);
        // The bytes are thrown away, but what the last reads leave in the buffer is what gets
        // written below. The record files then keep their length and lose their contents, which is
        // why measure runs a real import again before it times the export.
        while (::read(in, buf.data(), buf.size()) > 0) {}
        ::close(in);
        const QString rec = QDir(dir).filePath(recordFileName(f));
        const std::int64_t n = sizeOf(rec);
        // Opened without O_CREAT or O_TRUNC: an import must have made the file already, and its
        // existing bytes are overwritten at the same length.
        const int out = ::open(QFile::encodeName(rec).constData(), O_WRONLY);
        // Writes n bytes in pieces of at most the buffer's size. For n = 2,621,440 the pieces are
        // 1,048,576, 1,048,576 and 524,288, each at the offset reached so far.
        for (std::int64_t done = 0; done < n;) {
            const auto k =
                static_cast<std::size_t>(std::min<std::int64_t>(n - done, static_cast<std::int64_t>(buf.size())));
            done += ::pwrite(out, buf.data(), k, done);
        }
        ::close(out);
    }
    return {msSince(t0), 0};
}

// The floor of the export: the record files read, and five files of the text
// files' sizes written, each flushed with fdatasync and renamed into place.
Figure exportFloor(const QString &dir)
{
    // Needs the record files of an import to read, and the text files in the folder to take the
    // output sizes from.
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<char> buf(std::size_t{1} << 20);
    for (const TextFile f : AllTextFiles) {
        const int in = ::open(QFile::encodeName(QDir(dir).filePath(recordFileName(f))).constData(), O_RDONLY);
        while (::read(in, buf.data(), buf.size()) > 0) {}
        ::close(in);
    }
    QStringList outputs;
    for (const TextFile f : AllTextFiles)
        outputs << textFileName(f);
    // The fifth output, which has no record file and so is not in AllTextFiles. Its size is looked
    // up in the data folder like the others.
    outputs << u"TARSA.TXT"_s;
    for (const QString &name : outputs) {
        // The prefix keeps the floor's files apart from the database's own text files, which later
        // jobs still read.
        const QByteArray target = QFile::encodeName(QDir(dir).filePath(u"floor-"_s + name));
        // The temporary file lies in the same folder as its target, so the rename stays within one
        // file system and moves no data.
        const QByteArray temp = target + ".tmp";
        const std::int64_t n = sizeOf(QDir(dir).filePath(name));
        const int out = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (std::int64_t done = 0; done < n;) {
            const auto k =
                static_cast<std::size_t>(std::min<std::int64_t>(n - done, static_cast<std::int64_t>(buf.size())));
            done += ::write(out, buf.data(), k);
        }
        ::fdatasync(out);
        ::close(out);
        ::rename(temp.constData(), target.constData());
    }
    return {msSince(t0), 0};
}

// What sqlite3 prints for a script on its standard input.
QByteArray sqliteOutput(const QString &sqlite, const QString &db, const QByteArray &script)
{
    // Not timed: it serves to choose the questions' subjects and to check that each question has
    // an answer. The timed runs of sqlite3 go through child.
    QProcess p;
    p.start(sqlite, {u"-batch"_s, u"-separator"_s, u"\t"_s, db});
    p.write(script);
    // Closing its input tells sqlite3 that the script is over. Without it sqlite3 would go on
    // waiting for more, and the wait below has no time limit.
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return p.readAllStandardOutput();
}

// The one value sqlite3 prints for a query; a query it answers with nothing
// ends the benchmark.
QString sqliteValue(const QString &sqlite, const QString &db, const QString &sql)
{
    // The trim takes off the line end sqlite3 prints, so that the value can be put between quotes
    // in the next query.
    const QString v = QString::fromUtf8(sqliteOutput(sqlite, db, sql.toUtf8())).trimmed();
    if (v.isEmpty()) {
        std::fprintf(stderr, "movrek-bench-process: sqlite3 gave nothing for %s\n", qPrintable(sql));
        std::exit(1);
    }
    return v;
}

// The small questions, asked of movrek-cli and of sqlite3 on a database of the
// same tables indexed for them (fighters, event, record number).
struct Question {
    // Serves as the label of the table row and, with a suffix, of the ratios.
    const char *what;
    // The command and its own arguments; cliJob puts --data and the folder in front.
    QStringList cli;
    QByteArray sql; // a script on standard input: the texts are Shift-JIS, as stored
};

// The memory column is the larger of the cold and the warm figure, turned from KB into MB: 51,200
// KB print as 50.
void row(const char *what, const Figure &cold, const Figure &warm)
{
    std::printf("  %-46s %9.0f ms %9.0f ms %8.0f MB\n", what, cold.ms, warm.ms,
                std::max(cold.rssKb, warm.rssKb) / 1024.0);
}

// Prints a value against its aim, and a value equal to the aim meets it. The verdict is text only
// and does not change the exit status.
void ratio(const char *what, double value, double aim, bool atMost)
{
    const bool met = atMost ? value <= aim : value >= aim;
    std::printf("  %-46s %9.3f   (aim %s %.2f: %s)\n", what, value, atMost ? "<=" : ">=", aim, met ? "met" : "NOT met");
}

// Runs every job on one new database, in an order that matters: the import makes the record files
// that the floors, the export and the questions read. The sqlite3 databases are put in the same
// folder, so dropping its pages before a cold run covers them too. The figures are gathered first
// and printed together at the end.
void measure(const Options &o, const std::string &preset, gen::Careers careers)
{
    // The programs are looked for in the build tree next to this benchmark's own folder, so the
    // ones measured come from the same build.
    const QString build = QCoreApplication::applicationDirPath() + u"/.."_s;
    const QString cli = build + u"/cli/movrek-cli"_s;
    const QString program = build + u"/ui/movrek"_s;
    // Empty when sqlite3 is not on the PATH. The comparisons with it, and all the small questions,
    // are then left out.
    const QString sqlite = QStandardPaths::findExecutable(u"sqlite3"_s);

    QTemporaryDir root(o.parent + u"/movrek-bench-process-XXXXXX"_s);
    const QString dir = root.path();
    const auto sizes = *gen::presetSizes(preset);
    gen::writeDatabase(dir, sizes, 1, careers);
    std::printf("%s database%s: %lld matches, %lld fighters, %lld events (%s)\n", preset.c_str(),
                careers == gen::Careers::Spread ? " (careers spread)" : "", static_cast<long long>(sizes.matches),
                static_cast<long long>(sizes.fighters), static_cast<long long>(sizes.events), qPrintable(dir));
    std::printf("  %-46s %12s %12s %11s\n", "job (median of runs)", "cold", "warm", "peak RSS");

    const auto cliJob = [&](QStringList args) {
        // Prepending works backwards: the folder goes in first and --data before it, so {import}
        // becomes {--data, dir, import}.
        args.prepend(dir);
        args.prepend(u"--data"_s);
        // The arguments are captured by value because the job runs after cliJob has returned and
        // its own copy is gone. The path of the program can be a reference, since it lives as long
        // as measure.
        return [&cli, args] { return child(cli, args); };
    };
    // The first of these runs finds only the generated text files. importFloor comes after them
    // because it takes its write sizes from the record files they leave.
    const Figure importCold = median(o.runs, true, dir, cliJob({u"import"_s}));
    const Figure importWarm = median(o.runs, false, dir, cliJob({u"import"_s}));
    const Figure importFloorCold = median(o.runs, true, dir, [&] { return importFloor(dir); });
    const Figure importFloorWarm = median(o.runs, false, dir, [&] { return importFloor(dir); });
    child(cli, {u"--data"_s, dir, u"import"_s}); // the record files as the import leaves them
    const Figure exportCold = median(o.runs, true, dir, cliJob({u"export"_s}));
    const Figure exportWarm = median(o.runs, false, dir, cliJob({u"export"_s}));
    const Figure exportFloorCold = median(o.runs, true, dir, [&] { return exportFloor(dir); });
    const Figure exportFloorWarm = median(o.runs, false, dir, [&] { return exportFloor(dir); });
    // --store: the import and the export alone.
    const bool all = !o.storeOnly;
    const bool withSqlite = all && !sqlite.isEmpty();
    // These stay at zero when their jobs are skipped. The rows and ratios below are printed under
    // the same conditions, so no such zero is shown or divided by.
    Figure matchesCold, matchesWarm, ratingsCold, ratingsWarm, ratingCold, ratingWarm, evaluateCold, evaluateWarm;
    Figure startCold, startWarm;
    if (all) {
        matchesCold = median(o.runs, true, dir, cliJob({u"matches"_s}));
        matchesWarm = median(o.runs, false, dir, cliJob({u"matches"_s}));
        ratingsCold = median(o.runs, true, dir, cliJob({u"ratings"_s}));
        ratingsWarm = median(o.runs, false, dir, cliJob({u"ratings"_s}));
        ratingCold = median(o.runs, true, dir, cliJob({u"rating"_s, u"0"_s}));
        ratingWarm = median(o.runs, false, dir, cliJob({u"rating"_s, u"0"_s}));
        // At most three runs, as this is the longest job, with an aim of 30 seconds: the default
        // of 5 becomes 3, and --runs 2 stays 2.
        evaluateCold = median(std::min(o.runs, 3), true, dir, cliJob({u"ratings"_s, u"--evaluate"_s}));
        evaluateWarm = median(std::min(o.runs, 3), false, dir, cliJob({u"ratings"_s, u"--evaluate"_s}));

        // The program, from a copy in the data folder (the portable way).
        const QString exe = dir + u"/movrek"_s;
        // Being in the data folder, the copy has its pages dropped with the rest, so a cold start
        // also reads the program itself from the disk. QFile::copy does not replace an existing
        // file; the folder is new for each call of measure.
        QFile::copy(program, exe);
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A runtime folder of its own keeps the program apart from the user's session. It must
        // outlive both medians below, which start the program with this path.
        QTemporaryDir runtime;
        const QStringList env = {u"QT_QPA_PLATFORM=offscreen"_s, u"MOVREK_TEST_MODE=1"_s, u"MOVREK_REPORT_SHOWN=1"_s,
                                 u"XDG_RUNTIME_DIR="_s + runtime.path()};
        const auto startup = [&] { return child(exe, {}, env, {}, "SHOWN"); };
        startCold = median(o.runs, true, dir, startup);
        startWarm = median(o.runs, false, dir, startup);
    }

    Figure sqlImportCold, sqlImportWarm, sqlMatchesWarm;
    // The figures of one question, kept after the list of questions is gone. The label can stay a
    // bare pointer because it points to a string literal.
    struct Asked {
        const char *what;
        Figure cold, warm, sqlCold, sqlWarm;
    };
    std::vector<Asked> asked;
    Figure toSqliteCold, toSqliteWarm;
    if (all) {
        const QString out = dir + u"/export.sqlite"_s;
        const auto toSqlite = [&] {
            // Each run writes a new file and not over an old one. The removal is not in the
            // figure, which covers the child process alone.
            QFile::remove(out);
            return child(cli, {u"--data"_s, dir, u"export-sqlite"_s, out});
        };
        toSqliteCold = median(std::min(o.runs, 3), true, dir, toSqlite);
        toSqliteWarm = median(std::min(o.runs, 3), false, dir, toSqlite);
        QFile::remove(out);
    }
    if (withSqlite) {
        const QString db = dir + u"/questions.sqlite"_s;
        // Loads the tables and adds an index on the match table's event column, which the event
        // question filters by. The loading is not part of any figure.
        child(sqlite, {u"-batch"_s, db}, {}, (sqliteLoadScript(dir) + u"CREATE INDEX me ON mkt(c2);\n"_s).toUtf8());
        // The busiest fighter, the one they met most, an event in the middle.
        const QString busiest = sqliteValue(
            sqlite, db,
            u"SELECT f FROM (SELECT c4 f FROM mkt UNION ALL SELECT c5 FROM mkt) GROUP BY f ORDER BY COUNT(*) DESC, f LIMIT 1;"_s);
        // Counts the opponents from both sides of a match. UNION ALL matters, since a plain UNION
        // would drop the repeated rows that COUNT is there to count. Ordering by o after the count
        // settles ties, so the same database gives the same rival each time.
        const QString rival = sqliteValue(
            sqlite, db,
            u"SELECT o FROM (SELECT c5 o FROM mkt WHERE c4 = '%1' UNION ALL SELECT c4 FROM mkt WHERE c5 = '%1') "
            u"GROUP BY o ORDER BY COUNT(*) DESC, o LIMIT 1;"_s.arg(busiest));
        // Integer halves of the preset's sizes: with 1,000,000 matches the match asked for is
        // 500000.
        const QString event = QString::number(sizes.events / 2);
        const QString match = QString::number(sizes.matches / 2);
        // The common start of three questions, left open after WHERE for each to add its
        // condition. The fighter table is joined twice, once for each fighter of the match.
        const QString one = u"SELECT t.c2, t.c3, t.c4, t.c7, m.c12, a.c2, b.c2, m.c6, m.c11, m.c13, m.c14 FROM mkt m "
                            u"JOIN tkt t ON t.c0 = m.c2 JOIN skt a ON a.c0 = m.c4 JOIN skt b ON b.c0 = m.c5 WHERE "_s;
        // The columns hold text, so numbers are compared as text.
        const QString side = u"(c4 = '%1' OR c5 = '%1')"_s.arg(busiest);
        // A comparison in SQLite yields 0 or 1, so SUM over it counts the rows where it holds.
        // Rows with c12 = '1' are kept out of the first two sums and counted in the third, so no
        // match is counted twice.
        const QString stats =
            u"SELECT SUM(c4 = '%1' AND c12 <> '1'), SUM(c5 = '%1' AND c12 <> '1'), SUM(c12 = '1') FROM mkt WHERE %2;\n"
            u"SELECT t.c2, SUM(m.c4 = '%1' AND m.c12 <> '1'), SUM(m.c5 = '%1' AND m.c12 <> '1'), SUM(m.c12 = '1') FROM "
            u"mkt m "
            u"JOIN tkt t ON t.c0 = m.c2 WHERE m.c4 = '%1' OR m.c5 = '%1' GROUP BY t.c2;\n"
            u"SELECT c11, COUNT(*) FROM mkt WHERE c4 = '%1' AND c12 <> '1' GROUP BY c11 ORDER BY 2 DESC;\n"
            u"SELECT CASE WHEN c4 = '%1' THEN c5 ELSE c4 END o, SUM(c4 = '%1' AND c12 <> '1'), SUM(c5 = '%1' AND c12 "
            u"<> '1'), "
            u"SUM(c12 = '1') FROM mkt WHERE %2 GROUP BY o ORDER BY COUNT(*) DESC;\n"_s.arg(busiest, side);
        // The name is put into the script as Shift-JIS bytes to match the stored text, and the
        // script is joined as a QByteArray: going through QString and toUtf8 would change those
        // bytes and LIKE would find nothing.
        const std::string find = codec::encodeLiteral(u"鈴木");
        const QByteArray like = QByteArray("SELECT c0, c3, c2 FROM skt WHERE c2 LIKE '%") + find.c_str()
                                + "%' OR c3 LIKE '%" + find.c_str() + "%' OR c4 LIKE '%" + find.c_str()
                                + "%' ORDER BY c3;\n";
        const std::vector<Question> questions{
            {"stats N (the busiest fighter)", {u"stats"_s, busiest}, stats.toUtf8()},
            {"h2h A B (the busiest and their rival)",
             {u"h2h"_s, busiest, rival},
             (one
              + u"(m.c4 = '%1' AND m.c5 = '%2') OR (m.c4 = '%2' AND m.c5 = '%1') ORDER BY m.c0;\n"_s.arg(busiest, rival))
                 .toUtf8()},
            {"fighter N (the busiest)", {u"fighter"_s, busiest}, (sqliteOneFighter(busiest.toInt()) + u'\n').toUtf8()},
            {"event T (one in the middle)",
             {u"event"_s, event},
             (one + u"m.c2 = '%1' ORDER BY m.c0;\n"_s.arg(event)).toUtf8()},
            {"match M (one in the middle)", {u"match"_s, match}, (one + u"m.c0 = %1;\n"_s.arg(match)).toUtf8()},
            {"fighters --find 鈴木 (sqlite3: LIKE)", {u"fighters"_s, u"--find"_s, u"鈴木"_s}, like},
        };
        // For each question the answer is checked first, untimed, then movrek-cli and sqlite3 are
        // each timed cold and then warm, so the warm runs find the pages the cold ones brought in.
        for (const Question &q : questions) {
            // A question sqlite3 answers with nothing would time nothing.
            if (sqliteOutput(sqlite, db, q.sql).isEmpty()) {
                std::fprintf(stderr, "movrek-bench-process: sqlite3 answers nothing to %s\n", q.sql.constData());
                std::exit(1);
            }
            Asked a{q.what, {}, {}, {}, {}};
            a.cold = median(o.runs, true, dir, cliJob(q.cli));
            a.warm = median(o.runs, false, dir, cliJob(q.cli));
            const auto sql = [&] { return child(sqlite, {u"-batch"_s, u"-separator"_s, u"\t"_s, db}, {}, q.sql); };
            a.sqlCold = median(o.runs, true, dir, sql);
            a.sqlWarm = median(o.runs, false, dir, sql);
            asked.push_back(a);
        }
        // The indexed database is not used again; the import below is timed on a file of its own.
        QFile::remove(db);
    }
    if (withSqlite) {
        const QString db = dir + u"/import.sqlite"_s;
        // Built once before the runs, so making the script is not part of sqlite3's time.
        const QByteArray script = sqliteImportScript(dir, true).toUtf8();
        const auto sqlImport = [&] {
            // Without this the second run would import into the tables of the first. The -bail
            // option makes sqlite3 stop at the first error and not carry on with a partial import.
            QFile::remove(db);
            return child(sqlite, {u"-batch"_s, u"-bail"_s, db}, {}, script);
        };
        sqlImportCold = median(o.runs, true, dir, sqlImport);
        sqlImportWarm = median(o.runs, false, dir, sqlImport);
        // A separate database for the join, loaded untimed, so that the figure covers only the
        // reading and joining of the rows. It is measured warm only.
        const QString joined = dir + u"/joined.sqlite"_s;
        child(sqlite, {u"-batch"_s, joined}, {}, sqliteLoadScript(dir).toUtf8());
        sqlMatchesWarm = median(std::min(o.runs, 3), false, dir, [&] {
            return child(sqlite, {u"-batch"_s, u"-separator"_s, u"\t"_s, joined, sqliteAllMatches()});
        });
    }

    // Rows with an indented label are the floor or the sqlite3 counterpart of the row above them.
    row("movrek-cli import", importCold, importWarm);
    row("  floor: read the text, write the records", importFloorCold, importFloorWarm);
    if (withSqlite)
        row("  sqlite3 .import of the same files", sqlImportCold, sqlImportWarm);
    row("movrek-cli export", exportCold, exportWarm);
    row("  floor: read the records, write 5 files", exportFloorCold, exportFloorWarm);
    if (all) {
        row("movrek-cli matches (to /dev/null)", matchesCold, matchesWarm);
        // The join has no cold figure, so its warm one fills both columns. The ratio further down
        // compares warm with warm.
        if (withSqlite)
            row("  sqlite3: the same rows by a join", sqlMatchesWarm, sqlMatchesWarm);
        row("movrek-cli ratings (the ranking, both systems)", ratingsCold, ratingsWarm);
        row("movrek-cli rating 0 (one fighter's history)", ratingCold, ratingWarm);
        row("movrek-cli ratings --evaluate", evaluateCold, evaluateWarm);
        row("movrek: start-up to the main window shown", startCold, startWarm);
        for (const Asked &a : asked) {
            row(a.what, a.cold, a.warm);
            row("  sqlite3 on its indexed database", a.sqlCold, a.sqlWarm);
        }
        row("movrek-cli export-sqlite", toSqliteCold, toSqliteWarm);
    }
    std::printf("\n");
    ratio("import / floor, cold", importCold.ms / importFloorCold.ms, 2.0, true);
    // The warm import is set against its floor only with --store; a full run judges the import
    // cold.
    if (!all)
        ratio("import / floor, warm", importWarm.ms / importFloorWarm.ms, 2.0, true);
    if (withSqlite)
        ratio("import / sqlite3 .import, cold", importCold.ms / sqlImportCold.ms, 0.1, true);
    ratio("export / floor, warm", exportWarm.ms / exportFloorWarm.ms, 2.0, true);
    if (all) {
        if (withSqlite)
            ratio("matches / sqlite3 join, warm", matchesWarm.ms / sqlMatchesWarm.ms, 0.05, true);
        // The ratios named in seconds divide by 1000 and not by another job: 450 ms give 0.450,
        // which meets the aim of 0.50.
        ratio("matches, warm, seconds", matchesWarm.ms / 1000, 0.5, true);
        ratio("start-up, cold, seconds", startCold.ms / 1000, 0.5, true);
        ratio("ratings, cold, seconds", ratingsCold.ms / 1000, 1.0, true);
        ratio("ratings --evaluate, cold, seconds", evaluateCold.ms / 1000, 30, true);
        // Empty without sqlite3, so no ratio is printed for the questions then. Otherwise each
        // gets three: its time against sqlite3 warm and cold, at most 1.0, and its peak memory, at
        // most 20 MB.
        for (const Asked &a : asked) {
            // The joined label is a temporary that lives until the call has returned, long enough
            // for ratio to print it.
            ratio((std::string(a.what) + " / sqlite3, warm").c_str(), a.warm.ms / a.sqlWarm.ms, 1.0, true);
            ratio((std::string(a.what) + " / sqlite3, cold").c_str(), a.cold.ms / a.sqlCold.ms, 1.0, true);
            ratio((std::string(a.what) + ", peak MB").c_str(), std::max(a.cold.rssKb, a.warm.rssKb) / 1024.0, 20, true);
        }
        if (withSqlite)
            ratio("export-sqlite / sqlite3 .import, warm", toSqliteWarm.ms / sqlImportWarm.ms, 0.2, true);
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    // Must exist before measure asks for the program's folder, from which the paths of movrek-cli
    // and movrek are made.
    QCoreApplication app(argc, argv);
    Options o;
    bool spread = false;
    const QStringList args = QCoreApplication::arguments();
    // An option that takes a value matches only if one follows, so a trailing --runs falls through
    // to the usage text. A value that is no number reads as 0 and is raised to 1 run.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == u"--preset" && i + 1 < args.size())
            o.presets = {args[++i].toStdString()};
        else if (a == u"--runs" && i + 1 < args.size())
            o.runs = std::max(1, args[++i].toInt());
        else if (a == u"--tmp" && i + 1 < args.size())
            o.parent = args[++i];
        else if (a == u"--spread")
            spread = true;
        else if (a == u"--store")
            o.storeOnly = true;
        else {
            std::fprintf(
                stderr,
                "usage: movrek-bench-process [--preset large|ceiling] [--runs N] [--tmp DIR] [--spread] [--store]\n");
            return 2;
        }
    }
    for (const std::string &p : o.presets) {
        // Checked here because measure takes the sizes out of the optional without looking.
        if (!gen::presetSizes(p)) {
            std::fprintf(stderr, "movrek-bench-process: no preset %s\n", p.c_str());
            return 2;
        }
        // The clustered database is always measured. --spread adds a second full pass on another
        // database in a folder of its own, after the first has been removed.
        measure(o, p, gen::Careers::Clustered);
        if (spread)
            measure(o, p, gen::Careers::Spread);
    }
    // Missed aims don't change the status; they are seen in the printed ratios alone.
    return 0;
}
