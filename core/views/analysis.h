#pragma once
// Beyond the record: one fighter's career analysed (the splits, streaks, per
// year, per technique, per opponent), every match between two fighters, and
// the organisation's all-time records. The windows and movrek-cli show the
// same figures, by the same definitions:
//
// - A fighter's matches are those that name the fighter as BatlerA or BatlerB,
//   in record order. BatlerA wins unless Draw is set; a draw counts for both.
//   The fighter is compared with BatlerA first, as the results grid does: a
//   match naming the fighter on both sides is a win.
// - Win rate: wins / (wins + losses), in tenths of a percent rounded half up.
// - A streak is a run of consecutive matches: 連勝 wins, 連敗 losses, 無敗 wins
//   and draws. Of two equally long runs the earlier is the longest.
// - A technique is WinCD with its ASCII blanks trimmed at both ends; an empty
//   one is "（記録なし）". Draws count under no technique.

#include "core/views/resultgrids.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace movrek {

enum class Outcome : std::uint8_t { Win, Loss, Draw };

// Fighter n's result in the match.
Outcome outcomeFor(const TMatchRec &m, std::uint32_t n);

struct Tally {
    int matches = 0;
    int wins = 0;
    int losses = 0;
    int draws = 0;
    void add(Outcome o);
    int decided() const { return wins + losses; }
    friend bool operator==(const Tally &, const Tally &) = default;
};

// The win rate in tenths of a percent, rounded half up (4 of 7: 571); -1 when
// nothing was decided.
int winRateTenths(int wins, int losses);
// "57.1", or "—" when nothing was decided.
QString winRateText(int wins, int losses);
inline QString winRateText(const Tally &t)
{
    return winRateText(t.wins, t.losses);
}
// part / whole as a percentage with one decimal, rounded half up: "42.9".
QString shareText(int part, int whole);
// "05:03": minutes and seconds, each of at least two digits.
std::string clockText(int seconds);

// The technique a match counts under (Shift-JIS).
std::string techniqueOf(const TMatchRec &m);
// WinCD's bytes with the ASCII blanks (space, tab) trimmed at both ends (empty: no technique).
std::string_view trimmedTechnique(std::string_view winCD);
// "（記録なし）" (Shift-JIS).
const std::string &noTechnique();

// "3連勝", "2連敗", "1分".
QString streakText(Outcome o, int length);

// The colour of wins, losses and draws in a chart, 0xRRGGBB: the gauges'
// colours, blue (a rate of 75 and above) for wins, red (below 25) for
// losses, yellow (25 to 49) for draws.
std::uint32_t outcomeColour(Outcome o);

// A run of matches: its length and the record numbers of its first and last match.
struct Streak {
    int length = 0;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    friend bool operator==(const Streak &, const Streak &) = default;
};

struct YearRow {
    int year = 0;
    Tally tally;
};

struct TechniqueRow {
    std::string technique; // Shift-JIS
    int wins = 0;
    int losses = 0;
};

struct OpponentRow {
    std::uint32_t opponent = 0;
    Tally tally;
    std::uint32_t lastMatch = 0; // the last meeting, in record order
};

// The splits of the overview.
enum KindSplit { KindOrdinary, KindRanking, KindTournament }; // MatchKind 1, 2, every other
enum TimingSplit { TimingOneFall, TimingRounds };             // RoundSys 0, every other

// A text table for a window: headers, the rows' cells (Shift-JIS) and the
// record numbers behind each row; widths in multiples of the row height.
struct TextTable {
    QStringList headers;
    std::vector<int> widths;
    std::vector<std::vector<std::string>> cells;
    std::vector<std::vector<std::uint32_t>> hidden;
    int rows() const { return static_cast<int>(cells.size()); }
    int columns() const { return static_cast<int>(headers.size()); }
    void add(std::vector<std::string> row, std::vector<std::uint32_t> numbers = {});
};

