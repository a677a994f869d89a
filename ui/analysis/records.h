#pragma once
// 歴代記録: the organisation's all-time records over the whole database, a
// tab per table, the top 20 of each; counted in one pass over the matches
// off the window's thread once the records are imported, and kept until the
// next import.

#include "core/views/analysis.h"
#include "core/views/kept.h"
#include "ui/kit/form.h"

#include <array>
#include <memory>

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

    // Shows the records in the window in front: at once when they are
    // counted, else as soon as they are. A match naming a fighter that does
    // not exist is told in the error box (IoError), and the window closes.
    void DataSet();
    // Starts counting the records of the record files as they are now, off
    // the window's thread (after the start-up's and every menu import).
    void prepare();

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
    void fill();
    Kept<Records> counted_{[](const GridSource &src, std::monostate) { return Records::compute(src); }};
    std::shared_ptr<const Records> records_;
    bool waiting_ = false; // shown while they are counted, to be filled
};

} // namespace movrek::ui
