#pragma once
// What the program itself writes into the master copy: a text file changed
// line by line (a new record's line appended, a corrected record's line
// replaced, appended lines cut off again by an undo), its record file and the
// import stamp with it.
//
// Every other byte of the text file stays as its owner left it: their line
// ends (appended lines take the file's own), their quoting, a Ctrl-Z at its
// end (appended lines go before it), its form (UTF-8 stays UTF-8). Record
// numbers never shift: nothing is inserted before a record or removed from
// between two.
//
// The write, under the folder's exclusive lock, in this order:
//   1. the stamp learns the change under way (PendingEntry): from then on the
//      text file as it was goes with the record file as it was, the text file
//      as changed with the record file as changed, and never one with the
//      other;
//   2. the record file is changed in place and synced;
//   3. the text file is changed: an append is written at its end and synced
//      (the stamp holds the bytes appended, so that an append a kill cut short
//      is taken back before the next import: settleTornAppends); lines cut off
//      at its end are cut by a truncate; any other change writes the whole file
//      anew through SaveFile (temporary file, fdatasync, rename) — a
//      correction, and an append to a file that ends with a Ctrl-Z;
//   4. the stamp is brought up to date.
// A kill at any moment leaves the text and record files as they were or as
// changed, and the stamp vouches for either; in between (killed in step 2 or
// 3) it vouches for neither, and the next start imports the text files, which
// are the master copy. A failure in step 2 or 3 puts the record file back.
//
// The checksums of an appended text file and record file are the old sums
// (the stamp keeps them as ContentHash states) taken on with the bytes
// appended: an append reads nothing of the file but its last bytes, whatever
// its size.

#include "core/base/error.h"
#include "core/base/hash.h"
#include "core/store/datastore.h"
#include "core/store/importstamp.h"
#include "core/store/textfiles.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace movrek {

// An entry that cannot be written as things are, and why.
class EntryRefused : public Error {
public:
    enum Kind {
        NoImport,       // no complete import of the text files (no stamp)
        TextChanged,    // a text file changed since its import: its lines were not read
        RecordsChanged, // a record file is not what the import wrote
        Stopped,        // the import of the file stopped at a line: its records end before the file does
        NotAsLeft,      // an undo or redo: the file is not as the entry left it
        TooManyRecords, // a record past 65535, which no reference could name
    };
    EntryRefused(Kind k, TextFile f, QString detail = {}) : kind_(k), file_(f), detail_(std::move(detail)) {}
    Kind kind() const { return kind_; }
    TextFile file() const { return file_; }
    // An import of the text files would settle it: the window offers one.
    bool importHelps() const { return kind_ == NoImport || kind_ == TextChanged || kind_ == RecordsChanged; }
    QString text() const override;

private:
    Kind kind_;
    TextFile file_;
    QString detail_;
};

// The master copy as an entry finds it, under the folder's exclusive lock: the
// import stamp, which says that the record files are a complete import of the
// text files as they are now, and what each text file holds now (with its
// identity, to tell a save by an editor in the meantime). EntryRefused when
// the stamp says otherwise.
struct MasterState {
    ImportStamp stamp;
    std::array<FileState, 4> now;
};
MasterState currentMaster(DataStore &store);

// One change of a text file and its record file, and what undoes it.
struct TextChange {
    TextFile file = TextFile::RKT;
    // From record firstRecord on, oldRecords (whole records, as stored)
    // become newRecords.
    std::int64_t firstRecord = 0;
    std::string oldRecords, newRecords;
    // At byte `at` of the text file, oldText becomes newText (bytes of the
    // file, in its form).
    std::int64_t at = 0;
    std::string oldText, newText;
    // The records' lines in the file's form, one per record of oldRecords and
    // newRecords (for the change log).
    std::vector<std::string> oldLines, newLines;
    // The text file before and after: size and checksum, and the checksum's
    // state where known; its lines (records) before and after.
    FileState before, after;
    std::optional<ContentHash> beforeSum, afterSum;
    int linesBefore = 0, linesAfter = 0;
};
// The change that takes it back: old and new swapped.
TextChange inverse(const TextChange &c);

// New records at the end of their file, with their lines in the form the
// import reads (Shift-JIS, without line ends): their numbers follow the
// file's last. EntryRefused when the import of the file stopped at a line.
TextChange planAppend(DataStore &store, const MasterState &m, TextFile f, std::string records,
                      const std::vector<std::string> &sjisLines);
// Record n replaced, its line by the new one; the rest of the file is read to
// find the line.
TextChange planReplace(DataStore &store, const MasterState &m, TextFile f, std::int64_t n, std::string record,
                       const std::string &sjisLine);

// Writes the change as told at the top, and brings m up to date. Refused
// (EntryRefused) when the text file is not as change.before says or the
// record file not as oldRecords says. Returns the change as written (its
// `after` known). What went wrong after the change was in place (the stamp
// could not be brought up to date) is added to warnings; the change stands
// all the same.
TextChange writeChange(DataStore &store, MasterState &m, const TextChange &change, QStringList &warnings);

} // namespace movrek
