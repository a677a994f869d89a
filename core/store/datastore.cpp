/*
 * Rebuilds the record files of a folder from its text files, writes them back as text, and decides
 * at start-up whether a rebuild is needed. The import stamp steers this: an import removes it
 * before touching the record files and writes it last, so a stamp marks a finished import that
 * openIfCurrent can compare with the files. The encoding an import finds stays in the store and
 * decides the form of later exports. The per-file arrays are indexed by the value of TextFile, and
 * the rows in writeAll keep that same order.
 */
#include "core/store/datastore.h"
#include "core/base/savefile.h"

#include "core/base/filereader.h"
#include "core/base/hash.h"
#include "core/base/ioerror.h"
#include "core/store/export.h"
#include "core/store/exportwriter.h"
#include "core/store/resultlist.h"
#include "core/store/textimport.h"

#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace movrek {

// folder_ is declared before lock_ in the class, so it already holds the moved-in path when lock_
// is built from it; swapping the two members would hand the lock an unset string.
DataStore::DataStore(QString dataFolder) : folder_(std::move(dataFolder)), lock_(folder_)
{
    for (const TextFile f : AllTextFiles)
        recordFile(f).bind(filePath(recordFileName(f)));
}

QString DataStore::filePath(const QString &fileName) const
{
    // An empty folder gives the bare file name, which is relative to the current directory, rather
    // than a path at the root. "data" and "data/" both lead to "data/RKT.TXT".
    if (folder_.isEmpty() || folder_.endsWith(u'/'))
        return folder_ + fileName;
    return folder_ + u'/' + fileName;
}

ImportResult DataStore::read(TextFile f, ImportMode mode)
{
    switch (f) {
    case TextFile::RKT: return RKTRead(mode);
    case TextFile::SKT: return SKTRead(mode);
    case TextFile::TKT: return TKTRead(mode);
    case TextFile::MKT: return MKTRead(mode);
    }
    return {};
}

template <class R>
ImportResult DataStore::importFile(ImportMode mode)
{
    constexpr TextFile file = TextFileOf<R>::value;
    auto &last = lastFailure_[static_cast<std::size_t>(file)];
    // Cleared before anything that can throw, so an import that ends in an IoError does not leave
    // the failing line of an earlier import behind.
    last.reset();
    // The stamp goes before the record file changes: if the program stops halfway, no stamp
    // vouches for a half-written record file.
    removeImportStamp(folder_);
    RecordFile &rf = recordFile(file);
    // A start-up import closes nothing here, so its caller must hand over record files that are
    // not open.
    if (mode == ImportMode::Menu && rf.isOpen())
        rf.close();
    // A file read as UTF-8 before stays UTF-8 while it is valid UTF-8.
    TextImport t = importTextFile<R>(filePath(textFileName(file)), rf, openAfterImport_, DefaultChunkBytes,
                                     encodings_[static_cast<std::size_t>(file)] == TextEncoding::Utf8);
    if (openAfterImport_)
        rf.open(R::Size);
    last = t.failure;
    encodings_[static_cast<std::size_t>(file)] = t.encoding;
    return t;
}

ImportResult DataStore::RKTRead(ImportMode mode)
{
    return importFile<TTarsaRec>(mode);
}
ImportResult DataStore::SKTRead(ImportMode mode)
{
    return importFile<TBatlerRec>(mode);
}
ImportResult DataStore::TKTRead(ImportMode mode)
{
    return importFile<TTaikaiRec>(mode);
}
ImportResult DataStore::MKTRead(ImportMode mode)
{
    return importFile<TMatchRec>(mode);
}

void DataStore::openAll()
{
    RK().open(TTarsaRec::Size);
    SK().open(TBatlerRec::Size);
    TK().open(TTaikaiRec::Size);
    MK().open(TMatchRec::Size);
}

void DataStore::closeAll()
{
    for (RecordFile &rf : files_)
        if (rf.isOpen())
            rf.close();
}

