#pragma once
// 全試合検索: every match in file order, narrowed by the filter bar above the
// grid.

#include "core/views/matchfilter.h"
#include "ui/search/gridwindow.h"

#include <cstdint>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace movrek::ui {

class TfmZenkenG : public GridForm<ZenkenGrid> {
    Q_OBJECT
public:
    explicit TfmZenkenG(Registry &forms);
    ~TfmZenkenG() override;

    // Fills the grid from MK.Dat, with the matches the filter bar keeps, and
    // shows the window in front. A look-up past the end raises IoError: the
    // grid keeps its old rows and is not shown.
    void DataSet();

    // Commands on the current row; on the blank row of an empty result they do nothing.
    void bbMatchClick();
    void bbTaikaiClick();
    void bbBatlerAClick();
    void bbBatlerBClick();
    void sg01DblClick();

    // The filter bar changed: the grid shows the matches it keeps. A pass
    // over more records than the inline limit runs on another thread, and the
    // grid answers meanwhile; a result the bar has moved on from is dropped.
    void FilterChange();
    // What the bar holds; a date not yet whole filters nothing.
    MatchFilter filter() const;
    // Whether a pass is under way on another thread.
    bool filtering() const { return running_; }
    // Records (matches, fighters and events together) a pass may cover on the
    // window's thread, well under a frame's time.
    static constexpr std::int64_t DefaultInlineLimit = 50000;
    void setInlineLimit(std::int64_t records) { inlineLimit_ = records; }

    QPushButton *bbMatch = nullptr;
    QPushButton *bbTaikai = nullptr;
    QPushButton *bbBatlerA = nullptr;
    QPushButton *bbBatlerB = nullptr;

    QLineEdit *edTaikai = nullptr; // part of the event's full or short name
    QLineEdit *edKaijo = nullptr;  // part of the venue
    QLineEdit *edBatler = nullptr; // part of a name of either fighter
    QLineEdit *edWinCD = nullptr;  // part of the technique
    QLineEdit *edFrom = nullptr;   // the event's date, from and to
    QLineEdit *edTo = nullptr;
    QComboBox *cbKind = nullptr;   // 全種別 / ランキング戦 / トーナメント
    QComboBox *cbResult = nullptr; // 全結果 / 決着 / 引き分け

protected:
    void FormActivate() override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QWidget *filterBar();
    // The rows a filter keeps, from the last fill.
    ZenkenGrid rowsOf(const MatchFilter &f) const;
    // A pass on another thread for what the bar now holds.
    void startPass();
    // The filtered rows in place of the shown ones; the current match stays
    // current where it is among them.
    void showRows(ZenkenGrid &&rows);
    // The caption: how many matches are shown of how many, while filtered.
    void updateCaption();
    bool passesInline() const;

    std::shared_ptr<const ZenkenGrid> all_;
    std::shared_ptr<const MatchFinder> finder_;
    MatchFilter wanted_;      // what the bar asked for last
    std::uint64_t asked_ = 0; // counts the bar's requests: a pass's result is shown only for the last
    bool running_ = false;
    bool passWanted_ = false; // a pass is due once the running one ends
    std::int64_t inlineLimit_ = DefaultInlineLimit;
};

} // namespace movrek::ui
