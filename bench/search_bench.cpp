// movrek-bench-search: finding on the ceiling database (1,000,000 matches,
// 65,535 fighters and events): the fighter search narrowed as a name is typed,
// the fighter search shown, the all-matches grid's filters, and the
// command-line tool's filtered views.

#include "bench/benchjobs.h"
#include "core/store/datastore.h"
#include "core/views/matchfilter.h"
#include "core/views/namelists.h"
#include "tools/generator.h"
#include "ui/app/forms.h"
#include "ui/app/mainwindow.h"
#include "ui/kit/fonts.h"
#include "ui/kit/messages.h"
#include "ui/search/batler.h"
#include "ui/search/zenkeng.h"

#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace movrek;
using namespace Qt::StringLiterals;
using movrek::bench::best;
using movrek::bench::msSince;
using movrek::bench::timeProcess;

namespace {

using Clock = std::chrono::steady_clock;

// What is typed, a character at a time: names of the generated database
// written as users write them (hiragana for katakana, half-width, Latin in
// any case).
const QStringList kTyped = {u"けびん・あんだーそん"_s, u"ｹﾋﾞﾝ"_s, u"kevin anderson"_s,
                            u"ＢＬＡＣＫ"_s,           u"雷神"_s, u"ぶりざーど"_s};

// Delivers text as an input method does when it commits, which works for kana and kanji that no
// single key produces. sendEvent() calls the receiver directly, so the event may live on the stack
// and the widget has taken the text on return.
void commit(QWidget *w, const QString &text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QCoreApplication::sendEvent(w, &e);
}

// The events that follow from emptying the field are handled here, so that they do not fall into
// the next timed keystroke.
void clear(QLineEdit *e)
{
    e->clear();
    QApplication::processEvents();
}

// Times in milliseconds and how many were measured. The worst one is printed beside the aim, the
// median for comparison.
struct Keystrokes {
    double worst = 0;
    double median = 0;
    int count = 0;
};

// Takes the list by value because it sorts it. The list must not be empty. With an even count the
// median is the upper of the two middle values: 1, 4, 9, 20 gives worst 20 and median 9, at index
// 2.
Keystrokes summary(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms.back(), ms[ms.size() / 2], static_cast<int>(ms.size())};
}

// The last argument spells the command out in readable form, such as "movrek-cli --data DIR
// matches".
double runCli(const QString &cli, const QStringList &args)
{
    return timeProcess(cli, args, {}, u"movrek-cli "_s + args.join(u' '));
}

