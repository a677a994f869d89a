#pragma once
// 変更履歴: the change log of the data folder (movrek-changes.log), every
// record an entry, an undo or a redo wrote, newest first: 日時, 利用者, 操作,
// ファイル, レコード, 変更前, 変更後, with a filter by file and by a range of
// days. The log is read when the window opens, and again when it is
// activated after the file changed; the filter works on what was read. The
// chosen row's old and new line show whole in the pane under the list.

#include "core/views/changelogrows.h"
#include "ui/kit/form.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace movrek::ui {

class GridModel;

class TfmChangeLog : public Form {
    Q_OBJECT
public:
    explicit TfmChangeLog(Registry &forms);
    ~TfmChangeLog() override;

    // Reads the log and shows the window in front.
    void DataSet();
    const ChangeLogRows &rows() const { return rows_; }

    // The file or a date changed: the rows anew.
    void QueryChange();

    QComboBox *cbFile = nullptr;
    QDateEdit *edFrom = nullptr;
    QDateEdit *edTo = nullptr;
    QLabel *laStatus = nullptr;
    QTableView *sg01 = nullptr;
    QPlainTextEdit *meLine = nullptr;
    QPushButton *bbClose = nullptr;

protected:
    void FormActivate() override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void readLog();
    // The list font of the settings on the grid and the pane.
    void applyMetrics();
    ChangeLogFilter filter() const;
    void showRow();

    ChangeLogRows rows_;
    GridModel *model_ = nullptr;
    // The log as it was read (its size and time), to see that it changed.
    QString readMark_;
    QString failure_;
};

} // namespace movrek::ui
