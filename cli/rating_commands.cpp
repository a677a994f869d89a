// Ratings from every match, as tab-separated text: the ranking on a date
// (ratings), one fighter's rating after each match (rating), and how well the
// two systems predict (ratings --evaluate).

#include "cli/cli.h"

#include "core/ratings/days.h"
#include "core/ratings/evaluate.h"
#include "core/ratings/ratings.h"
#include "core/views/matchfilter.h"

#include <cmath>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace movrek::cli {

namespace {

// --system, --w2 and --k; false, with what is wrong written, for a value
// that is none of them.
bool ratingOptions(Context &c, RatingSystem &system, RatingParams &params)
{
    // The system is settled before the numbers, so with several wrong options only the first one
    // met is reported.
    if (!choice(c, u"system"_s, {{u"whr", RatingSystem::WholeHistory}, {u"elo", RatingSystem::Elo}}, system))
        return false;
    // Each pointer leads to the field of params that its option sets, and the last text is the
    // wording of the message. An option not given leaves the default in params.
    for (const auto &[name, target, least] :
         {std::tuple{u"w2"_s, &params.w2, u"0 より大きい数"_s}, std::tuple{u"k"_s, &params.k, u"0 以上の数"_s}}) {
        if (!c.has(name))
            continue;
        bool ok = false;
        const double v = c.value(name).toDouble(&ok);
        if (!ok || !std::isfinite(v) || v < 0 || (v == 0 && name == u"w2")) {
            c.err.line(u"--"_s + name + u" は "_s + least + u"です: "_s + c.value(name));
            return false;
        }
        *target = v;
    }
    return true;
}

// A count option of 0 or more into out; false, with what is wrong written.
bool countOption(Context &c, const QString &name, int &out)
{
    // Without the option, out keeps what the caller put there, which is how the default for --top
    // survives.
    if (!c.has(name))
        return true;
    bool ok = false;
    // out is overwritten even when the text is no number, so a caller must not use it after false.
    out = c.value(name).toInt(&ok);
    if (!ok || out < 0) {
        c.err.line(u"--"_s + name + u" は 0 以上の数です: "_s + c.value(name));
        return false;
    }
    return true;
}

// Digits are the same bytes in UTF-8 and Shift-JIS, so raw() can take them in either output form.
Output &number(Output &o, std::int64_t v)
{
    return o.raw(std::to_string(v));
}

// Four places after the point whatever the size: 0.25 gives 0.2500.
Output &decimals(Output &o, double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return o.raw(buf);
}

// Up to six significant digits without trailing zeros, for the parameter values: 0.5 stays 0.5 and
// 300 stays 300.
Output &value(Output &o, double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return o.raw(buf);
}

// The ratings of the data folder, or nothing with the reason written.
template <class F>
int ratingsView(Context &c, const RatingParams &params, RatingSystem system, F &&body)
{
    DataStore store(c.dataFolder);
    return view(c, store, [&] {
        const auto r = std::make_shared<const Ratings>(Ratings::compute(GridSource::of(store), params));
        // Stopping early is no failure: the notice goes to standard error and body still gets the
        // ratings, so the table on standard output keeps its form. With --system elo nothing is
        // said, as the table then shows no whole-history figures.
        if (system == RatingSystem::WholeHistory && !r->wholeHistory().converged)
            c.err.line(u"全履歴レーティングは %1 回の繰り返しで止めました（まだ %2 点より大きく動く格付けがあります）"_s
                           .arg(MostSweeps)
                           .arg(SweepTolerance));
        body(r);
    });
}

int evaluateCommand(Context &c, const RatingParams &params)
{
    // These options shape the ranking table, which is not written here, so they are refused rather
    // than silently ignored.
    for (const QString &other : {u"system"_s, u"date"_s, u"top"_s, u"min-matches"_s, u"active-years"_s}) {
        if (c.has(other)) {
            c.err.line(u"--evaluate と一緒に使えるのは --w2 と --k だけです: --"_s + other);
            return Failed;
        }
    }
    DataStore store(c.dataFolder);
    return view(c, store, [&] {
        const MatchHistory h = MatchHistory::build(GridSource::of(store));
        const Evaluation e = evaluate(h, params);
        Output &o = c.out;
        // Each row has five fields: name, matches, log loss, Brier score and accuracy. The name
        // and its tab are written while the arguments of number() are evaluated, so they come out
        // before the figure.
        for (const auto &[name, score] :
             {std::pair{u"whr"_s, &e.wholeHistory}, std::pair{u"elo"_s, &e.elo}, std::pair{u"baseline"_s, &e.even}}) {
            number(o.text(name).tab(), score->matches).tab();
            decimals(o, score->logLoss()).tab();
            decimals(o, score->brier()).tab();
            decimals(o, score->accuracy()).endl();
        }
        // One table per parameter with the log loss at each value tried. The leading endl() leaves
        // a blank line that parts the table from what stands above it.
        for (const auto &[name, grid] : {std::pair{u"w2"_s, &e.w2}, std::pair{u"k"_s, &e.k}}) {
            o.endl().text(name).text(u"\tlog-loss"_s).endl();
            for (const Evaluation::Point &p : *grid)
                decimals(value(o, p.value).tab(), p.logLoss).endl();
        }
        value(o.endl().text(u"best-w2"_s).tab(), e.bestW2).endl();
        value(o.text(u"best-k"_s).tab(), e.bestK).endl();
    });
}

} // namespace

