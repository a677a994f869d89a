// movrek-bench-views: how fast the browsing windows fill on the ceiling
// database (1,000,000 matches, 65,535 fighters and events), against sqlite3
// doing the same joins over the same data, and how long the program takes to
// start and how much memory the all-matches grid costs.

#include "app/forms.h"
#include "app/mainwindow.h"
#include "kit/fonts.h"
#include "kit/messages.h"
#include "detail/batlerd.h"
#include "search/batlerg.h"
#include "views/details.h"
#include "views/resultgrids.h"
#include "search/zenkeng.h"
#include "store/datastore.h"
#include "generator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>

using namespace movrek;
using namespace Qt::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double best(int runs, const std::function<double()> &fn)
{
    double b = std::numeric_limits<double>::infinity();
    for (int i = 0; i < runs; ++i)
        b = std::min(b, fn());
    return b;
}

long rssKb()
{
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return 0;
}

// Wall time of a child process writing its output to /dev/null.
double runProcess(const QString &program, const QStringList &args, const QString &stdinText = {})
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    const auto t0 = Clock::now();
    p.start(program, args);
    p.waitForStarted(-1);
    if (!stdinText.isEmpty())
        p.write(stdinText.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(-1);
    const double ms = msSince(t0);
    if (p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        std::exit(1);
    }
    return ms;
}

// The katakana whose presence at the start of a full name shows the index name.
QString kanaList()
{
    static const char *codes[] = {"8341", "8343", "8345", "8347", "8349", "8394", "834A", "834C", "834E", "8350", "8352",
                                  "834B", "834D", "834F", "8351", "8353", "8354", "8356", "8358", "835A", "835C", "8355",
                                  "8357", "8359", "835B", "835D", "835E", "8360", "8363", "8365", "8367", "835F", "8361",
                                  "8364", "8366", "8368", "8369", "836A", "836B", "836C", "836D", "836E", "8371", "8374",
                                  "8377", "837A", "836F", "8372", "8375", "8378", "837B", "8370", "8373", "8376", "8379",
                                  "837C", "837D", "837E", "8380", "8381", "8382", "8384", "8386", "8388", "8389", "838A",
                                  "838B", "838C", "838D", "838F", "8393"};
    QStringList l;
    for (const char *c : codes)
        l << u"'"_s + QLatin1StringView(c) + u"'"_s;
    return l.join(u',');
}

QString listName(const QString &t)
{
    return u"CASE WHEN hex(substr(CAST(%1.c2 AS BLOB),1,2)) IN (%2) THEN %1.c3 ELSE %1.c2 END"_s.arg(t, kanaList());
}