template <class R>
int DataStore::exportFile()
{
    constexpr TextFile file = TextFileOf<R>::value;
    auto &state = written_[static_cast<std::size_t>(file)];
    // Emptied first and filled in again by the replaced hook below. If writeFiles throws before
    // that hook has run, the state stays empty instead of describing the previous export.
    state = {};
    RecordFile &rf = recordFile(file);
    rf.seek(0);
    const RecordImage records = rf.snapshot();
    std::vector<RowsFile> rows{textRows<R>(filePath(textFileName(file)), records, encoding(file))};
    // The wrappers add the file's identity to the call. They are set only when the store has a
    // hook, since calling an empty std::function throws.
    if (beforeReplace_)
        rows[0].beforeReplace = [this](const FileState &s) { beforeReplace_(file, s); };
    if (checkReplaced_)
        rows[0].checkReplaced = [this](const FileState &old, const QString &where) {
            checkReplaced_(file, old, where);
        };
    rows[0].replaced = [this, &state](const SaveFile &out) {
        state = out.state();
        writtenSum_[static_cast<std::size_t>(file)] = out.checksum();
    };
    writeFiles(rows);
    return static_cast<int>(records.count());
}

int DataStore::RKTWrite()
{
    return exportFile<TTarsaRec>();
}
int DataStore::SKTWrite()
{
    return exportFile<TBatlerRec>();
}
int DataStore::TKTWrite()
{
    return exportFile<TTaikaiRec>();
}
int DataStore::MKTWrite()
{
    return exportFile<TMatchRec>();
}

int DataStore::write(TextFile f)
{
    switch (f) {
    case TextFile::RKT: return RKTWrite();
    case TextFile::SKT: return SKTWrite();
    case TextFile::TKT: return TKTWrite();
    case TextFile::MKT: return MKTWrite();
    }
    return 0;
}

int DataStore::ResultListWrite()
{
    // Works from the records alone and sets no hooks, so the remembered states of the four text
    // files stay as they are.
    const ResultListSource src = resultListSource(*this);
    std::vector<RowsFile> rows{resultListRows(filePath(u"TARSA.TXT"_s), src)};
    writeFiles(rows);
    return static_cast<int>(src.mk.count());
}

std::array<int, 5> DataStore::writeAll(const std::function<void(int, int)> &progress)
{
    // The states of all four are forgotten together. After a failure partway, those still filled
    // in belong to the files whose replaced hook was reached.
    written_ = {};
    std::array<RecordImage, 4> records;
    for (const TextFile f : AllTextFiles) {
        recordFile(f).seek(0);
        records[static_cast<std::size_t>(f)] = recordFile(f).snapshot();
    }
    const ResultListSource src = resultListSource(*this);
    // The position in this list doubles as the file's index: 0 to 3 match TextFile and the arrays
    // of records and encodings, 4 is TARSA.TXT. Reordering the rows would send states and counts
    // to the wrong file.
    std::vector<RowsFile> rows{textRows<TTarsaRec>(filePath(textFileName(TextFile::RKT)), records[0], encodings_[0]),
                               textRows<TBatlerRec>(filePath(textFileName(TextFile::SKT)), records[1], encodings_[1]),
                               textRows<TTaikaiRec>(filePath(textFileName(TextFile::TKT)), records[2], encodings_[2]),
                               textRows<TMatchRec>(filePath(textFileName(TextFile::MKT)), records[3], encodings_[3]),
                               resultListRows(filePath(u"TARSA.TXT"_s), src)};
    std::array<int, 5> counts{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        counts[i] = static_cast<int>(rows[i].rows);
        // TARSA.TXT at index 4 has no TextFile value and no slot in written_, so the hooks and the
        // state keeping stop at 3.
        if (i < 4 && beforeReplace_)
            rows[i].beforeReplace = [this, i](const FileState &s) { beforeReplace_(AllTextFiles[i], s); };
        if (i < 4 && checkReplaced_)
            rows[i].checkReplaced = [this, i](const FileState &old, const QString &where) {
                checkReplaced_(AllTextFiles[i], old, where);
            };
        // counts and progress are captured by reference, so these hooks must not run after
        // writeAll has returned. The state is stored before progress is told, so a listener can
        // already ask writtenState() for that file.
        rows[i].replaced = [this, i, &counts, &progress](const SaveFile &out) {
            if (i < 4) {
                written_[i] = out.state();
                writtenSum_[i] = out.checksum();
            }
            if (progress)
                progress(static_cast<int>(i), counts[i]);
        };
    }
    writeFiles(rows);
    return counts;
}

