#pragma once
// 格付け: the organisation's ranking on a date by the ratings of every match
// (core/ratings): rank, name, rating, ±, matches so far, the last match's
// date; by the whole-history rating or by Elo points, for the fighters with
// enough matches by then whose last match is recent enough. The ratings are
// computed off the window's thread when first needed; the rows come when they
// are ready.

#include "core/ratings/ratings.h"
#include "ui/kit/form.h"

#include <QFuture>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace movrek::ui {

class GridModel;

class TfmRatings : public Form {
    Q_OBJECT
public:
    explicit TfmRatings(Registry &forms);
    ~TfmRatings() override;

    // Shows the window in front with the ranking of the records as they are
    // now: at once when their ratings are kept, else when they are ready.
    void DataSet();
    // The ranking shown (none while the ratings are computed).
    const RatingRanking &ranking() const { return ranking_; }
    // The ratings are being computed.
    bool computing() const { return waiting_; }

    // The date, the system, the least matches or the years changed: the ranking anew.
    void QueryChange();
    // The fighter of the current row: the analysis (also by a double-click
    // or Enter), the results.
    void bbAnalysisClick();
    void bbBatlerClick();

    QLineEdit *edDate = nullptr;
    QComboBox *cbSystem = nullptr;
    QSpinBox *edMinMatches = nullptr;
    QSpinBox *edActiveYears = nullptr;
    QLabel *laStatus = nullptr;
    QTableView *sg01 = nullptr;
    QPushButton *bbAnalysis = nullptr;
    QPushButton *bbBatler = nullptr;

protected:
    void FormActivate() override;

private:
    void ratingsReady(const QFuture<std::shared_ptr<const Ratings>> &done);
    // The query of the fields; none while the date is no day of the calendar.
    std::optional<RankingQuery> query() const;
    void showStatus();
    std::optional<std::uint32_t> currentFighter() const;

    std::shared_ptr<const Ratings> ratings_;
    RatingRanking ranking_;
    GridModel *model_ = nullptr;
    bool waiting_ = false;
    QString failure_;
};

} // namespace movrek::ui
