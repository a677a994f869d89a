#pragma once
// Entries: new records and corrections saved into the master copy, with the
// history that takes them back (undo) and does them again (redo), and the
// change log. What the forms of the 編集 menu, the 修正 buttons and
// movrek-cli add and set call.
//
// A form keeps the record it edits (a TTarsaRec, TBatlerRec, TTaikaiRec or
// TMatchRec, from the record file for a correction, zero for a new one),
// checks each field as it is typed (checkField, core/store/entryfields.h) and
// puts it in (setField). To save, it puts its records into an EntryBatch:
// add() for a new record, which tells the number the record will have (so
// that a card's match can name a fighter added on the spot in the same
// batch), correct() for a record that is there. problems() says what is still
// wrong (a field, a reference to a record that is neither there nor in the
// batch, the same fighter on both sides); nothing is saved while there is
// any. EntryHistory::save() then writes the batch, under the folder's
// exclusive lock, a text file at a time in the order RKT, SKT, TKT, MKT (a
// record is always written before the records that name it), each as
// core/store/masterwrite tells; the history keeps it for undo() and redo()
// until the program ends, and clear() empties it after an import of the text
// files (whose records it can no longer speak for).
//
// A save, an undo or a redo is refused with EntryRefused when the text files
// changed since their import (EntryRefused::importHelps(): the window offers
// the import), and an undo or redo when the file is not as the entry left it.

#include "core/store/changelog.h"
#include "core/store/datastore.h"
#include "core/store/entryfields.h"
#include "core/store/masterwrite.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace movrek {

// A record of a batch: a new one, with the number it will have, or a
// correction of record `number`.
struct EntryRecord {
    TextFile file = TextFile::RKT;
    std::int64_t number = 0;
    bool isNew = true;
    std::string bytes; // as stored in its record file
};

// What is still wrong with a record of a batch.
struct EntryProblem {
    TextFile file = TextFile::RKT;
    std::int64_t record = 0;
    bool isNew = true;
    int column = 0; // the field, by its column in the text file
    QString text;
};
// "MKT.TXT の新しいレコード 1000000: 列4（選手A番号）の 70000 は SKT.TXT にありません（SKT.TXT は 65535 件、番号は
// 0～65534）"
QString describe(const EntryProblem &p);

class EntryBatch {
public:
    // The numbers of new records follow the open record files' last.
    explicit EntryBatch(const DataStore &store);

    // A new record; returns the number it will have.
    std::int64_t add(const TTarsaRec &r);
    std::int64_t add(const TBatlerRec &r);
    std::int64_t add(const TTaikaiRec &r);
    std::int64_t add(const TMatchRec &r);
    // Record n, corrected.
    void correct(std::int64_t n, const TTarsaRec &r);
    void correct(std::int64_t n, const TBatlerRec &r);
    void correct(std::int64_t n, const TTaikaiRec &r);
    void correct(std::int64_t n, const TMatchRec &r);

    bool empty() const { return records_.empty(); }
    const std::vector<EntryRecord> &records() const { return records_; }
    // The records of the file there will be, with the batch's new ones.
    std::int64_t count(TextFile f) const;
    // Every field checked (checkRecord), every reference (to a record of the
    // file or of the batch), a match's fighters not the same, a new record's
    // number within what a reference can name, a correction's record there.
    std::vector<EntryProblem> problems() const;
    // What the batch does, for the history's menu: "試合 10 件の追加".
    QString summary() const;

private:
    template <class R>
    std::int64_t addRecord(const R &r);
    template <class R>
    void correctRecord(std::int64_t n, const R &r);

    std::array<std::int64_t, 4> counts_{}; // the record files' counts
    std::vector<EntryRecord> records_;
};

// A batch that still has problems, refused by EntryHistory::save().
class EntryProblems : public Error {
public:
    explicit EntryProblems(std::vector<EntryProblem> p) : problems_(std::move(p)) {}
    const std::vector<EntryProblem> &problems() const { return problems_; }
    QString text() const override;

private:
    std::vector<EntryProblem> problems_;
};

// One entry of the history: what it wrote, file by file.
struct SavedEntry {
    QString what;
    std::vector<TextChange> changes;
};

// What a save, an undo or a redo did.
struct EntryResult {
    struct Record {
        TextFile file;
        std::int64_t number;
    };
    std::vector<Record> records; // the records written, in the batch's order (undo and redo: in the order written)
    QStringList warnings;        // what went wrong after the records were in place (the stamp, the change log)
};

class EntryHistory {
public:
    explicit EntryHistory(DataStore &store) : store_(store), user_(currentUserName()) {}

    // The user named in the change log; the time the folder's lock is waited for.
    void setUser(QString user) { user_ = std::move(user); }
    void setLockWait(int ms) { lockWaitMs_ = ms; }

    // Writes the batch; EntryProblems when it has problems, EntryRefused when
    // the master copy is not as its import left it, IoError when a file
    // cannot be written (the files written before stand, and are in the
    // history; the one that failed is as it was). What is redone is gone.
    EntryResult save(const EntryBatch &batch);

    bool canUndo() const { return !done_.empty(); }
    bool canRedo() const { return !undone_.empty(); }
    // "元に戻す: 試合 10 件の追加" / "やり直し: …", or empty.
    QString undoText() const;
    QString redoText() const;
    // The last entry taken back / the last one taken back done again.
    EntryResult undo();
    EntryResult redo();
    // After an import of the text files.
    void clear();

    const std::vector<SavedEntry> &done() const { return done_; }
    // What redo() does again, the next last.
    const std::vector<SavedEntry> &undone() const { return undone_; }

private:
    enum class Direction { Back, Again };
    EntryResult replay(SavedEntry &entry, Direction d);
    void log(const std::vector<TextChange> &changes, const MasterState &m, const QString &action, EntryResult &r,
             bool undoing);

    DataStore &store_;
    QString user_;
    int lockWaitMs_ = 0;
    std::vector<SavedEntry> done_;
    std::vector<SavedEntry> undone_;
};

} // namespace movrek
