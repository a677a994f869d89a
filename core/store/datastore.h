#pragma once
// The database of one data folder: the four record files, their rebuild from
// the text files and their export back to text.

#include "core/store/folderlock.h"
#include "core/store/importstamp.h"
#include "core/store/recordfile.h"
#include "core/store/textfiles.h"
#include "core/store/textimport.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace movrek {

// How an import finds its record file: at start-up not yet open; from the
// menu open, and closed first.
enum class ImportMode { Startup, Menu };

// What one import read and wrote.
using ImportResult = TextImport;

class DataStore {
public:
    // Binds the four record files to RK.Dat, SK.Dat, TK.Dat and MK.Dat of the folder.
    explicit DataStore(QString dataFolder);
    DataStore(const DataStore &) = delete;
    DataStore &operator=(const DataStore &) = delete;

    const QString &dataFolder() const { return folder_; }
    QString filePath(const QString &fileName) const;
    // The lock of the data folder, held by whoever works on it (see FolderLock).
    FolderLock &folderLock() { return lock_; }
    // Whether an import opens each record file again when it is written (the
    // program's way; the default). The command-line import only writes them,
    // and need not hold their records in memory.
    void setOpenAfterImport(bool on) { openAfterImport_ = on; }
    // The record files are mapped rather than read (RecordFile::setMapped).
    void setMapRecordFiles(bool on)
    {
        for (RecordFile &rf : files_)
            rf.setMapped(on);
    }

    RecordFile &RK() { return files_[0]; }
    RecordFile &SK() { return files_[1]; }
    RecordFile &TK() { return files_[2]; }
    RecordFile &MK() { return files_[3]; }
    RecordFile &recordFile(TextFile f) { return files_[static_cast<std::size_t>(f)]; }
    const RecordFile &recordFile(TextFile f) const { return files_[static_cast<std::size_t>(f)]; }

    // Rebuild a record file from its text file. A line
    // that cannot be imported ends the import there; the records before it are
    // written and the result names the line. A text file that cannot be read or
    // a record file that cannot be created raises IoError; the record file is
    // then left closed. The import stamp goes first: until importAll() has
    // rebuilt all four, the record files are no complete import.
    ImportResult RKTRead(ImportMode mode);
    ImportResult SKTRead(ImportMode mode);
    ImportResult TKTRead(ImportMode mode);
    ImportResult MKTRead(ImportMode mode);
    ImportResult read(TextFile f, ImportMode mode);

    // Where the last import of a text file stopped early, if it did.
    const std::optional<LineFailure> &lastImportFailure(TextFile f) const
    {
        return lastFailure_[static_cast<std::size_t>(f)];
    }

    // Opens the four record files with their record sizes, in order RK, SK, TK, MK.
    void openAll();
    // Closes the open ones, in order; files that are not open are passed over.
    void closeAll();

    // Write the text files from the record files; each returns the number of
    // records written. Every file is written whole or not at all: on an IoError
    // the old file is as it was. These write whatever the record files hold;
    // exportAll() is the export that checks first.
    int RKTWrite();
    int SKTWrite();
    int TKTWrite();
    int MKTWrite();
    int write(TextFile f);
    // TARSA.TXT: every match with its event, fighters, marks and end time.
    int ResultListWrite();
    // The four text files and TARSA.TXT, as RKTWrite, SKTWrite, TKTWrite,
    // MKTWrite and ResultListWrite write them one after the other, each file
    // in place before the next one is made, and with the same outcome on an
    // IoError: the files before the failing one are in place, it and the later
    // ones are as they were. Their lines are formatted on every core, the
    // later files' too while the earlier ones are written. progress hears of
    // each file once it is in place (its index, 0 to 4, and its count), in
    // order, one call at a time, though not necessarily on the calling
    // thread. Returns the five counts.
    std::array<int, 5> writeAll(const std::function<void(int file, int count)> &progress = {});

    // What the text file written last by RKTWrite..MKTWrite or writeAll now
    // holds, and its checksum to go on with.
    const FileState &writtenState(TextFile f) const { return written_[static_cast<std::size_t>(f)]; }
    const ContentHash &writtenSum(TextFile f) const { return writtenSum_[static_cast<std::size_t>(f)]; }