void line(const char *what, double ms, const char *aim = "")
{
    std::printf("  %-66s %9.1f ms   %s\n", what, ms, aim);
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before QApplication is constructed, which is when Qt chooses its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installFontSubstitutions();
    ui::msg::setTestMode(true);
    const QString cli = QCoreApplication::applicationDirPath() + u"/../cli/movrek-cli"_s;
    const int runs = 3;

    // --data DIR: a ceiling database generated before (its text files); else
    // one is generated into a temporary folder.
    QTemporaryDir tmp(QDir::tempPath() + u"/movrek-bench-search-XXXXXX"_s);
    // The working folder is temporary in both cases, so a folder given with --data is only read
    // from.
    const QString data = tmp.path();
    const QStringList args = app.arguments();
    // Only the four text files are copied. The record files are made by the import below, just as
    // for a generated database.
    if (const qsizetype i = args.indexOf(u"--data"_s); i >= 0 && i + 1 < args.size()) {
        for (const char16_t *name : {u"RKT.TXT", u"SKT.TXT", u"TKT.TXT", u"MKT.TXT"})
            QFile::copy(args[i + 1] + u'/' + QString::fromUtf16(name), data + u'/' + QString::fromUtf16(name));
    } else {
        gen::writeDatabase(data, *gen::presetSizes("ceiling"), 1);
    }
    DataStore store(data);
    // Turns the text files into the record files that openAll() then opens, so the order is fixed.
    // An import that stops early ends the program with 1 before anything is measured.
    if (importAll(store, ImportMode::Startup).stoppedEarly())
        return 1;
    store.openAll();
    // One snapshot serves both the printed count and the fighter lists built further down.
    const RecordImage sk = store.SK().snapshot();
    std::printf("movrek-bench-search: %lld matches, %lld fighters, %lld events in %s\n\n",
                static_cast<long long>(store.MK().snapshot().count()), static_cast<long long>(sk.count()),
                static_cast<long long>(store.TK().snapshot().count()), qPrintable(data));

    // ---- the fighter search, in the core ----
    const QLocale locale = collationLocale();
    const double buildList = best(runs, [&] {
        const auto t0 = Clock::now();
        // Local to the run: its destruction comes after the clock was read and is not counted.
        const FighterList l = FighterList::build(sk, NameOrder::IndexName, locale);
        return msSince(t0);
    });
    // Built once more outside the clock, since the timed lists are gone with their runs. The
    // keystrokes below search this one.
    const FighterList list = FighterList::build(sk, NameOrder::IndexName, locale);
    std::vector<double> coreKeys;
    for (const QString &name : kTyped)
        for (qsizetype n = 1; n <= name.size(); ++n) {
            // Each prefix stands for one keystroke. In half-width katakana the voicing mark is a
            // character of its own, so ｹﾋﾞﾝ makes four searches: ｹ, ｹﾋ, ｹﾋﾞ and ｹﾋﾞﾝ.
            const QString typed = name.left(n);
            coreKeys.push_back(best(runs, [&] {
                const auto t0 = Clock::now();
                // The needle is made within the timed stretch, so folding the typed text counts as
                // part of the keystroke.
                const std::vector<int> found = list.entries(-1, FoldedNeedle(typed));
                return msSince(t0);
            }));
        }
    // Each value is already the best of three runs, so the worst is the slowest prefix and not the
    // slowest single run.
    const Keystrokes core = summary(coreKeys);

    // ---- the match filters, in the core ----
    const GridSource src = GridSource::of(store);
    // Holds every match and is filled once, outside the clock. The filters below only pick rows
    // out of it with only().
    const ZenkenGrid all = ZenkenGrid::fill(src);
    // A label and the function that sets its fields. It is applied to a new MatchFilter, so fields
    // a case does not name keep their defaults.
    struct Case {
        const char *what;
        std::function<void(MatchFilter &)> set;
    };
    const std::vector<Case> cases = {
        {"fighter: a name in hiragana", [](MatchFilter &f) { f.fighter = u"けびん"_s; }},
        {"event: part of the names", [](MatchFilter &f) { f.event = u"新春"_s; }},
        {"venue: katakana typed in hiragana", [](MatchFilter &f) { f.venue = u"ほーる"_s; }},
        {"technique: part of it", [](MatchFilter &f) { f.technique = u"逆十字"_s; }},
        {"date: ten years",
         [](MatchFilter &f) {
             f.from = Day{1970, 1, 1};
             f.to = Day{1979, 12, 31};
         }},
        {"kind and result: ranking, decided",
         [](MatchFilter &f) {
             f.kind = KindFilter::Ranking;
             f.result = ResultFilter::Decided;
         }},
        {"every field at once",
         [](MatchFilter &f) {
             f.fighter = u"ｹﾋﾞﾝ"_s;
             f.venue = u"ほーる"_s;
             f.technique = u"ko"_s;
             f.from = Day{1965, 1, 1};
             f.to = Day{1999, 12, 31};
             f.result = ResultFilter::Decided;
         }},
    };
    struct Timed {
        double cold = 0; // a new finder: the texts folded first
        double warm = 0;
        std::size_t kept = 0;
    };
    // Filled in the order of cases; the report at the end pairs the two lists by index.
    std::vector<Timed> filters;
    for (const Case &c : cases) {
        MatchFilter f;
        c.set(f);
        Timed t;
        t.cold = best(runs, [&] {
            const auto t0 = Clock::now();
            // Made anew in each run, so that no run profits from the folding an earlier one did.
            const MatchFinder finder(src);
            const ZenkenGrid g = all.only(finder.keep(f));
            return msSince(t0);
        });
        const MatchFinder finder(src);
        // Gives the count for the report and also serves as the untimed first pass: the texts this
        // filter needs have been folded by the time the warm runs start on the same finder.
        t.kept = finder.keep(f).size();
        t.warm = best(runs, [&] {
            const auto t0 = Clock::now();
            const ZenkenGrid g = all.only(finder.keep(f));
            return msSince(t0);
        });
        filters.push_back(t);
    }

    // ---- the windows ----
    ui::Forms forms({data, data + u"/movrek.INI"_s, {}});
    forms.createAll();
    forms.fmMain->show();
    QApplication::processEvents();
    ui::TfmBatler *batler = forms.fmBatler;
    // Shown the first time at once after start-up: the list begun at the
    // window's creation may still be in the making.
    const auto showBatler = [&] {
        // Goes through the button of the main window, so the time runs from the click until the
        // events that follow from it are handled.
        const auto t0 = Clock::now();
        forms.fmMain->bbBatler->click();
        QApplication::processEvents(); // painted
        return msSince(t0);
    };
    // Has to be the first click of the program, as the comment above explains; later shows find
    // the list already made.
    const double firstShow = showBatler();
    std::vector<double> laterShows;
    // The closing and its events come before showBatler() starts its clock, so only the showing is
    // counted.
    for (int i = 0; i < 5; ++i) {
        batler->close();
        QApplication::processEvents();
        laterShows.push_back(showBatler());
    }
    std::vector<double> windowKeys;
    for (const QString &name : kTyped) {
        clear(batler->edFind);
        // The characters pile up in the field, as the field is emptied only between names. Each
        // keystroke is therefore timed once, since a repetition would search for a different text.
        for (const QChar ch : name) {
            const auto t0 = Clock::now();
            commit(batler->edFind, QString(ch));
            QApplication::processEvents();
            windowKeys.push_back(msSince(t0));
        }
    }
    clear(batler->edFind);
    const Keystrokes window = summary(windowKeys);

    // The filter bar: a name typed into 選手 a character at a time; the
    // keystroke itself returns at once, the rows come when the pass is done.
    ui::TfmZenkenG *zenken = forms.fmZenkenG;
    const double zenkenFill = best(runs, [&] {
        // Hidden outside the clock, so that every run includes showing the window again.
        zenken->hide();
        QApplication::processEvents();
        const auto t0 = Clock::now();
        zenken->DataSet();
        QApplication::processEvents();
        return msSince(t0);
    });
    std::vector<double> barKeys;
    std::vector<double> barAnswers;
    for (const QString &name : {u"けびん"_s, u"ｹﾋﾞﾝ"_s, u"kevin"_s}) {
        clear(zenken->edBatler);
        // clear() handles events once but does not wait for filtering() to end. The pause gives a
        // pass set off by emptying the field time to finish before the first keystroke is timed.
        QThread::msleep(50);
        for (const QChar ch : name) {
            const auto t0 = Clock::now();
            commit(zenken->edBatler, QString(ch));
            // First of two readings from the same start: here the field has merely taken the
            // character. The reading after the loop includes this one, so 0.5 ms here and 80 ms
            // there mean the rows came 80 ms after the key.
            barKeys.push_back(msSince(t0));
            // Events have to be handled while waiting, so that the window can take over the result
            // of the pass. Waiting for each pass also keeps one keystroke's work out of the next
            // one's time.
            while (zenken->filtering())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            QApplication::processEvents();
            barAnswers.push_back(msSince(t0));
        }
    }
    clear(zenken->edBatler);
    const Keystrokes barKey = summary(barKeys);
    const Keystrokes barAnswer = summary(barAnswers);
    // The windows are gone before the command-line processes are timed.
    forms.destroyAll();

    // ---- the command-line tool ----
    const double cliAll = best(runs, [&] { return runCli(cli, {u"--data"_s, data, u"matches"_s}); });
    const double cliFighter = best(runs, [&] {
        return runCli(cli, {u"--data"_s, data, u"matches"_s, u"--fighter"_s, u"けびん"_s});
    });
    const double cliEvent = best(runs, [&] {
        return runCli(cli, {u"--data"_s, data, u"matches"_s, u"--event"_s, u"新春"_s, u"--technique"_s, u"逆十字"_s});
    });
    const double cliFighters = best(runs, [&] { return runCli(cli, {u"--data"_s, data, u"fighters"_s}); });
    const double cliFind = best(runs, [&] {
        return runCli(cli, {u"--data"_s, data, u"fighters"_s, u"--find"_s, u"けびん"_s});
    });

    // The sizes in this heading and the next are fixed text. The counts of the database in use
    // stand in the first line printed.
    std::printf("fighter search (65,535 fighters)\n");
    line("core: the sorted list built, every name folded", buildList);
    std::printf("  %-66s %9.2f ms   worst of %d keystrokes (aim < 30 ms); median %.2f ms\n",
                "core: a keystroke narrows the list", core.worst, core.count, core.median);
    std::printf("  %-66s %9.2f ms   worst of %d keystrokes (aim < 30 ms); median %.2f ms\n",
                "window: a keystroke until the list is painted", window.worst, window.count, window.median);
    line("window: shown the first time, at once after start-up", firstShow, "(aim < 100 ms)");
    // Worst of the five later shows; the first show has its own row and is not among them.
    line("window: shown again, worst of 5", *std::max_element(laterShows.begin(), laterShows.end()), "(aim < 20 ms)");
    std::printf("\nall-matches filters (1,000,000 matches)\n");
    // cases and filters have the same length and order, so one index fits both.
    for (std::size_t i = 0; i < cases.size(); ++i)
        std::printf("  %-40s %8zu kept  %7.1f ms first, %6.1f ms again   (aim < 300 ms)\n", cases[i].what,
                    filters[i].kept, filters[i].cold, filters[i].warm);
    line("window: DataSet until shown", zenkenFill);
    std::printf("  %-66s %9.2f ms   worst of %d (the pass runs on another thread)\n",
                "window: a keystroke in the filter bar returns", barKey.worst, barKey.count);
    std::printf("  %-66s %9.1f ms   worst of %d (aim < 300 ms); median %.1f ms\n",
                "window: a keystroke until its rows are shown", barAnswer.worst, barAnswer.count, barAnswer.median);
    std::printf("\nmovrek-cli, whole processes, output to /dev/null\n");
    line("matches", cliAll);
    line("matches --fighter (a name in hiragana)", cliFighter);
    line("matches --event --technique", cliEvent);
    line("fighters", cliFighters);
    line("fighters --find (a name in hiragana)", cliFind);
    return 0;
}
