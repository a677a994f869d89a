#pragma once
// 大会観戦記ログ: the review notes of one match or one event, one note at a
// time in an editable memo, with paging, new notes and deletion. The files
// themselves are handled by review/notes.h.

#include "ui/kit/form.h"
#include "ui/kit/panel.h"

#include <QStringList>

class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace movrek::ui {

class TfmLogV : public Form {
    Q_OBJECT
public:
    explicit TfmLogV(Registry &forms);
    ~TfmLogV() override;

    // Opens the notes of record n ('M' a match, 'T' an event; only the first
    // character of kind counts) on the first note, or empty when there is none,
    // and shows the window in front. A pending edit of the note shown before is
    // saved first; when that fails nothing changes.
    void DataSet(int n, const QString &kind);
    // Shows note i of the list.
    void MemoSet(int i);
    // The caption of record n: the event's date and short name, or the index
    // names of the match's two fighters.
    void CapSet(int n, NoteKind kind);

    void sbBackClick();
    void sbNextClick();
    void bbNewClick();
    void bbDeleteClick();
    void bbCloseClick();

    // What the window holds: the record, the note list and the note shown
    // (-1 when none is).
    int recordNumber() const { return record_; }
    NoteKind kind() const { return kind_; }
    const QString &noteFolderPath() const { return folder_; }
    const QStringList &noteList() const { return fb01_; }
    int shownIndex() const { return index_; }

    QPlainTextEdit *mmData = nullptr;
    CaptionPanel *pnTop = nullptr; // its caption is the shown note's file name
    QPushButton *bbNew = nullptr;
    QPushButton *bbDelete = nullptr;
    QToolButton *sbBack = nullptr;
    QToolButton *sbNext = nullptr;
    QPushButton *bbClose = nullptr;

protected:
    void FormActivate() override;
    void FormClose() override;
    // A close that cannot save the pending edit leaves the window open.
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QString captionText(int n, NoteKind kind) const;
    QString notePath(int i) const;
    // Writes the memo to the shown note when it was changed since loaded.
    void savePendingEdit();
    // The state without a note: empty, disabled memo; only 新規 and 閉じる work.
    void showNoNote();
    // The memo takes edits, or (the note cannot be saved) is only read.
    void setEditable(bool on);

    int record_ = -1;
    NoteKind kind_ = NoteKind::Match;
    QString folder_;
    QStringList fb01_; // the note list: names in the note folder, sorted
    int index_ = -1;
    bool writable_ = true; // notes can be made, changed and deleted in the folder
};

} // namespace movrek::ui