class FighterAnalysis {
public:
    std::uint32_t fighter = 0;
    Tally total;
    std::array<Tally, 3> byKind{};
    std::array<Tally, 2> byTiming{};
    std::vector<std::uint32_t> matches; // the fighter's matches, in record order
    Outcome current = Outcome::Win;     // the last match's result, currentLength times in a row
    int currentLength = 0;
    Streak longestWins, longestLosses, longestUnbeaten;
    std::optional<std::uint32_t> fastestWin; // the quickest one-fall win (the earlier of equals)
    int fastestWinSeconds = 0;
    int oneFallWins = 0;
    std::int64_t oneFallWinSeconds = 0;
    std::vector<YearRow> years;           // ascending
    std::vector<TechniqueRow> techniques; // wins + losses descending, then by bytes
    std::vector<OpponentRow> opponents;   // meetings descending, then by record number

    // "3連勝" ... for the current run; "—" without matches.
    QString currentText() const;
    // "11 戦 7 勝 2 敗 2 分　勝率 77.8%" (Shift-JIS).
    std::string headline() const;
    // The fighter's full name (Shift-JIS).
    std::string fullName() const;
    // The average length of the one-fall wins in seconds, rounded half up.
    std::optional<int> averageOneFallWin() const;
    // The wins (or losses) by technique, most first, then by the technique's bytes.
    std::vector<TechniqueRow> byTechnique(Outcome o) const;

    // Texts of a match of the analysis: its event's date ("YYYY/MM/DD") and
    // short name, and a fighter's name as the grids show it (Shift-JIS).
    std::string date(std::uint32_t match) const;
    std::string shortName(std::uint32_t match) const;
    std::string name(std::uint32_t fighter) const;

    // The tables of the analysis window.
    TextTable splitTable() const;              // 区分, 戦, 勝, 敗, 分, 勝率
    TextTable summaryTable() const;            // 項目, 内容
    TextTable yearTable() const;               // 年, 戦, 勝, 敗, 分, 勝率
    TextTable techniqueTable(Outcome o) const; // 決め技, 回数, 割合
    TextTable opponentTable() const;           // 対戦相手, 戦, 勝, 敗, 分, 最終対戦; hidden: the opponent

    const GridSource &source() const { return src_; }

private:
    friend FighterAnalysis analyseFighter(const GridSource &src, int n, std::vector<std::uint32_t> matches);
    std::string when(std::uint32_t match) const; // "YYYY/MM/DD short name"
    GridSource src_;
};

// Fighter n's analysis: one pass over MK.Dat for the fighter's matches, then
// the event and opponent of each. A fighter, event or opponent that does not
// exist raises IoError (100).
FighterAnalysis analyseFighter(const GridSource &src, int n);
// The same from n's matches found beforehand (record numbers in record order,
// each naming n), without a pass over MK.Dat.
FighterAnalysis analyseFighter(const GridSource &src, int n, std::vector<std::uint32_t> matches);

// Every match between fighters a and b, in record order, seen from a: 大会,
// 勝敗, 試合時間, 決め技 as the results grid shows them; hidden TaikaiNo and
// the match number.
class HeadToHeadGrid {
public:
    static constexpr int Columns = 4;
    static constexpr int Hidden = 2;
    enum HiddenCell { HTaikai, HMatch };
    // Raises IoError (100) for a fighter, or an event of their matches, that
    // does not exist.
    static HeadToHeadGrid fill(const GridSource &src, int a, int b);
    // The same from a's matches found beforehand (record numbers in record
    // order, each naming a), without a pass over MK.Dat.
    static HeadToHeadGrid of(const GridSource &src, int a, int b, std::span<const std::uint32_t> matchesOfA);