QStringList importMessageLines(const std::array<int, 4> &counts)
{
    QStringList lines;
    for (const TextFile f : AllTextFiles)
        lines << textFileLabel(f) + u"　" + QString::number(counts[static_cast<std::size_t>(f)]) + u"件取り込み";
    return lines;
}

QStringList exportMessageLines(const std::array<int, 5> &counts)
{
    QStringList lines;
    for (const TextFile f : AllTextFiles)
        lines << textFileLabel(f) + u"　" + QString::number(counts[static_cast<std::size_t>(f)]) + u"件出力";
    lines << u"試合結果一覧ファイル"_s + QString::number(counts[4]) + u"件出力";
    return lines;
}

bool ImportAllResult::stoppedEarly() const
{
    // A failure here is a refused line of a text file. A record file that could not be written
    // does not count; writeFailed() tells of that.
    for (const auto &f : failures)
        if (f)
            return true;
    return false;
}

bool ImportAllResult::writeFailed() const
{
    return std::any_of(writeErrors.begin(), writeErrors.end(), [](int code) { return code != 0; });
}

ImportAllResult importAll(DataStore &store, ImportMode mode, const FileProgress &progress)
{
    // Half an appended line that a killed entry left is taken back first: the
    // import must never read it as a line.
    settleTornAppends(store.dataFolder());
    // The forms the files were read in before, which they keep.
    if (const auto before = readImportStamp(store.dataFolder(), false))
        store.setEncodings(stampEncodings(*before));
    // Must come after the stamp has been read above, or the earlier encodings would be lost. They
    // now live in the store, where each import looks up whether its file was UTF-8.
    removeImportStamp(store.dataFolder());
    ImportAllResult all;
    ImportStamp stamp;
    for (const TextFile f : AllTextFiles) {
        const auto i = static_cast<std::size_t>(f);
        // Taken before the file is read, to compare with its change time afterwards. With a tick
        // of 100, a change time of 99 keeps the file's identity, while 100 or 105 gets its inode
        // zeroed below.
        const std::int64_t tick = fileClockNs();
        ImportResult r = store.read(f, mode);
        all.counts[i] = r.count;
        if (progress)
            progress(static_cast<int>(i), r.count);
        all.encodings[i] = r.encoding;
        StampEntry &e = stamp[f];
        e.text = r.source;
        e.textSum = r.sourceSum;
        e.encoding = r.encoding;
        // Changed in the tick it was opened in: its times may not tell a later
        // change in that tick, so a start-up reads it rather than trust them.
        if (e.text.ctimeNs >= tick)
            e.text.inode = 0;
        e.lines = r.count;
        e.recordBytes = r.recordBytes;
        e.recordHash = r.recordHash;
        // The failure is described for the stamp before it is moved into the result further down;
        // the other order would read a moved-from value.
        if (r.failure) {
            e.stopLine = r.failure->line;
            e.stopReason = describe(f, r.failure->fault);
        }
        all.failures[i] = std::move(r.failure);
        all.writeErrors[i] = r.writeError;
    }
    // The stamp was removed at the start, so leaving here means the next start-up finds none and
    // imports again. A refused line is different: it is recorded in the stamp and does not prevent
    // one.
    if (all.writeFailed())
        return all; // not a complete import: no stamp
    // The record files' identities, once the coarse clock the file system
    // stamps change times with has passed the last of them: a write to a
    // record file from then on changes its change time, so that a view can
    // trust a file that still has its identity without reading it all.
    std::int64_t latest = 0;
    for (const TextFile f : AllTextFiles) {
        recordIdentity(stamp[f], store.recordFile(f).path());
        latest = std::max(latest, stamp[f].recordCtimeNs);
    }
    waitForClockPast(latest);
    writeImportStamp(store.dataFolder(), stamp);
    return all;
}

