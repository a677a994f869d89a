#pragma once
// What the last import of the four text files left behind: for each text file
// its size, modification time and checksum as it was read, the lines read and
// the line that stopped it, if one did; for each record file its size and
// checksum as written. It lives in a small file of its own beside the record
// files ("movrek-import.stamp"). An import removes it before it begins and
// writes it, atomically, only once all four record files are complete and on
// disk, so a killed or failed import leaves none. Its last line is the
// checksum of everything before it: a stamp that fails it (edited by hand,
// cut short, added to, its lines mixed up), that another version wrote, or
// that cannot be read, is no stamp, and nothing counts as imported.
//
// With it the store can tell whether the record files are a complete import of
// the text files as they are now: the only state in which writing the record
// files out as text gives the text files back and cuts nothing short.

#include "core/base/hash.h"
#include "core/store/recordfile.h"
#include "core/store/textfiles.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace movrek {

// An entry under way in a text file (core/store/masterwrite): what the text
// file and its record file hold once it is written. Until the stamp is
// brought up to date after it, the text file as it was goes with the record
// file as it was, and the text file as the entry leaves it with the record
// file as the entry leaves it; never one with the other.
struct PendingEntry {
    FileState text; // size and checksum; its identity is not known yet
    ContentHash textSum;
    int lines = 0;
    std::int64_t recordBytes = 0;
    std::uint64_t recordHash = 0;
    // An append in place: where its bytes begin in the text file, and the
    // bytes. An append that a kill cut short is taken back by them
    // (settleTornAppends), so that no half a line is ever imported.
    std::int64_t appendAt = -1;
    std::string appended;
};

struct StampEntry {
    FileState text; // the text file as read
    // The same text file as an export of these record files is writing it:
    // until the stamp is brought up to date after the export, either form
    // of the file goes with the record files.
    FileState exported;
    int lines = 0;                // lines read, a failing one included
    int stopLine = 0;             // the line that stopped the import (from 1), or 0
    QString stopReason;           // what was wrong with it, as the messages say
    std::int64_t recordBytes = 0; // the record file as written
    std::uint64_t recordHash = 0;
    // The record file's identity once written (inode, modification and change
    // time; inode 0: not known): a file that still has it holds the bytes
    // the checksum is of, so a view need not read it all to know. The import
    // writes the stamp only once the clock has passed the files' change
    // times, so that any later write to them shows in their change time.
    std::uint64_t recordInode = 0;
    std::int64_t recordMtimeNs = 0;
    std::int64_t recordCtimeNs = 0;
    TextEncoding encoding = TextEncoding::ShiftJis; // the form the text file was read in
    std::optional<ContentHash> textSum;             // the checksum of `text`, to go on with
    std::optional<PendingEntry> pending;
};

struct ImportStamp {
    std::array<StampEntry, 4> files;
    StampEntry &operator[](TextFile f) { return files[static_cast<std::size_t>(f)]; }
    const StampEntry &operator[](TextFile f) const { return files[static_cast<std::size_t>(f)]; }
};

// A record file's part of its entry: its size and checksum as written, and
// its identity as the file at `path` now has it.
void recordEntry(StampEntry &e, const RecordImage &img, const QString &path);
// Its identity alone, of the file at `path`.
void recordIdentity(StampEntry &e, const QString &path);
// Whether the file at `path` has the identity and size the entry recorded.
bool recordUntouched(const StampEntry &e, const QString &path);

// The stamp's file name in the data folder.
QString importStampName();

// The stamp of the folder; nullopt when there is none, or one this version of
// the import would not have written (another version's rules, a damaged file,
// one whose checksum does not hold, a folder or a file that cannot be read).
// An entry under way is settled by the text file as it is now: the text and
// record file as the entry leaves them when the text file holds that, else as
// they were (resolvePending). With resolve false, the stamp as written.
std::optional<ImportStamp> readImportStamp(const QString &dataFolder, bool resolve = true);
// Settles each entry under way by the text file as it is now (read when its
// identity cannot tell).
void resolvePending(const QString &dataFolder, ImportStamp &stamp);
// Takes back the bytes of an append in place that a kill cut short (the
// stamp holds the entry under way, the text file the bytes it had and a part
// of the bytes appended, and nothing else): the text file is cut back to what
// it was, so that an import never reads half a line. Run under the folder's
// exclusive lock, before an import. Returns the files cut back; IoError when
// one cannot be.
std::vector<TextFile> settleTornAppends(const QString &dataFolder);

// The text files' forms, as the stamp knows them.
std::array<TextEncoding, 4> stampEncodings(const ImportStamp &stamp);
// Written through a temporary file and a rename; IoError on failure.
void writeImportStamp(const QString &dataFolder, const ImportStamp &stamp);
// IoError when a stamp is there and cannot be removed.
void removeImportStamp(const QString &dataFolder);

} // namespace movrek
