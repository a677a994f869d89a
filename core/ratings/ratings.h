#pragma once
// Ratings from every match: the whole-history rating (whr.h) and Elo points
// (elo.h) of every fighter on every one of their days, computed together
// once for the records as they are; the organisation's ranking on a date and
// one fighter's rating history read from them.
//
// A fighter's rating on day d is the rating of their last day on or before d
// (Elo: after their last match of that day, in record order); a fighter with
// no match by d has none.

#include "core/ratings/elo.h"
#include "core/ratings/history.h"
#include "core/ratings/whr.h"
#include "core/views/analysis.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace movrek {

enum class RatingSystem { WholeHistory, Elo };

struct RatingParams {
    double w2 = DefaultW2; // Elo points² per day
    double k = DefaultK;
    friend bool operator==(const RatingParams &, const RatingParams &) = default;
};

class Ratings {
public:
    // Raises IoError (100) for a counting match whose event does not exist.
    static Ratings compute(const GridSource &src, const RatingParams &params = {});

    // Whether these are the ratings of these very records (not of a later
    // import of the same files) with these parameters.
    bool isOf(const GridSource &src, const RatingParams &params) const;

    const GridSource &source() const { return src_; }
    const RatingParams &params() const { return params_; }
    const MatchHistory &history() const { return history_; }
    const WholeHistory &wholeHistory() const { return whr_; }
    const EloRatings &elo() const { return elo_; }

    // A day's rating in Elo points, and its ± (none for Elo).
    double rating(RatingSystem s, std::uint32_t slot) const;
    std::optional<double> deviation(RatingSystem s, std::uint32_t slot) const;

private:
    GridSource src_;
    RatingParams params_;
    MatchHistory history_;
    WholeHistory whr_;
    EloRatings elo_;
};

// A rating or a ± as shown: one decimal.
std::string ratingText(double points);

inline constexpr int DefaultRatingTop = 50;
inline constexpr int DefaultMinMatches = 5;
inline constexpr int DefaultActiveYears = 3;

struct RankingQuery {
    RatingSystem system = RatingSystem::WholeHistory;
    std::int32_t day = 0;
    int minMatches = DefaultMinMatches;   // matches by the day
    int activeYears = DefaultActiveYears; // the last match within that many years before the day; 0: any
    int top = -1;                         // the first rows only; -1: all
};

// The ranking on a day: 順位, 選手, 格付け, ±, 試合数, 最終試合; hidden the
// fighter. By rating descending, equal ratings by record number; the rank is
// the row's place from 1.
class RatingRanking {
public:
    static constexpr int Columns = 6;
    static constexpr int Hidden = 1;
    static RatingRanking of(std::shared_ptr<const Ratings> ratings, const RankingQuery &q);

    struct Row {
        std::uint32_t fighter;
        std::uint32_t slot; // the fighter's last day on or before the query's
        double rating;
    };
    int rows() const { return static_cast<int>(rows_.size()); }
    const Row &row(int r) const { return rows_[static_cast<std::size_t>(r)]; }
    const RankingQuery &query() const { return query_; }
    static const QStringList &headers();
    // Shift-JIS; the ± of Elo is empty.
    std::string cell(int row, int column) const;
    std::array<std::uint32_t, Hidden> hidden(int row) const { return {rows_[static_cast<std::size_t>(row)].fighter}; }
    static std::vector<int> columnWidths(int h);

private:
    std::shared_ptr<const Ratings> ratings_;
    RankingQuery query_;
    std::vector<Row> rows_;
};

// One fighter's ratings: each counting match in record order, and each of
// the fighter's days (the points of the rating curve).
class FighterRatings {
public:
    // IoError (100) for a fighter that does not exist.
    static FighterRatings of(std::shared_ptr<const Ratings> ratings, int fighter);

    struct Game {
        std::uint32_t index; // in the history's matches()
        std::uint32_t match; // record number
        std::uint32_t slot;  // the fighter's day of it
        std::uint32_t opponent;
        Outcome result;
        double elo; // the fighter's Elo points after the match
    };
    struct Point {
        std::uint32_t slot;
        std::int32_t day;
        double rating; // whole-history, Elo points
        double deviation;
        double elo;                     // after the fighter's last match of the day
        std::vector<std::size_t> games; // in games()
    };

    int fighter() const { return fighter_; }
    const std::vector<Game> &games() const { return games_; }
    const std::vector<Point> &points() const { return points_; }
    const Ratings &ratings() const { return *ratings_; }

    // The texts of a game: the date "YYYY/MM/DD" of its day, the event's
    // short name, the opponent as the grids show them (Shift-JIS); 勝, 敗, 分.
    std::string date(const Game &g) const;
    std::string shortName(const Game &g) const;
    std::string opponentName(const Game &g) const;
    static QString resultWord(Outcome o);
    // The fighter's rating after the game: the day's (whole-history) or
    // after the match (Elo); the ± of the whole-history rating.
    double rating(RatingSystem s, const Game &g) const;
    std::optional<double> deviation(RatingSystem s, const Game &g) const;

    // The point of the highest rating of a system (the earlier of equals); none without matches.
    std::optional<std::size_t> best(RatingSystem s) const;
    // "最高 1734.5 ±45.6（2021/03/03）　Elo 最高 1712.0（2021/11/11）", or "試合がありません".
    QString bestText() const;
    // A point's tooltip: its date, then a line per match (event, opponent,
    // result), then the ratings.
    QString pointText(std::size_t p) const;

private:
    std::shared_ptr<const Ratings> ratings_;
    int fighter_ = 0;
    std::vector<Game> games_;
    std::vector<Point> points_;
};

} // namespace movrek
