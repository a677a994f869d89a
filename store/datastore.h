#pragma once
// The database of one data folder: the four record files, their rebuild from
// the text files and their export back to text.

#include "store/recordfile.h"
#include "store/textfiles.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace movrek {

struct ImportResult {
    int count = 0;                       // lines read, the failing line included
    std::optional<LineFailure> failure;  // the line that stopped the import
};

class DataStore {
public:
    // Binds the four record files to RK.Dat, SK.Dat, TK.Dat and MK.Dat of the folder.
    explicit DataStore(QString dataFolder);
    DataStore(const DataStore &) = delete;
    DataStore &operator=(const DataStore &) = delete;

    const QString &dataFolder() const { return folder_; }
    QString filePath(const QString &fileName) const;

    RecordFile &RK() { return files_[0]; }
    RecordFile &SK() { return files_[1]; }
    RecordFile &TK() { return files_[2]; }
    RecordFile &MK() { return files_[3]; }
    RecordFile &recordFile(TextFile f) { return files_[static_cast<std::size_t>(f)]; }

    // Rebuild a record file from its text file. Mode 1: the record file is open
    // and is closed first (the menu import); any other mode: start-up. A line
    // that cannot be imported ends the import there; the records before it are
    // written and the result names the line. A text file that cannot be read or
    // a record file that cannot be created raises IoError; the record file is
    // then left closed.
    ImportResult RKTRead(int mode);
    ImportResult SKTRead(int mode);
    ImportResult TKTRead(int mode);
    ImportResult MKTRead(int mode);
    ImportResult read(TextFile f, int mode);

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
    // the old file is as it was.
    int RKTWrite();
    int SKTWrite();
    int TKTWrite();
    int MKTWrite();
    int write(TextFile f);
    // TARSA.TXT: every match with its event, fighters, marks and end time.
    int ResultListWrite();

private:
    template <class R>
    ImportResult importFile(int mode);

    QString folder_;
    std::array<RecordFile, 4> files_;
    std::array<std::optional<LineFailure>, 4> lastFailure_;
};

// The lines of the menu import's message: "所属管理ファイル　12件取り込み" ...
QStringList importMessageLines(const std::array<int, 4> &counts);
// The lines of the menu export's message, the fifth for TARSA.TXT.
QStringList exportMessageLines(const std::array<int, 5> &counts);

} // namespace movrek

namespace movrek {

// The four imports in the order RK, SK, TK, MK, with their counts and where any
// stopped early. An IoError of one import is passed on and the later ones do not run.
struct ImportAllResult {
    std::array<int, 4> counts{};
    std::array<std::optional<LineFailure>, 4> failures;
    bool stoppedEarly() const;
};
ImportAllResult importAll(DataStore &store, int mode);

// The five exports in order; an IoError of one is passed on and the later ones
// do not run (the files written before it are complete).
std::array<int, 5> exportAll(DataStore &store);

// Lines that tell the user which text files stopped their import early, and
// that the records after the failing line are missing until the file is mended.
QStringList stoppedImportLines(const std::array<std::optional<LineFailure>, 4> &failures);

} // namespace movrek