    int rows() const { return static_cast<int>(rows_.size()); }
    int first() const { return a_; }
    int second() const { return b_; }
    // From a's side: a's wins, a's losses (b's wins) and the draws.
    const Tally &tally() const { return tally_; }
    // The full name of a (side 0) or b (side 1), Shift-JIS.
    std::string fullName(int side) const;
    // The score of a side: its wins ("2 勝"), or with Outcome::Draw the draws ("1 分").
    QString scoreText(Outcome side) const;
    static const QStringList &headers();
    std::string cell(int row, int column) const;
    std::array<std::uint32_t, Hidden> hidden(int row) const;
    static std::vector<int> columnWidths(int h);

private:
    // The matches that forEach(visit) visits in which a meets b.
    template <class ForEach>
    static HeadToHeadGrid meetings(const GridSource &src, int a, int b, ForEach &&forEach);
    GridSource src_;
    int a_ = 0;
    int b_ = 0;
    Tally tally_;
    std::vector<std::uint32_t> rows_;
};

// Whether a match of BatlerA and BatlerB is a meeting of a and b (on either side).
bool meets(std::uint16_t batlerA, std::uint16_t batlerB, int a, int b);

// ---- the organisation's records ----

enum class RecordTable { Matches, Wins, WinRate, WinStreak, Unbeaten, TechniqueWins, Meetings };
inline constexpr std::array<RecordTable, 7> AllRecordTables = {
    RecordTable::Matches,  RecordTable::Wins,          RecordTable::WinRate, RecordTable::WinStreak,
    RecordTable::Unbeaten, RecordTable::TechniqueWins, RecordTable::Meetings};

inline constexpr int DefaultRecordTop = 20;
inline constexpr int DefaultMinDecided = 10;

// 最多試合, 最多勝利, 最高勝率, 最長連勝, 最長無敗, 決め技別最多勝利, 最多対戦.
QString recordTitle(RecordTable t);

struct RecordRow {
    std::uint32_t fighter = 0;
    std::uint32_t other = 0;     // Meetings: the second fighter (the higher record number)
    std::uint32_t technique = 0; // TechniqueWins: Records::technique()
    std::int64_t value = 0;      // WinRate: tenths of a percent
    friend bool operator==(const RecordRow &, const RecordRow &) = default;
};

// Everything the record tables need, counted in one pass over MK.Dat: per
// fighter the matches, results and longest runs, per fighter and technique
// the wins (a recorded technique only), per pair of two fighters the meetings.
class Records {
public:
    // Raises IoError (100) for a match naming a fighter that does not exist.
    static Records compute(const GridSource &src);

    // The first `top` rows of a table: value descending, then by record
    // number (for techniques then by the technique's bytes). Only fighters
    // with a value above 0 appear; in WinRate those with at least minDecided
    // (and at least one) decided matches, ranked by the rate as shown.
    std::vector<RecordRow> table(RecordTable t, int top, int minDecided) const;

    const std::string &technique(std::uint32_t id) const { return techniques_[id]; }
    std::string name(std::uint32_t fighter) const; // as the grids show it
    // The value as shown: "77.8" for a rate, the count otherwise.
    static std::string valueText(RecordTable t, const RecordRow &r);
    // The window's table: 順位, 選手, (決め技,) value; hidden the fighter(s).
    TextTable textTable(RecordTable t, int top, int minDecided) const;

    std::int64_t matchCount() const { return matches_; }

    // A key (a fighter and a technique, two fighters) and how often it occurred.
    struct Count {
        std::uint64_t key;
        std::uint32_t count;
    };

private:
    struct PerFighter {
        std::uint32_t matches = 0, wins = 0, losses = 0, draws = 0;
        std::uint32_t winRun = 0, bestWinRun = 0, unbeatenRun = 0, bestUnbeatenRun = 0;
    };
    GridSource src_;
    std::int64_t matches_ = 0;
    std::vector<PerFighter> fighters_;
    std::vector<std::string> techniques_;
    std::vector<Count> techniqueWins_; // key: fighter << 24 | technique
    std::vector<Count> meetings_;      // key: lower fighter << 16 | higher
};

} // namespace movrek
