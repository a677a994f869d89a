#pragma once
// 歴代記録: the organisation's all-time records over the whole database, a
// tab per table, the top 20 of each; counted in one pass over the matches
// each time the window is opened from the main window.

#include "ui/kit/form.h"
#include "core/views/analysis.h"

#include <array>
#include <optional>

class QPushButton;
class QSpinBox;
class QTabWidget;

namespace movrek::ui {

class TTextGrid;

class TfmRecords : public Form {
    Q_OBJECT
public:
    explicit TfmRecords(Registry &forms);
    ~TfmRecords() override;

    // Counts the records and shows the window in front. IoError for a match
    // naming a fighter that does not exist; the window then stays as it was.
    void DataSet();

    // The least number of decided matches for 最高勝率: the table is chosen again.
    void edMinDecidedChange();
    // The fighter of the current row (of 最多対戦: the first of the two).
    void bbBatlerClick();
    // 最多対戦: the head-to-head of the two of the current row.
    void bbHeadToHeadClick();
    // A double-click or Enter: the head-to-head on 最多対戦, else the fighter.
    void sgRecordsDblClick();

    // The grid of a table, in the order of AllRecordTables.
    TTextGrid *grid(RecordTable t) const { return sgRecords[static_cast<std::size_t>(t)]; }
    RecordTable currentTable() const;

    QSpinBox *edMinDecided = nullptr;
    QTabWidget *pcRecords = nullptr;
    std::array<TTextGrid *, AllRecordTables.size()> sgRecords{};
    QPushButton *bbBatler = nullptr;
    QPushButton *bbHeadToHead = nullptr;

protected:
    void FormActivate() override;

private:
    void tabChanged();
    std::optional<Records> records_;
};

} // namespace movrek::ui
