#pragma once
// The rows of the three result grids: all matches, one fighter's matches, one
// event's matches. A row keeps the record numbers behind it (the grid's hidden
// cells); its texts are formed when asked for, from the records as they were
// when the grid was filled.

#include "core/store/datastore.h"
#include "core/store/recordfile.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace movrek {

// One fighter's results, counted while the fighter's grid is filled.
struct TSensekiRec {
    std::uint16_t Wins = 0;
    std::uint16_t Losses = 0;
    std::uint16_t Draws = 0;
    std::uint16_t RankWins = 0;
    std::uint16_t RankLosses = 0;
    std::uint16_t RankDraws = 0;
    std::uint16_t TourWins = 0;
    std::uint16_t TourLosses = 0;
    std::uint16_t TourDraws = 0;
    friend bool operator==(const TSensekiRec &, const TSensekiRec &) = default;
};

// The record files a grid reads, as they are now (103 for one not open).
struct GridSource {
    RecordImage mk;
    RecordImage tk;
    RecordImage sk;
    static GridSource of(DataStore &store);
};
// Whether two sources are the very same records (not a later import of the
// same files).
bool sameRecords(const GridSource &a, const GridSource &b);

// Which optional columns a grid shows (the settings' switches).
struct ColumnSwitches {
    bool taikai = true;
    bool time = false;
    bool winCD = false;
};

// The grids' row height from the list font's pixel height: |height| + 2.
int gridRowHeight(int fontPixelHeight);

// Fighter n's name as the grids show it (ListName); n must exist.
std::string fighterName(const RecordImage &sk, std::uint32_t n);

// Every fighter's name as the grids show it (ListName), made once per fighter
// instead of once per match.
class ListNames {
public:
    ListNames() = default;
    explicit ListNames(const RecordImage &sk);
    // Fighter n, which must exist.
    const std::string &operator[](std::uint32_t n) const { return names_[n]; }

private:
    std::vector<std::string> names_;
};

// All matches in file order: 大会, mark A, 選手A, mark B, 選手B, 試合時間, 決め技;
// hidden TaikaiNo, match number, BatlerA, BatlerB.
class ZenkenGrid {
public:
    static constexpr int Columns = 7;
    static constexpr int Hidden = 4;
    // The hidden cells of a row.
    enum HiddenCell { HTaikai, HMatch, HBatlerA, HBatlerB };
    // Fills from MK.Dat, looking up every event (when it changes from one match
    // to the next) and both fighters of every match; the first reference that
    // points past the end of its file raises IoError (100).
    static ZenkenGrid fill(const GridSource &src);
    // The rows of the given matches alone (match numbers of this grid, in file
    // order), as the grid shows a filtered list: the event is written on the
    // first row of each run of matches of one event among them.
    ZenkenGrid only(const std::vector<std::uint32_t> &matches) const;
    const GridSource &source() const { return src_; }

    int rows() const { return static_cast<int>(rows_->size()); }
    static const QStringList &headers();
    std::string cell(int row, int column) const;
    // Every cell of a row at once, the match read once (Shift-JIS).
    void cells(int row, std::array<std::string, Columns> &out) const;
    std::array<std::uint32_t, Hidden> hidden(int row) const;
    static std::vector<int> columnWidths(int h, const ColumnSwitches &s);

private:
    struct Row {
        std::uint32_t match;
        bool showEvent;
    };
    GridSource src_;
    // Shared with the copies of the grid and the grids of its filtered rows:
    // a million rows are not copied to be shown.
    std::shared_ptr<const ListNames> names_;
    std::shared_ptr<const std::vector<Row>> rows_ = std::make_shared<const std::vector<Row>>();
};

// The matches of fighter n, seen from n: 大会, 勝敗, 対戦相手, 試合時間, 決め技;
// hidden TaikaiNo, match number, n, the opponent.
class BatlerGrid {
public:
    static constexpr int Columns = 5;
    static constexpr int Hidden = 4;
    enum HiddenCell { HTaikai, HMatch, HFighter, HOpponent };
    // Fills the grid and counts n's results into s.
    static BatlerGrid fill(const GridSource &src, int n, TSensekiRec &s);
    // The same from n's matches found beforehand (record numbers in record
    // order, each naming n), without a pass over MK.Dat.
    static BatlerGrid of(const GridSource &src, int n, std::span<const std::uint32_t> matches, TSensekiRec &s);

    int rows() const { return static_cast<int>(rows_.size()); }
    int fighter() const { return n_; }
    static const QStringList &headers();
    std::string cell(int row, int column) const;
    std::array<std::uint32_t, Hidden> hidden(int row) const;
    static std::vector<int> columnWidths(int h, const ColumnSwitches &s);

private:
    GridSource src_;
    int n_ = 0;
    std::vector<std::uint32_t> rows_; // match numbers
};

// The matches of event t in file order: mark A, 選手A, mark B, 選手B, 試合時間,
// 決め技; hidden match number, BatlerA, BatlerB.
class TaikaiGrid {
public:
    static constexpr int Columns = 6;
    static constexpr int Hidden = 3;
    enum HiddenCell { HMatch, HBatlerA, HBatlerB };
    static TaikaiGrid fill(const GridSource &src, int t);
    // The same from the event's matches found beforehand (record numbers in
    // record order).
    static TaikaiGrid of(const GridSource &src, std::span<const std::uint32_t> matches);

    int rows() const { return static_cast<int>(rows_.size()); }
    static const QStringList &headers();
    std::string cell(int row, int column) const;
    std::array<std::uint32_t, Hidden> hidden(int row) const;
    static std::vector<int> columnWidths(int h, const ColumnSwitches &s);

private:
    GridSource src_;
    std::vector<std::uint32_t> rows_;
};

} // namespace movrek