    // The form each text file was read in (the last import, or the stamp of
    // the one the record files were opened as), which the export and the
    // entries write it back in. Shift-JIS until one is known.
    TextEncoding encoding(TextFile f) const { return encodings_[static_cast<std::size_t>(f)]; }
    const std::array<TextEncoding, 4> &encodings() const { return encodings_; }
    void setEncodings(const std::array<TextEncoding, 4> &e) { encodings_ = e; }
    // Called by RKTWrite..MKTWrite when a new text file is whole on disk and
    // about to replace the old one.
    void setBeforeReplace(std::function<void(TextFile, const FileState &)> hook) { beforeReplace_ = std::move(hook); }
    // Called by them with the old text file the new one has just taken the
    // place of (SaveFile::checkReplaced); an exception puts the old one back.
    void setCheckReplaced(std::function<void(TextFile, const FileState &old, const QString &where)> hook)
    {
        checkReplaced_ = std::move(hook);
    }

private:
    template <class R>
    ImportResult importFile(ImportMode mode);
    template <class R>
    int exportFile();

    QString folder_;
    FolderLock lock_;
    bool openAfterImport_ = true;
    std::array<RecordFile, 4> files_;
    std::array<std::optional<LineFailure>, 4> lastFailure_;
    std::array<FileState, 4> written_;
    std::array<ContentHash, 4> writtenSum_;
    std::array<TextEncoding, 4> encodings_{};
    std::function<void(TextFile, const FileState &)> beforeReplace_;
    std::function<void(TextFile, const FileState &, const QString &)> checkReplaced_;
};

// The lines of the menu import's message: "所属管理ファイル　12件取り込み" ...
QStringList importMessageLines(const std::array<int, 4> &counts);
// The lines of the menu export's message, the fifth for TARSA.TXT.
QStringList exportMessageLines(const std::array<int, 5> &counts);

} // namespace movrek

namespace movrek {

// The four imports in the order RK, SK, TK, MK, with their counts and where any
// stopped early. An IoError of one import is passed on and the later ones do not
// run. When all four record files were written whole, the import stamp is
// written last: it names what was imported and any line that stopped a file.
struct ImportAllResult {
    std::array<int, 4> counts{};
    std::array<TextEncoding, 4> encodings{}; // the form each file was read in
    std::array<std::optional<LineFailure>, 4> failures;
    // The I/O code of each record file that could not be written, synced or
    // closed (the disk is full, say), or 0: then no stamp is written.
    std::array<int, 4> writeErrors{};
    bool stoppedEarly() const;
    bool writeFailed() const;
};
// Told of each file as it is done: its index (0 RKT .. 3 MKT, and 4 for
// TARSA.TXT in an export) and its count. An export tells it from the thread
// that put the file in place, which need not be the calling one; one call at
// a time, in order.
using FileProgress = std::function<void(int file, int count)>;
ImportAllResult importAll(DataStore &store, ImportMode mode, const FileProgress &progress = {});

// Start-up: when the import stamp says the record files are a complete import
// of the text files as they are now, without a line that stopped one, the
// record files are only opened; otherwise all four are imported (mode 0) and
// opened. Either way the files are open afterwards.
ImportAllResult openOrImport(DataStore &store);
// Its two halves: the record files opened when the stamp says they are that
// import (nothing is written, so the folder's shared lock is enough), and the
// import of all four with the files opened (under the exclusive lock).
std::optional<ImportAllResult> openIfCurrent(DataStore &store);
ImportAllResult importAndOpen(DataStore &store);

// Lines that tell the user which text files stopped their import early, and
// that the records after the failing line are missing until the file is mended.
QStringList stoppedImportLines(const std::array<std::optional<LineFailure>, 4> &failures);
// Lines that tell the user which record files could not be written and why:
// the import is not complete, and no line of the text files is to blame.
QStringList recordWriteLines(const ImportAllResult &all);
// Both, the record files first: everything that kept an import from being whole.
QStringList importProblemLines(const ImportAllResult &all);
// The line that says which text files were read as UTF-8 (and are written
// back so), or none when all are Shift-JIS: for the import's message and the
// start-up's report.
QStringList encodingLines(const std::array<TextEncoding, 4> &encodings);

} // namespace movrek