std::optional<ImportAllResult> openIfCurrent(DataStore &store)
{
    // The checks run in two steps: first the text files against the stamp, then the record files,
    // which are opened for it. If the second step fails they are closed again, because the
    // start-up import that follows in openOrImport does not close them itself.
    if (const auto stamp = readImportStamp(store.dataFolder())) {
        ExportReadiness r;
        checkText(store, *stamp, r);
        if (r.ready()) {
            store.openAll();
            checkRecords(store, *stamp, r);
            if (r.ready()) {
                ImportAllResult all;
                // Nothing was imported, so the counts are the line counts the stamp kept from the
                // import it describes.
                for (const TextFile f : AllTextFiles)
                    all.counts[static_cast<std::size_t>(f)] = (*stamp)[f].lines;
                all.encodings = stampEncodings(*stamp);
                store.setEncodings(all.encodings);
                return all;
            }
            store.closeAll();
        }
    }
    return std::nullopt;
}

ImportAllResult importAndOpen(DataStore &store)
{
    // The result is not looked at before opening: the files are opened even when a line stopped an
    // import or a write failed, and the caller learns of it from the returned value. An IoError
    // passes through and skips the opening.
    ImportAllResult all = importAll(store, ImportMode::Startup);
    store.openAll();
    return all;
}

ImportAllResult openOrImport(DataStore &store)
{
    if (auto all = openIfCurrent(store))
        return std::move(*all);
    return importAndOpen(store);
}

QStringList stoppedImportLines(const std::array<std::optional<LineFailure>, 4> &failures)
{
    QStringList lines;
    for (const auto &f : failures) {
        if (!f)
            continue;
        lines << describe(*f) + u"（この行から後は、ファイルを直して取り込み直すまでデータベースにありません）";
    }
    return lines;
}

QStringList recordWriteLines(const ImportAllResult &all)
{
    QStringList lines;
    for (const TextFile f : AllTextFiles) {
        const int code = all.writeErrors[static_cast<std::size_t>(f)];
        if (!code)
            continue;
        // The three texts go in with one arg() call, which replaces the markers in a single pass.
        // Chained calls could take a percent sign with a digit inside the error text for a marker.
        lines << u"%1 に書き込めません: %2（%3 の取り込みは終わっていません。%3 はそのままです。"
                 u"書き込めるようにしてから、取り込み直してください）"_s.arg(recordFileName(f), ioErrorText(code),
                                                                             textFileName(f));
    }
    return lines;
}

QStringList importProblemLines(const ImportAllResult &all)
{
    return recordWriteLines(all) + stoppedImportLines(all.failures);
}

QStringList encodingLines(const std::array<TextEncoding, 4> &encodings)
{
    QStringList files;
    for (const TextFile f : AllTextFiles) {
        // Shift-JIS is the expected form and is not mentioned. With SKT.TXT as UTF-8 with a BOM
        // and MKT.TXT as plain UTF-8, the list reads "SKT.TXT（BOM 付き）・MKT.TXT".
        const TextEncoding e = encodings[static_cast<std::size_t>(f)];
        if (e != TextEncoding::ShiftJis)
            files << textFileName(f) + (e == TextEncoding::Utf8Bom ? u"（BOM 付き）"_s : QString());
    }
    if (files.isEmpty())
        return {};
    return {
        u"%1 は UTF-8 で保存されていたので、UTF-8 として読みました。出力と追加・修正でも UTF-8 のまま書きます"_s.arg(
            files.join(u"・"_s))};
}

} // namespace movrek