int ratingsCommand(Context &c)
{
    RatingSystem system = RatingSystem::WholeHistory;
    RatingParams params;
    // Checked ahead of --evaluate, because both paths use params.
    if (!ratingOptions(c, system, params))
        return Failed;
    if (c.has(u"evaluate"_s))
        return evaluateCommand(c, params);
    RankingQuery q;
    q.system = system;
    q.top = DefaultRatingTop;
    if (!countOption(c, u"top"_s, q.top) || !countOption(c, u"min-matches"_s, q.minMatches)
        || !countOption(c, u"active-years"_s, q.activeYears))
        return Failed;
    // countOption() refuses negative numbers, so a user reaches -1 only by typing --top 0; --top
    // -1 ends with the message.
    if (q.top == 0)
        q.top = -1;
    // The date is parsed before the ratings are computed, so that a mistyped one fails at once and
    // not after the whole computation.
    std::optional<std::int32_t> day;
    if (c.has(u"date"_s)) {
        const std::optional<Day> d = parseDay(c.value(u"date"_s));
        if (!d) {
            c.err.line(u"--date は YYYY-MM-DD の日付です: "_s + c.value(u"date"_s));
            return Failed;
        }
        day = dayNumber(d->year, d->month, d->day);
    }
    return ratingsView(c, params, system, [&](const std::shared_ptr<const Ratings> &r) {
        // The default day is known only when the matches have been read, so the query is completed
        // here, inside the callback.
        q.day = day ? *day : r->history().latestDay();
        const RatingRanking k = RatingRanking::of(r, q);
        Output &o = c.out;
        o.text(RatingRanking::headers().join(u'\t')).endl();
        for (int row = 0; row < k.rows(); ++row) {
            for (int col = 0; col < RatingRanking::Columns; ++col) {
                if (col)
                    o.tab();
                // bytes() turns a tab inside a name into a blank, so the columns stay in place.
                o.bytes(k.cell(row, col));
            }
            // The fighter's number follows the visible cells, so a row has RatingRanking::Columns
            // + 1 fields.
            number(o.tab(), k.row(row).fighter).endl();
        }
    });
}

int ratingCommand(Context &c)
{
    bool ok = false;
    // args[0] is read without looking at the size: the caller must have made sure that there is an
    // argument.
    const int n = c.args[0].toInt(&ok);
    if (!ok || n < 0) {
        c.err.line(u"番号ではありません: "_s + c.args[0]);
        return Failed;
    }
    RatingSystem system = RatingSystem::WholeHistory;
    RatingParams params;
    if (!ratingOptions(c, system, params))
        return Failed;
    return ratingsView(c, params, system, [&](const std::shared_ptr<const Ratings> &r) {
        const FighterRatings f = FighterRatings::of(r, n);
        Output &o = c.out;
        // Six headings for seven fields: the opponent's number at the end of each row has none.
        o.text(u"日付\t大会\t相手\t結果\t格付け\t±"_s).endl();
        for (const FighterRatings::Game &g : f.games()) {
            o.raw(f.date(g)).tab().bytes(f.shortName(g)).tab().bytes(f.opponentName(g)).tab();
            o.text(FighterRatings::resultWord(g.result)).tab().raw(ratingText(f.rating(system, g))).tab();
            // Without a deviation the field stays empty, but the tabs on both sides are still
            // written, so the opponent's number is the seventh field in every row.
            if (const std::optional<double> sd = f.deviation(system, g))
                o.raw(ratingText(*sd));
            number(o.tab(), g.opponent).endl();
        }
    });
}

} // namespace movrek::cli
