#pragma once
// 選手分析: one fighter's career analysed. Five tabs: 概要 (the totals split by
// kind and timing system, the runs, the first and last match, the fastest
// one-fall win), 年度別 (a row and a bar per year), 決め技別 (wins and losses
// by technique), 対戦相手別 (a row per opponent, from which the head-to-head
// opens) and 格付け推移 (the ratings over the fighter's days, with the best).

#include "core/ratings/ratings.h"
#include "ui/kit/form.h"

#include <QFuture>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace movrek::ui {

class TRatingChart;
class TTextGrid;
class TYearChart;

class TfmAnalysis : public Form {
    Q_OBJECT
public:
    explicit TfmAnalysis(Registry &forms);
    ~TfmAnalysis() override;

    // Analyses fighter n and shows the window in front. A fighter, or an
    // event or opponent of the fighter's matches, that does not exist raises
    // IoError, and the window stays as it was.
    void DataSet(int n);
    // The fighter shown; -1 before the first DataSet.
    int fighter() const { return fighter_; }

    // On the opponent list: the head-to-head with the opponent of the current
    // row (also by a double-click or Enter), the opponent's own results.
    void bbHeadToHeadClick();
    void bbBatlerBClick();

    QLineEdit *edNipName = nullptr;
    QLabel *laResult = nullptr;
    QTabWidget *pcAnalysis = nullptr;
    TTextGrid *sgSplit = nullptr;
    TTextGrid *sgSummary = nullptr;
    TTextGrid *sgYear = nullptr;
    TYearChart *chYear = nullptr;
    TTextGrid *sgWinCD = nullptr;
    TTextGrid *sgLossCD = nullptr;
    TTextGrid *sgOpponent = nullptr;
    QPushButton *bbHeadToHead = nullptr;
    QPushButton *bbBatlerB = nullptr;
    QLabel *laRatingBest = nullptr;
    TRatingChart *chRating = nullptr;

protected:
    void FormActivate() override;

private:
    // The ratings tab of the fighter shown, once the ratings are ready.
    void ratingsReady(const QFuture<std::shared_ptr<const Ratings>> &done, int fighter);
    int fighter_ = -1;
};

} // namespace movrek::ui
