#pragma once
// The export of the record files to the master copy, and what it checks first:
// whether the record files are a complete import of today's text files (the
// readiness, against the import stamp), and whether every record can be
// written as text that imports back (the problems).

#include "core/base/error.h"
#include "core/base/ioerror.h"
#include "core/store/datastore.h"
#include "core/store/importstamp.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace movrek {

// Whether the record files are a complete import of the text files as they are
// now: what exportAll() requires before it replaces the master copy.
struct ExportReadiness {
    enum Kind {
        Ready,
        NoImport,       // no complete import: never run, killed, or a record file not written
        TextChanged,    // a text file changed since its import
        RecordsChanged, // a record file is not what the import wrote
        Stopped,        // a line stopped the import of a text file: the rest is missing
    };
    struct Issue {
        Issue(Kind k, TextFile f, int stopLine = 0, QString why = {})
            : kind(k), file(f), line(stopLine), reason(std::move(why))
        {}
        Kind kind;
        TextFile file;
        int line = 0;   // Stopped
        QString reason; // Stopped: what was wrong with the line
    };
    std::vector<Issue> issues;
    bool ready() const { return issues.empty(); }
    // Anything but lines that stopped an import: a fresh import would settle it.
    bool stale() const;
    // What is wrong, a line each.
    QStringList lines() const;
};
// Needs the record files open; reads the text files to check them.
ExportReadiness exportReadiness(DataStore &store);

// A data folder that may not be written, where nothing can be rebuilt: the
// four record files are opened read-only as they are, and one that is not
// there as empty. Whether they are the import of the text files as they are
// now is checked as start-up checks it; lines that stopped the import count
// as in any start-up (the files are that import all the same). IoError when
// a record file that is there cannot be read.
struct ReadOnlyOpen {
    ExportReadiness readiness;     // why they are not that import, if they are not
    std::vector<TextFile> missing; // record files that are not there
    // The record files are today's import (lines that stopped it aside).
    bool current() const { return missing.empty() && !readiness.stale(); }
};
ReadOnlyOpen openReadOnly(DataStore &store);

// Whether the open record files are what the last complete import wrote (the
// views read them only then). Returns an empty text when they are, else why not.
QString recordsIncomplete(DataStore &store);

// What in the record files cannot be written out as text that imports back:
// a string with a CR, LF or Ctrl-Z byte, a record number the result list
// needs that names no record. Needs the record files open.
struct ExportProblem {
    TextFile file; // the record file, by its text file
    std::int64_t record = 0;
    int column = 0; // the field, by its column in the text file
    QString what;
};
std::vector<ExportProblem> exportProblems(DataStore &store, std::size_t limit = 20);
QString describe(const ExportProblem &p);

// The export: checks, unless forced, that the record files are a complete
// import of today's text files (exportReadiness), and that they can be written
// as text (exportProblems); only then writes the five files, and brings the import stamp up to date,
// since the text files now hold exactly what the record files hold. On a
// refusal nothing is written and the reasons are in the result.
struct ExportResult {
    std::array<int, 5> counts{};
    bool written = false;
    ExportReadiness readiness;           // not ready: refused (unless forced)
    std::vector<ExportProblem> problems; // not empty: refused, always
    // Written, all five, but the stamp could not be brought up to date after
    // the last of them. The stamp written on the way stays: with it the next
    // export takes the files written as the record files' own (unless the
    // export was forced past an import that did not match: then there is
    // none, and an import is due).
    std::optional<IoError> stampError;
    bool nextExportAccepts = false;
};
// What to tell of a stampError: the files were written, the stamp was not.
QString stampNotWrittenText(const ExportResult &r);
ExportResult exportAll(DataStore &store, bool force = false, const FileProgress &progress = {});

// Raised by exportAll() when a text file is not, as it is about to be
// replaced, what the check before the export read (an editor saved it
// meanwhile): that file and the later ones are not replaced, the ones
// before it are in place as the stamp knows them, and the edit stays.
class TextChangedDuringExport : public Error {
public:
    TextChangedDuringExport(TextFile changed, TextFile stoppedAt) : changed_(changed), stoppedAt_(stoppedAt) {}
    TextFile changed() const { return changed_; }
    // The first file not replaced; the ones before it are.
    TextFile stoppedAt() const { return stoppedAt_; }
    QString text() const override;

private:
    TextFile changed_;
    TextFile stoppedAt_;
};

// The two parts of the stamp's word on the record files: its text part,
// against what the text files hold now (start-up's check: a stat, and the
// bytes read again only where their times cannot tell), and its record part,
// against the open record files. Each adds what is wrong to r.
void checkText(DataStore &store, const ImportStamp &stamp, ExportReadiness &r);
// What the text files hold now, by the stamp: a file whose identity (inode,
// size, times) is the stamp's is taken for what the stamp says, any other
// is read (its state then carries its identity as it was read).
std::array<FileState, 4> currentTextStates(DataStore &store, const ImportStamp &stamp);
void checkRecords(DataStore &store, const ImportStamp &stamp, ExportReadiness &r);

} // namespace movrek
