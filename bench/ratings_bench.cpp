// movrek-bench-ratings: the ratings on the ceiling database (1,000,000
// matches, 65,535 fighters): each fighter's days and games, the
// whole-history rating to convergence, Elo, a ranking on another date once
// they are computed, a fighter's curve, the evaluation; the windows that show
// them (offscreen); and, on a database of the same size generated from hidden
// strengths (movrek-gendb --skill), how well each system predicts and ranks
// against the truth.

#include "bench/benchjobs.h"
#include "core/base/parallel.h"
#include "core/ratings/evaluate.h"
#include "core/ratings/keeper.h"
#include "core/ratings/ratings.h"
#include "core/store/datastore.h"
#include "tools/generator.h"
#include "ui/analysis/analysis.h"
#include "ui/analysis/ratingchart.h"
#include "ui/app/forms.h"
#include "ui/app/mainwindow.h"
#include "ui/kit/fonts.h"
#include "ui/kit/messages.h"
#include "ui/ratings/ratingswindow.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace movrek;
using namespace Qt::StringLiterals;
using movrek::bench::best;
using movrek::bench::msSince;

namespace {

using Clock = std::chrono::steady_clock;

// The label column is 62 wide and the time has one decimal. An empty aim marks a figure that is
// reported without a target.
void line(const char *what, double ms, const char *aim = "")
{
    std::printf("  %-62s %9.1f ms   %s\n", what, ms, aim);
}

// A database written and imported as movrek-cli import does it.
void makeDatabase(const QString &cli, const QString &dir, std::optional<gen::Skill> skill)
{
    // The name is a literal, so the optional is dereferenced without a test. The fixed 1 is the
    // seed: both databases of this program are asked for with the same sizes, seed and careers,
    // and differ only in folder and skill.
    gen::writeDatabase(dir, *gen::presetSizes("ceiling"), 1, gen::Careers::Clustered, skill);
    // Run for its effect, the returned time being dropped. speed() and truth() only call openAll()
    // on the folder and import nothing themselves, so the record files have to be there when this
    // returns.
    bench::timeProcess(cli, {u"--data"_s, dir, u"import"_s});
}

// The fighter with the most counting matches.
int busiest(const MatchHistory &h)
{
    // Starts from fighter 0 with no matches. The comparison below is strict, so the lowest index
    // wins a tie, and 0 comes back when nobody has a counting match.
    int most = 0;
    std::uint32_t n = 0;
    for (std::size_t f = 0; f < h.fighters(); ++f) {
        // A fighter without days has an empty slot range, and endSlot(f) - 1 would then point
        // before it.
        if (h.firstSlot(f) == h.endSlot(f))
            continue;
        // The count up to the last slot is the fighter's total. With slots 10 to 12 endSlot is 13,
        // and the question is asked at 12.
        if (const std::uint32_t m = h.matchesUpTo(h.endSlot(f) - 1); m > n) {
            n = m;
            most = static_cast<int>(f);
        }
    }
    return most;
}

// Measures in three stages: the core on one open store, the windows on the same folder, then whole
// movrek-cli processes. The results of the first measurements feed the later ones: h goes into
// both ratings and the evaluation, r into the ranking and the curve. The order of the blocks
// therefore matters.
void speed(const QString &cli, const QString &data, int runs)
{
    DataStore store(data);
    store.openAll();
    const GridSource src = GridSource::of(store);
    std::printf("ceiling database in %s, %zu worker threads\n", qPrintable(data), workerCount());

    // Filled inside the timed function but needed long after it, hence the optional declared out
    // here. After best() it holds the history of the last run.
    std::optional<MatchHistory> h;
    const double history = best(runs, [&] {
        const auto t0 = Clock::now();
        h = MatchHistory::build(src);
        return msSince(t0);
    });
    WholeHistory w;
    const double whole = best(runs, [&] {
        const auto t0 = Clock::now();
        w = wholeHistory(*h, DefaultW2);
        return msSince(t0);
    });
    const double elo = best(runs, [&] {
        const auto t0 = Clock::now();
        // The clock is read for the return value before e is destroyed, so freeing the ratings is
        // not counted.
        const EloRatings e = eloRatings(*h, DefaultK);
        return msSince(t0);
    });
    // Shared because both RatingRanking::of() and FighterRatings::of() take the computed ratings
    // by this pointer, so no run below computes them again.
    std::shared_ptr<const Ratings> r;
    const double all = best(runs, [&] {
        const auto t0 = Clock::now();
        // Starts from src and not from *h, so this figure includes the way from the records to the
        // history, which the two single ratings above leave out.
        r = std::make_shared<const Ratings>(Ratings::compute(src));
        return msSince(t0);
    });
    // Another date, once the ratings are computed: a year before the last day, every fighter.
    RankingQuery q;
    q.day = h->latestDay() - 365;
    q.minMatches = 0;
    q.activeYears = 0;
    std::size_t rows = 0;
    const double ranking = best(runs, [&] {
        const auto t0 = Clock::now();
        rows = static_cast<std::size_t>(RatingRanking::of(r, q).rows());
        // Moves on one day per run, so that no run repeats an earlier query: five runs ask for
        // 365, 366, 367, 368 and 369 days before the latest day.
        q.day -= 1;
        return msSince(t0);
    });
    const int fighter = busiest(*h);
    std::size_t points = 0;
    const double curve = best(runs, [&] {
        const auto t0 = Clock::now();
        const FighterRatings f = FighterRatings::of(r, fighter);
        // Asking for the points and the text within the timed stretch makes both part of the
        // figure.
        points = f.points().size() + f.bestText().size();
        return msSince(t0);
    });
    Evaluation ev;
    // Three runs at the most, whatever --runs says: 5 becomes 3, while 2 stays 2.
    const double evaluation = best(std::min(runs, 3), [&] {
        const auto t0 = Clock::now();
        ev = evaluate(*h, {});
        return msSince(t0);
    });
    // A fighter's slots are consecutive, one for each day, so the difference of the two ends is
    // the number of days: slots 40 up to 52 make 12.
    std::printf("  %zu counting matches, %zu fighter-days; the busiest fighter %d has %u days\n", h->matches().size(),
                h->slotCount(), fighter,
                h->endSlot(static_cast<std::size_t>(fighter)) - h->firstSlot(static_cast<std::size_t>(fighter)));
    // The 200 is plain text, here and again in truth(), and is not read from the rating.
    std::printf("  whole-history rating: %d sweeps, %s\n", w.sweeps, w.converged ? "converged" : "stopped at 200");
    line("core: each fighter's days and games (MatchHistory)", history);
    line("core: whole-history rating to convergence", whole);
    line("core: Elo", elo, "(aim < 50 ms)");
    line("core: both, from the record files (Ratings::compute)", all, "(aim < 1000 ms)");
    line("core: a ranking on another date, every fighter", ranking, "(aim < 20 ms)");
    std::printf("    (%zu rows)\n", rows);
    line("core: a fighter's curve and its texts", curve, "(aim < 50 ms)");
    line("core: the evaluation and its grid of 11 w2 and 11 K", evaluation, "(aim < 30000 ms)");

    // The windows, offscreen, the ratings computed once first.
    ui::Forms forms({data, data + u"/movrek.INI"_s, {}});
    // The windows have to exist before fmMain, fmRatings and fmAnalysis are used below.
    forms.createAll();
    forms.fmMain->show();
    // Started before the window opens, so the figure covers the opening, the computation and the
    // rows. The loop keeps handling events while computing() holds, which lets the window live as
    // it would in the program.
    const auto t0 = Clock::now();
    forms.openRatings();
    while (forms.fmRatings->computing())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    // One more pass, so that events still waiting when computing() turned false are handled before
    // the clock is read.
    QApplication::processEvents();
    const double first = msSince(t0);
    const double again = best(runs, [&] {
        // Hiding the window and handling what follows from it come before t1, so only the
        // reopening is timed.
        forms.fmRatings->hide();
        QApplication::processEvents();
        const auto t1 = Clock::now();
        forms.openRatings();
        QApplication::processEvents();
        return msSince(t1);
    });
    // Counts years, not days: the runs type 2000-06-01, 2001-06-01 and so on. The text has to
    // differ each time, because a QLineEdit given the text it already holds reports no change.
    int day = 0;
    const double date = best(runs, [&] {
        const auto t1 = Clock::now();
        forms.fmRatings->edDate->setText(u"%1-06-01"_s.arg(2000 + day++));
        QApplication::processEvents();
        return msSince(t1);
    });
    const double analysis = best(runs, [&] {
        forms.fmAnalysis->hide();
        QApplication::processEvents();
        const auto t1 = Clock::now();
        forms.openAnalysis(fighter);
        // The chart sits on a tab page, its parent widget. Bringing that page to the front is part
        // of the timed stretch, so that the chart is what gets painted.
        forms.fmAnalysis->pcAnalysis->setCurrentWidget(forms.fmAnalysis->chRating->parentWidget());
        QApplication::processEvents();
        return msSince(t1);
    });
    // The windows go before the child processes below are timed.
    forms.destroyAll();
    line("window: 格付け opened, the ratings computed meanwhile, rows shown", first);
    line("window: 格付け opened again, the ratings kept", again);
    line("window: 格付け on another date", date, "(aim < 20 ms)");
    line("window: 選手分析 with 格付け推移 shown, the ratings kept", analysis, "(aim < 50 ms)");

    // On two cores.
    const QString taskset = QStandardPaths::findExecutable(u"taskset"_s);
    // Without taskset the two-core rows are left out and nothing is printed in their place.
    if (!taskset.isEmpty()) {
        const double two = best(runs, [&] {
            return bench::timeProcess(taskset, {u"-c"_s, u"0,1"_s, cli, u"--data"_s, data, u"ratings"_s});
        });
        // A single run regardless of --runs, unlike the row before it.
        const double twoEval = best(1, [&] {
            return bench::timeProcess(taskset,
                                      {u"-c"_s, u"0,1"_s, cli, u"--data"_s, data, u"ratings"_s, u"--evaluate"_s});
        });
        line("two cores (taskset -c 0,1): movrek-cli ratings, whole process", two, "(aim < 3000 ms)");
        line("two cores: movrek-cli ratings --evaluate, whole process", twoEval, "(aim < 30000 ms)");
    }
    std::printf("\n");
}

// Compares the ratings with the strengths the generator drew, read from truth.csv in the database
// folder. main() therefore calls this on the database made with a skill, not on the plain one.
void truth(const QString &data)
{
    DataStore store(data);
    store.openAll();
    const Ratings r = Ratings::compute(GridSource::of(store));
    const gen::TruthComparison c = gen::compareWithTruth(r, gen::readTruth(data + u"/truth.csv"_s));
    const Evaluation e = evaluate(r.history(), {});
    // The w2 of 14 is written out here and has to agree with the gen::Skill{14} that main()
    // passes.
    std::printf("generated from hidden strengths (movrek-gendb --preset ceiling --skill, w2 14)\n");
    std::printf("  %-34s %9s %9s %9s\n", "predicting each match", "log-loss", "Brier", "accuracy");
    // The list only compiles when its three pairs have one type, so the three scores in Evaluation
    // must share theirs. Pointers keep them from being copied.
    for (const auto &[name, s] : {std::pair{"whole-history rating (w2 14)", &e.wholeHistory},
                                  std::pair{"Elo (K 32)", &e.elo}, std::pair{"always 0.5", &e.even}})
        std::printf("  %-34s %9.4f %9.4f %9.4f\n", name, s->logLoss(), s->brier(), s->accuracy());
    std::printf("  %-34s %9.4f   (the true strengths themselves)\n", "truth", c.truthLogLoss);
    std::printf("  the grid's best: w2 %g, K %g\n", e.bestW2, e.bestK);
    std::printf("  Spearman with the true strengths on each one's last day, %lld fighters with >= 10 matches:\n",
                static_cast<long long>(c.fighters));
    std::printf("    whole-history rating %.4f, Elo %.4f\n", c.spearmanWholeHistory, c.spearmanElo);
    std::printf("  whole-history rating: %d sweeps, %s\n\n", r.wholeHistory().sweeps,
                r.wholeHistory().converged ? "converged" : "stopped at 200");
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installFontSubstitutions();
    ui::msg::setTestMode(true);
    int runs = 5;
    QString parent = QDir::tempPath();
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        // An option that lacks its value fails the i + 1 test and ends in the usage message with
        // code 2. A value that is no number becomes 0 in toInt() and is raised to 1 run.
        if (args[i] == u"--runs" && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == u"--tmp" && i + 1 < args.size())
            parent = args[++i];
        else {
            std::fprintf(stderr, "usage: movrek-bench-ratings [--runs N] [--tmp DIR]\n");
            return 2;
        }
    }
    // Found relative to this program, so both have to stay in their places in the build folder.
    const QString cli = QCoreApplication::applicationDirPath() + u"/../cli/movrek-cli"_s;
    // Lives until main() returns, so the folder is still on the disk while the second database is
    // made. The file system under --tmp needs room for both.
    QTemporaryDir plain(parent + u"/movrek-bench-ratings-XXXXXX"_s);
    makeDatabase(cli, plain.path(), std::nullopt);
    speed(cli, plain.path(), runs);
    QTemporaryDir skill(parent + u"/movrek-bench-ratings-skill-XXXXXX"_s);
    makeDatabase(cli, skill.path(), gen::Skill{14});
    truth(skill.path());
    return 0;
}
