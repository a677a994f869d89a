// How long 変更履歴 takes on a change log of 100,000 lines (--lines N): the
// log read into its rows, a filter over them, and in the window (offscreen)
// the opening and a change of the filter until the grid has painted.
//   build/bench/movrek-bench-changelog [--lines N] [--runs R]
#include "core/store/changelog.h"
#include "core/views/changelogrows.h"
#include "ui/app/forms.h"
#include "ui/entry/changelogwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace movrek;
using namespace Qt::StringLiterals;

namespace {

// The whole job is timed, unlike with bench::best, where the function times itself. Anything a job
// does to prepare is therefore part of its figure.
double bestMs(int runs, const std::function<void()> &job)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        job();
        best = std::min(best, static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    // Line buffering shows each result as soon as it is printed, even when the output goes to a
    // file or a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int lines = 100000, runs = 5;
    const QStringList args = QApplication::arguments();
    // Stopping one short of the end means that args[i + 1] exists; an option given last without a
    // value is ignored.
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == u"--lines")
            lines = args[i + 1].toInt();
        if (args[i] == u"--runs")
            runs = args[i + 1].toInt();
    }
    QTemporaryDir dir;
    std::vector<ChangeLogEntry> log;
    // Written in Japan: +09:00.
    const QDateTime start(QDate(2024, 1, 1), QTime(9, 0), QTimeZone(9 * 3600));
    // Entries are ten minutes apart, 144 a day, so 100,000 lines cover about 694 days. June 2024
    // starts 152 days in and holds about 4,320 of them; with fewer than some 21,900 lines the
    // month filter would find nothing.
    for (int i = 0; i < lines; ++i) {
        const QDateTime t = start.addSecs(i * 600LL);
        const auto f = AllTextFiles[static_cast<std::size_t>(i % 4)];
        // Every third entry is a set with an old and a new line. The others are adds, whose old
        // line is empty.
        log.push_back({t, u"keeper"_s, i % 3 ? u"add"_s : u"set"_s, f, i,
                       i % 3 ? QString() : u"%1,0,40,1,13,22,0,0,15,0,0,反則,0,8,16,0,0,0,"_s.arg(i),
                       u"%1,0,40,1,13,22,0,0,15,0,0,腕ひしぎ逆十字固め,0,8,16,0,0,0,"_s.arg(i)});
    }
    appendChangeLog(dir.path(), log);
    std::printf("change log of %d lines, best of %d runs\n", lines, runs);

    ChangeLogRows rows;
    // The rows of the last read stay in place for the filters below.
    std::printf("read the log into rows      %8.1f ms\n",
                bestMs(runs, [&] { rows = ChangeLogRows::read(dir.path()); }));
    const struct {
        const char *name;
        ChangeLogFilter filter;
    } filters[] = {{"MKT.TXT  ", {TextFile::MKT, {}, {}}},
                   {"one month", {std::nullopt, QDate(2024, 6, 1), QDate(2024, 6, 30)}},
                   {"none     ", {}}};
    for (const auto &f : filters) {
        const double ms = bestMs(runs, [&] { rows.setFilter(f.filter); });
        std::printf("filter: %s           %8.2f ms (%d rows)\n", f.name, ms, rows.rows());
    }

    ui::Forms forms({dir.path(), dir.filePath(u"movrek.INI"_s), {}});
    // This one window is created, so the other places in the registry stay null. The registry owns
    // it and destroys it at the end of main, before the application goes.
    auto *w = forms.adopt(forms.fmChangeLog, new ui::TfmChangeLog(forms));
    // repaint() draws at once instead of queuing the work, so the painting falls inside the
    // measured time.
    const auto painted = [&] {
        w->sg01->viewport()->repaint();
        QApplication::processEvents();
    };
    std::printf("window: open (read, show)   %8.1f ms\n", bestMs(runs, [&] {
                    forms.openChangeLog();
                    painted();
                }));
    int file = 0;
    std::printf("window: change of the file  %8.2f ms\n", bestMs(runs, [&] {
                    // The index runs 1, 2, 3, 4, 0. It has to differ from the one before, because
                    // setting the current index again signals no change and would time nothing.
                    w->cbFile->setCurrentIndex(++file % 5);
                    painted();
                }));
    int day = 0;
    std::printf("window: change of a date    %8.2f ms\n", bestMs(runs, [&] {
                    // Each run moves on a day, from 2 March 2024, for the same reason.
                    w->edFrom->setDate(QDate(2024, 3, 1).addDays(++day));
                    painted();
                }));
    return 0;
}
