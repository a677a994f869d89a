// movrek-bench-analysis: beyond the record on the ceiling database (1,000,000
// matches, 65,535 fighters and events): the analysis of the fighter with the
// most matches and the organisation's records, in the core, in their windows
// (filled, shown and painted, offscreen) and as whole movrek-cli processes.

#include "bench/benchjobs.h"
#include "core/store/datastore.h"
#include "core/views/analysis.h"
#include "tools/generator.h"
#include "ui/analysis/analysis.h"
#include "ui/analysis/records.h"
#include "ui/app/forms.h"
#include "ui/app/mainwindow.h"
#include "ui/kit/fonts.h"
#include "ui/kit/messages.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace movrek;
using namespace Qt::StringLiterals;
using movrek::bench::best;
using movrek::bench::msSince;
using movrek::bench::timeProcess;

namespace {

using Clock = std::chrono::steady_clock;

// Every table of an analysis, as the window and the tool form them.
std::size_t everyTable(const FighterAnalysis &a)
{
    // The technique table is formed twice, once for wins and once for losses, which makes six
    // tables in all. Adding up their sizes gives a result that depends on each one, so no table
    // can be skipped as unused work while the clock runs.
    return a.splitTable().cells.size() + a.summaryTable().cells.size() + a.yearTable().cells.size()
           + a.techniqueTable(Outcome::Win).cells.size() + a.techniqueTable(Outcome::Loss).cells.size()
           + a.opponentTable().cells.size();
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this must be set before
    // the next line. Set later, the benchmark would need a real display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installFontSubstitutions();
    ui::msg::setTestMode(true);
    // Found from the executable's own folder, so the benchmark can be started from any directory,
    // as long as the two programs keep their places in the build tree.
    const QString cli = QCoreApplication::applicationDirPath() + u"/../cli/movrek-cli"_s;
    const int runs = 5;

    QTemporaryDir dir(QDir::tempPath() + u"/movrek-bench-analysis-XXXXXX"_s);
    const QString data = dir.path();
    const auto sizes = *gen::presetSizes("ceiling");
    // The last argument is the seed. It is fixed at 1 here, so that figures from different runs
    // are about the same matches.
    gen::writeDatabase(data, sizes, 1);
    std::printf("movrek-bench-analysis: ceiling database (%lld matches, %lld fighters) in %s\n\n",
                static_cast<long long>(sizes.matches), static_cast<long long>(sizes.fighters), qPrintable(data));

    // Imported as movrek-cli import does it, so that its views read the files.
    timeProcess(cli, {u"--data"_s, data, u"import"_s});
    // timeProcess returns after the import process has ended, so the record files are complete
    // before they are opened here.
    DataStore store(data);
    store.openAll();
    const GridSource src = GridSource::of(store);

    // The fighter with the most matches.
    std::vector<int> count(static_cast<std::size_t>(sizes.fighters));
    // A match counts for both of its fighters: one between 3 and 7 adds one to count[3] and one to
    // count[7]. The record number is the index itself, so it must stay below sizes.fighters.
    for (std::int64_t m = 0; m < src.mk.count(); ++m) {
        ++count[src.mk.u16(m, TMatchRec::At::BatlerA)];
        ++count[src.mk.u16(m, TMatchRec::At::BatlerB)];
    }
    // max_element gives the first of equal maxima, so on a tie the lowest fighter number is taken.
    // The distance from begin() is that number.
    const int fighter = static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());

    std::size_t rows = 0;
    // The time is worked out before the analysis object is destroyed, so forming the tables is
    // counted and freeing the analysis is not.
    const double coreAnalysis = best(runs, [&] {
        const auto t0 = Clock::now();
        const FighterAnalysis a = analyseFighter(src, fighter);
        rows = everyTable(a);
        return msSince(t0);
    });
    // The records are computed once per run and all tables are read from that result, so the
    // figure is one pass plus the text of the tables.
    const double coreRecords = best(runs, [&] {
        const auto t0 = Clock::now();
        const Records r = Records::compute(src);
        for (const RecordTable t : AllRecordTables)
            rows += r.textTable(t, DefaultRecordTop, DefaultMinDecided).cells.size();
        return msSince(t0);
    });

    // The windows, in this process.
    ui::Forms forms({data, data + u"/movrek.INI"_s, {}});
    // Needs the QApplication from above. The settings file lies in the temporary folder, so the
    // window places written on destruction don't touch a user's own settings.
    forms.createAll();
    forms.fmMain->show();
    QApplication::processEvents();
    // The window is hidden and the pending events are handled before the clock starts. Each run
    // therefore times a real opening, not a refresh of a window already on screen.
    const double analysisWindow = best(runs, [&] {
        forms.fmAnalysis->hide();
        QApplication::processEvents();
        const auto t0 = Clock::now();
        forms.openAnalysis(fighter);
        QApplication::processEvents(); // the first paint on screen
        return msSince(t0);
    });
    const double recordsWindow = best(runs, [&] {
        forms.fmRecords->hide();
        QApplication::processEvents();
        const auto t0 = Clock::now();
        forms.openRecords();
        QApplication::processEvents();
        return msSince(t0);
    });
    // The windows go while the application, the store and the temporary folder still exist, and
    // before the processes below are timed. The destructor of forms calls destroyAll again, which
    // then finds an empty list and does nothing.
    forms.destroyAll();

    const QString n = QString::number(fighter);
    // These times include starting the program and opening its files, unlike the core figures.
    // timeProcess ends the benchmark when a child fails, so a crash can't pass for a fast run.
    const double cliStats = best(runs, [&] { return timeProcess(cli, {u"--data"_s, data, u"stats"_s, n}); });
    const double cliRecords = best(runs, [&] { return timeProcess(cli, {u"--data"_s, data, u"records"_s}); });
    const double cliFighter = best(runs, [&] { return timeProcess(cli, {u"--data"_s, data, u"fighter"_s, n}); });

    std::printf("  fighter %d with %d matches (%zu rows formed)\n", fighter, count[static_cast<std::size_t>(fighter)],
                rows);
    // The aims are printed text and are not compared with the figures: the exit status is 0 even
    // when one is missed.
    std::printf("  %-58s %9.1f ms   (aim < 50 ms)\n", "core: the analysis and its six tables", coreAnalysis);
    std::printf("  %-58s %9.1f ms   (aim < 50 ms)\n", "window: 選手分析 DataSet until shown and painted",
                analysisWindow);
    std::printf("  %-58s %9.1f ms   (aim < 1000 ms)\n", "core: the records, one pass, and their seven tables",
                coreRecords);
    std::printf("  %-58s %9.1f ms   (aim < 1000 ms)\n", "window: 歴代記録 DataSet until shown and painted",
                recordsWindow);
    std::printf("  %-58s %9.1f ms\n", "movrek-cli stats N (whole process)", cliStats);
    std::printf("  %-58s %9.1f ms\n", "movrek-cli records (whole process)", cliRecords);
    std::printf("  %-58s %9.1f ms\n", "movrek-cli fighter N (whole process, for comparison)", cliFighter);
    return 0;
}