const QString kFinish =
    u"CASE WHEN m.c6 = 0 THEN printf('%02d:%02d', m.c13, m.c14) ELSE printf('%dR %d:%d', m.c15, m.c16, m.c17) END"_s;

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installFontSubstitutions();
    ui::msg::setTestMode(true);
    const QString build = QCoreApplication::applicationDirPath() + u"/.."_s;
    const QString cli = build + u"/cli/movrek-cli"_s;
    const QString program = build + u"/app/movrek"_s;
    const int runs = 3;

    QTemporaryDir dir(QDir::tempPath() + u"/movrek-bench-views-XXXXXX"_s);
    const QString data = dir.path();
    const auto sizes = *gen::presetSizes("ceiling");
    gen::writeDatabase(data, sizes, 1);
    std::printf("movrek-bench-views: ceiling database (%lld matches, %lld fighters, %lld events) in %s\n\n",
                static_cast<long long>(sizes.matches), static_cast<long long>(sizes.fighters),
                static_cast<long long>(sizes.events), qPrintable(data));

    // sqlite3 with the same four tables, record numbers as the key, indexed on
    // both fighters (loaded once; only the queries are timed).
    const QString db = data + u"/bench.sqlite"_s;
    QString load = u"CREATE TABLE rkt(c0 INTEGER PRIMARY KEY,c1,c2);\n"
                   u"CREATE TABLE skt(c0 INTEGER PRIMARY KEY,c1,c2,c3,c4,c5,c6,c7,c8,c9,c10);\n"
                   u"CREATE TABLE tkt(c0 INTEGER PRIMARY KEY,c1,c2,c3,c4,c5,c6,c7);\n"
                   u"CREATE TABLE mkt(c0 INTEGER PRIMARY KEY,c1,c2,c3,c4,c5,c6,c7,c8,c9,c10,c11,c12,c13,c14,c15,c16,c17,c18);\n"
                   u".mode csv\n"_s;
    for (const char *t : {"rkt", "skt", "tkt", "mkt"})
        load += u".import %1/%2.TXT %3\n"_s.arg(data, QString::fromLatin1(t).toUpper(), QString::fromLatin1(t));
    load += u"CREATE INDEX ma ON mkt(c4);\nCREATE INDEX mb ON mkt(c5);\n"_s;
    runProcess(u"sqlite3"_s, {u"-batch"_s, db}, load);

    DataStore store(data);
    const ImportAllResult imported = importAll(store, ImportMode::Startup);
    store.openAll();
    if (imported.stoppedEarly())
        return 1;

    // The all-matches rows: event text on the first match of a run, marks,
    // both fighters by the name rule, end time, technique, hidden numbers.
    const QString allMatches =
        u"SELECT CASE WHEN m.c2 = LAG(m.c2) OVER (ORDER BY m.c0) THEN '' ELSE printf('%04d/%02d/%02d   %-10.10s', "
        u"t.c2, t.c3, t.c4, t.c7) END, CASE WHEN m.c12 = '1' THEN 'D' ELSE 'W' END, "_s
        + listName(u"a"_s) + u", CASE WHEN m.c12 = '1' THEN 'D' ELSE 'L' END, "_s + listName(u"b"_s) + u", "_s + kFinish
        + u", m.c11, m.c2, m.c0, m.c4, m.c5 FROM mkt m JOIN tkt t ON t.c0 = m.c2 JOIN skt a ON a.c0 = m.c4 "
          u"JOIN skt b ON b.c0 = m.c5 ORDER BY m.c0;"_s;
    const double sqlMatches = best(runs, [&] { return runProcess(u"sqlite3"_s, {u"-batch"_s, u"-separator"_s, u"\t"_s, db, allMatches}); });
    const double cliMatches = best(runs, [&] { return runProcess(cli, {u"--data"_s, data, u"matches"_s}); });
    const double cliMatchesSjis = best(runs, [&] { return runProcess(cli, {u"--sjis"_s, u"--data"_s, data, u"matches"_s}); });

    // The busiest fighter.
    std::vector<int> count(static_cast<std::size_t>(sizes.fighters));
    {
        const RecordImage mk = store.MK().snapshot();
        for (std::int64_t m = 0; m < mk.count(); ++m) {
            ++count[mk.u16(m, TMatchRec::At::BatlerA)];
            ++count[mk.u16(m, TMatchRec::At::BatlerB)];
        }
    }
    const int fighter = static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
    const QString oneFighter =
        u"SELECT printf('%04d/%02d/%02d   %-10.10s', t.c2, t.c3, t.c4, t.c7), CASE WHEN m.c12 = '1' THEN 'D' WHEN "
        u"m.c4 = %1 THEN 'W' ELSE 'L' END, "_s.arg(fighter)
        + listName(u"o"_s) + u", "_s + kFinish
        + u", m.c11, m.c2, m.c0, %1, o.c0 FROM mkt m JOIN tkt t ON t.c0 = m.c2 JOIN skt o ON o.c0 = CASE WHEN m.c4 = %1 "
          u"THEN m.c5 ELSE m.c4 END WHERE m.c4 = %1 OR m.c5 = %1 ORDER BY m.c0;"_s.arg(fighter);
    const double sqlFighter = best(runs, [&] { return runProcess(u"sqlite3"_s, {u"-batch"_s, u"-separator"_s, u"\t"_s, db, oneFighter}); });
    const double coreFighter = best(runs, [&] {
        const auto t0 = Clock::now();
        TSensekiRec s;
        const BatlerGrid g = BatlerGrid::fill(GridSource::of(store), fighter, s);
        const FighterDetail d = fighterDetail(store.SK().snapshot(), store.RK().snapshot(), fighter, s);
        for (int r = 0; r < g.rows(); ++r)
            for (int c = 0; c < BatlerGrid::Columns; ++c)
                (void)g.cell(r, c);
        (void)d;
        return msSince(t0);
    });

    // The windows, in this process: the all-matches grid filled and shown, and
    // a fighter's results grid with the detail.
    ui::Forms forms({data, data + u"/movrek.INI"_s, {}});
    forms.createAll();
    forms.fmMain->show();
    QApplication::processEvents();
    const long rssBefore = rssKb();
    const double zenken = best(runs, [&] {
        forms.fmZenkenG->hide();
        QApplication::processEvents();
        const auto t0 = Clock::now();
        forms.fmZenkenG->DataSet();
        QApplication::processEvents(); // the first paint of the rows on screen
        return msSince(t0);
    });
    const long rssAfter = rssKb();
    const double fighterWindows = best(runs, [&] {
        const auto t0 = Clock::now();
        TSensekiRec s;
        forms.fmBatlerG->DataSet(fighter, s);
        forms.fmBatlerD->DataSet(fighter, s);
        QApplication::processEvents();
        return msSince(t0);
    });
    forms.destroyAll();

    // Start-up of the program itself, to its main window on screen.
    QTemporaryDir runtime;
    QFile::copy(program, data + u"/movrek"_s);
    QFile::setPermissions(data + u"/movrek"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const double startup = best(runs, [&] {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
        env.insert(u"MOVREK_TEST_MODE"_s, u"1"_s);
        env.insert(u"MOVREK_REPORT_SHOWN"_s, u"1"_s);
        p.setProcessEnvironment(env);
        const auto t0 = Clock::now();
        p.start(data + u"/movrek"_s, {});
        QByteArray out;
        while (!out.contains("SHOWN") && p.waitForReadyRead(30000))
            out += p.readAllStandardOutput();
        const double ms = msSince(t0);
        p.kill();
        p.waitForFinished();
        return ms;
    });

    std::printf("  %-62s %9.1f ms\n", "sqlite3: the all-matches rows (join of event and both fighters)", sqlMatches);
    std::printf("  %-62s %9.1f ms   sqlite/cli %.2f (aim >= 3)\n", "movrek-cli matches (UTF-8)", cliMatches, sqlMatches / cliMatches);
    std::printf("  %-62s %9.1f ms   sqlite/cli %.2f (aim >= 3)\n", "movrek-cli --sjis matches", cliMatchesSjis, sqlMatches / cliMatchesSjis);
    std::printf("  %-62s %9.1f ms\n", "all-matches grid: DataSet until shown (aim < 300 ms)", zenken);
    std::printf("  %-62s %9.1f MB   (aim < 64 MB)\n", "all-matches grid: memory of a million rows", (rssAfter - rssBefore) / 1024.0);
    std::printf("  fighter %d with %d matches:\n", fighter, count[static_cast<std::size_t>(fighter)]);
    std::printf("  %-62s %9.1f ms\n", "sqlite3: one fighter's matches with opponents", sqlFighter);
    std::printf("  %-62s %9.1f ms   (aim < 50 ms)\n", "core: results grid rows and texts, detail", coreFighter);
    std::printf("  %-62s %9.1f ms   (aim < 50 ms)\n", "windows: results grid and detail filled and shown", fighterWindows);
    std::printf("  %-62s %9.1f ms   (aim < 2000 ms)\n", "start-up: the program to its main window shown", startup);
    return 0;
}
