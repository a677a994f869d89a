// movrek-bench-views: how fast the browsing windows fill on the ceiling
// database (1,000,000 matches, 65,535 fighters and events), against sqlite3
// doing the same joins over the same data, how long a double-click on a
// column's edge takes to fit the column of a million rows, and how long the
// program takes to start and how much memory the all-matches grid costs.

#include "bench/benchjobs.h"
#include "core/store/datastore.h"
#include "core/views/details.h"
#include "core/views/resultgrids.h"
#include "tools/generator.h"
#include "ui/app/forms.h"
#include "ui/app/mainwindow.h"
#include "ui/detail/batlerd.h"
#include "ui/kit/fonts.h"
#include "ui/kit/messages.h"
#include "ui/search/batlerg.h"
#include "ui/search/zenkeng.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using namespace movrek;
using namespace Qt::StringLiterals;
using movrek::bench::best;
using movrek::bench::msSince;
using movrek::bench::timeProcess;

namespace {

using Clock = std::chrono::steady_clock;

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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installFontSubstitutions();
    ui::msg::setTestMode(true);
    const QString build = QCoreApplication::applicationDirPath() + u"/.."_s;
    const QString cli = build + u"/cli/movrek-cli"_s;
    const QString program = build + u"/ui/movrek"_s;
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
    timeProcess(u"sqlite3"_s, {u"-batch"_s, db}, bench::sqliteLoadScript(data));

    DataStore store(data);
    const ImportAllResult imported = importAll(store, ImportMode::Startup);
    store.openAll();
    if (imported.stoppedEarly())
        return 1;

    // The all-matches rows: event text on the first match of a run, marks,
    // both fighters by the name rule, end time, technique, hidden numbers.
    const QString allMatches = bench::sqliteAllMatches();
    const double sqlMatches = best(runs, [&] {
        return timeProcess(u"sqlite3"_s, {u"-batch"_s, u"-separator"_s, u"\t"_s, db, allMatches});
    });
    const double cliMatches = best(runs, [&] { return timeProcess(cli, {u"--data"_s, data, u"matches"_s}); });
    const double cliMatchesSjis = best(runs, [&] {
        return timeProcess(cli, {u"--sjis"_s, u"--data"_s, data, u"matches"_s});
    });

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
    const QString oneFighter = bench::sqliteOneFighter(fighter);
    const double sqlFighter = best(runs, [&] {
        return timeProcess(u"sqlite3"_s, {u"-batch"_s, u"-separator"_s, u"\t"_s, db, oneFighter});
    });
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
    // a fighter's results grid with the detail. The windows' registry holds
    // the folder's lock while it lives, so it is gone before the program starts.
    long rssBefore = 0, rssAfter = 0;
    double zenken = 0, fighterWindows = 0, fitTop = 0, fitMiddle = 0;
    {
        ui::Forms forms({data, data + u"/movrek.INI"_s, {}});
        forms.createAll();
        forms.fmMain->show();
        QApplication::processEvents();
        rssBefore = rssKb();
        zenken = best(runs, [&] {
            forms.fmZenkenG->hide();
            QApplication::processEvents();
            const auto t0 = Clock::now();
            forms.fmZenkenG->DataSet();
            QApplication::processEvents(); // the first paint of the rows on screen
            return msSince(t0);
        });
        rssAfter = rssKb();
        // The fit of the event and 選手A columns (as a double-click on their
        // edges asks it), with the first rows on screen and halfway down.
        QTableView *grid = forms.fmZenkenG->sg01;
        const auto fit = [&] {
            const auto t0 = Clock::now();
            for (const int c : {0, 2})
                emit grid->horizontalHeader()->sectionHandleDoubleClicked(c);
            return msSince(t0);
        };
        fitTop = best(runs, fit);
        grid->scrollTo(grid->model()->index(grid->model()->rowCount() / 2, 0), QAbstractItemView::PositionAtTop);
        QApplication::processEvents();
        fitMiddle = best(runs, fit);
        fighterWindows = best(runs, [&] {
            const auto t0 = Clock::now();
            TSensekiRec s;
            forms.fmBatlerG->DataSet(fighter, s);
            forms.fmBatlerD->DataSet(fighter, s);
            QApplication::processEvents();
            return msSince(t0);
        });
        forms.destroyAll();
    }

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
    std::printf("  %-62s %9.1f ms   sqlite/cli %.2f (aim >= 3)\n", "movrek-cli matches (UTF-8)", cliMatches,
                sqlMatches / cliMatches);
    std::printf("  %-62s %9.1f ms   sqlite/cli %.2f (aim >= 3)\n", "movrek-cli --sjis matches", cliMatchesSjis,
                sqlMatches / cliMatchesSjis);
    std::printf("  %-62s %9.1f ms\n", "all-matches grid: DataSet until shown (aim < 300 ms)", zenken);
    std::printf("  %-62s %9.1f MB   (aim < 64 MB)\n", "all-matches grid: memory of a million rows",
                (rssAfter - rssBefore) / 1024.0);
    std::printf("  %-62s %9.1f ms   (aim < 50 ms)\n", "all-matches grid: two columns fitted, rows at the top", fitTop);
    std::printf("  %-62s %9.1f ms   (aim < 50 ms)\n", "all-matches grid: two columns fitted, rows halfway down",
                fitMiddle);
    std::printf("  fighter %d with %d matches:\n", fighter, count[static_cast<std::size_t>(fighter)]);
    std::printf("  %-62s %9.1f ms\n", "sqlite3: one fighter's matches with opponents", sqlFighter);
    std::printf("  %-62s %9.1f ms   (aim < 50 ms)\n", "core: results grid rows and texts, detail", coreFighter);
    std::printf("  %-62s %9.1f ms   (aim < 50 ms)\n", "windows: results grid and detail filled and shown",
                fighterWindows);
    std::printf("  %-62s %9.1f ms   (aim < 2000 ms)\n", "start-up: the program to its main window shown", startup);
    return 0;
}
