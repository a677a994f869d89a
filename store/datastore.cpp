/*
 * Moves four kinds of records between text files and record files, and writes a list of match
 * results as a further text file. Two templates, one for import and one for export, do the work
 * for all four record types; the public methods choose the type, the file and the path. A line
 * that fails to parse or to be written comes back as a LineFailure, also kept in lastFailure_,
 * while errors in reading the text or creating the record file go to the caller as exceptions.
 * Exports work from snapshots of the records.
 */
#include "store/datastore.h"

#include "detail/timeedit.h"
#include "store/codec.h"
#include "store/format.h"
#include "store/savefile.h"

using namespace Qt::StringLiterals;

namespace movrek {

namespace {

template <class R>
ImportResult importText(RecordFile &rf, const QString &textPath, int mode)
{
    constexpr TextFile file = TextFileOf<R>::value;
    if (mode == 1 && rf.isOpen())
        rf.close();
    // Read before rf.create(), so a text file that cannot be read raises its error while the old
    // records are still in place. The columns parsed below are views into these bytes, which must
    // outlive the loop.
    const ByteImage bytes = readWholeFile(textPath);
    // One record per line: as many as there are CRs, one more for a last line
    // without an end.
    const std::string_view text = bytes.view();
    // Two lines that both end in CR LF give 3 here, one more than there are. The loop below, not
    // this number, decides how many records are written.
    const auto lineCount = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r')) + 1;
    rf.create(R::Size, lineCount);

    ImportResult res;
    auto writeFailed = [&](const IoError &e) {
        // Only the records that reached the disk whole stay; the first one that
        // did not is the failing line.
        const auto durable = static_cast<int>(rf.durableRecords());
        res.count = durable + 1;
        LineFault fault;
        fault.kind = LineFault::WriteFailed;
        fault.ioCode = e.code();
        res.failure = LineFailure{file, durable + 1, std::move(fault)};
    };

    R rec{};
    text::Columns cols;
    LineReader lines(text);
    while (!lines.atEnd()) {
        const std::string_view line = lines.next();
        ++res.count;
        cols.split(line);
        if (auto fault = parseLine(cols, rec)) {
            res.failure = LineFailure{file, res.count, std::move(*fault)};
            break;
        }
        try {
            rf.write(rec);
        } catch (const IoError &e) {
            writeFailed(e);
            break;
        }
    }
    try {
        rf.close();
    } catch (const IoError &e) {
        // A failure found in the loop keeps its place; only an import that looked complete until
        // now is turned into a write failure.
        if (!res.failure)
            writeFailed(e);
    }
    // Reached after a full import and after a reported failure alike, so the record file is open
    // again whenever a result is returned.
    rf.open(R::Size);
    return res;
}

template <class R>
int exportText(RecordFile &rf, const QString &path)
{
    rf.seek(0);
    const RecordImage records = rf.snapshot();
    SaveFile out(path);
    std::string &buf = out.buffer();
    text::LineBuilder line;
    R rec{};
    // Taken from the snapshot, so the loop bound, the rows read and the returned count agree.
    const std::int64_t n = records.count();
    for (std::int64_t row = 0; row < n; ++row) {
        load(rec, records.raw(row));
        line.clear();
        formatLine(line, row, rec);
        buf.append(line.view());
        buf.append(text::LineEnd);
        // Asked after each row, when the buffer ends with a whole line, so the output need not
        // pile up in memory until commit().
        out.flushIfFull();
    }
    out.commit();
    return static_cast<int>(n);
}

// A fighter's full name straight from the record's bytes.
std::string_view nipName(const RecordImage &sk, std::int64_t n)
{
    // The number comes from a match record, so it is checked before raw() is used to form a
    // pointer.
    sk.check(n);
    const std::uint8_t *p = sk.raw(n);
    // Byte 1 holds the length and the text starts at byte 2. The cap keeps a larger length, say
    // 200, from reaching past the 40 bytes of the name. The view points into sk and must not
    // outlive it.
    return {reinterpret_cast<const char *>(p + 2), std::min<std::size_t>(p[1], 40)};
}

} // namespace

DataStore::DataStore(QString dataFolder) : folder_(std::move(dataFolder))
{
    for (const TextFile f : AllTextFiles)
        recordFile(f).bind(filePath(recordFileName(f)));
}

QString DataStore::filePath(const QString &fileName) const
{
    // An empty folder must not gain a slash, which would turn a relative name into one at the
    // root. "data" and "data/" both lead to "data/RK.Dat".
    if (folder_.isEmpty() || folder_.endsWith(u'/'))
        return folder_ + fileName;
    return folder_ + u'/' + fileName;
}

ImportResult DataStore::read(TextFile f, int mode)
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
ImportResult DataStore::importFile(int mode)
{
    constexpr TextFile file = TextFileOf<R>::value;
    auto &last = lastFailure_[static_cast<std::size_t>(file)];
    // Cleared first, so that an import that ends in an exception does not leave the failure of an
    // earlier run behind.
    last.reset();
    ImportResult r = importText<R>(recordFile(file), filePath(textFileName(file)), mode);
    last = r.failure;
    return r;
}

ImportResult DataStore::RKTRead(int mode) { return importFile<TTarsaRec>(mode); }
ImportResult DataStore::SKTRead(int mode) { return importFile<TBatlerRec>(mode); }
ImportResult DataStore::TKTRead(int mode) { return importFile<TTaikaiRec>(mode); }
ImportResult DataStore::MKTRead(int mode) { return importFile<TMatchRec>(mode); }

void DataStore::openAll()
{
    // Each size must belong to the same record type that the import and export of that file use.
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

int DataStore::RKTWrite() { return exportText<TTarsaRec>(RK(), filePath(textFileName(TextFile::RKT))); }
int DataStore::SKTWrite() { return exportText<TBatlerRec>(SK(), filePath(textFileName(TextFile::SKT))); }
int DataStore::TKTWrite() { return exportText<TTaikaiRec>(TK(), filePath(textFileName(TextFile::TKT))); }
int DataStore::MKTWrite() { return exportText<TMatchRec>(MK(), filePath(textFileName(TextFile::MKT))); }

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
    // The marks are encoded on the first call and kept for later ones.
    static const std::string draw = codec::encodeLiteral(u"△");
    static const std::string win = codec::encodeLiteral(u"○");
    static const std::string loss = codec::encodeLiteral(u"×");

    MK().seek(0);
    const RecordImage mk = MK().snapshot();
    SaveFile out(filePath(u"TARSA.TXT"_s));
    std::string &buf = out.buffer();
    const std::int64_t n = mk.count();
    RecordImage tk;
    RecordImage sk;
    // Without matches the other two files are not touched, and an empty list is written.
    if (n > 0) {
        tk = TK().snapshot();
        sk = SK().snapshot();
    }
    // Matches come in runs of one event: its four columns are joined once a run.
    text::LineBuilder eventColumns;
    // No event is joined yet, so a first match with event number 0 or higher builds the columns.
    std::int64_t lastEvent = -1;
    text::LineBuilder line;
    std::string time;
    TMatchRec m;
    TTaikaiRec ev;
    for (std::int64_t row = 0; row < n; ++row) {
        load(m, mk.raw(row));
        // Only the previous row is compared. Events 3, 3, 5, 3 cause three reads; matches in mixed
        // order cost more reads but give the same text.
        if (m.TaikaiNo != lastEvent) {
            tk.read(m.TaikaiNo, ev);
            eventColumns.clear();
            // The date is one column made of three numbers, so its comma and slashes are put by
            // hand and each number gets the flag that the row number, the line's first column,
            // gets below.
            eventColumns.put(',');
            eventColumns.number(ev.Year, true);
            eventColumns.put('/');
            eventColumns.number(ev.Month, true);
            eventColumns.put('/');
            eventColumns.number(ev.Day, true);
            eventColumns.text(ev.Kaijo.view());
            eventColumns.text(ev.TaikaiName.view());
            eventColumns.text(ev.ShortName.view());
            lastEvent = m.TaikaiNo;
        }
        const std::string_view a = nipName(sk, m.BatlerA);
        const std::string_view b = nipName(sk, m.BatlerB);
        // appendShortFinish adds to the string, so the previous match's time has to go first.
        time.clear();
        appendShortFinish(time, m);
        line.clear();
        line.number(static_cast<std::uint64_t>(row), true);
        // Already joined with its commas, the leading one included, so it goes in as it stands.
        line.raw(eventColumns.view());
        line.number(m.MatchNo);
        // BatlerA is shown as the winner unless the match is a draw: ○ A B ×, or △ A B △.
        line.text(m.Draw ? draw : win);
        line.text(a);
        line.text(b);
        line.text(m.Draw ? draw : loss);
        line.text(time);
        line.text(m.WinCD.view());
        buf.append(line.view());
        buf.append(text::LineEnd);
        out.flushIfFull();
    }
    out.commit();
    return static_cast<int>(n);
}

QStringList importMessageLines(const std::array<int, 4> &counts)
{
    QStringList lines;
    // The order of the lines follows AllTextFiles, while each count is found by the enum value.
    for (const TextFile f : AllTextFiles)
        lines << textFileLabel(f) + u"　" + QString::number(counts[static_cast<std::size_t>(f)]) + u"件取り込み";
    return lines;
}

QStringList exportMessageLines(const std::array<int, 5> &counts)
{
    QStringList lines;
    for (const TextFile f : AllTextFiles)
        lines << textFileLabel(f) + u"　" + QString::number(counts[static_cast<std::size_t>(f)]) + u"件出力";
    // The result list has no TextFile value, so its count sits in slot 4, where exportAll puts it.
    lines << u"試合結果一覧ファイル"_s + QString::number(counts[4]) + u"件出力";
    return lines;
}

} // namespace movrek

namespace movrek {

bool ImportAllResult::stoppedEarly() const
{
    for (const auto &f : failures)
        if (f)
            return true;
    return false;
}

ImportAllResult importAll(DataStore &store, int mode)
{
    ImportAllResult all;
    for (const TextFile f : AllTextFiles) {
        const auto i = static_cast<std::size_t>(f);
        // A file that stops at a bad line does not hold back the next ones: its failure is stored
        // and the loop goes on.
        ImportResult r = store.read(f, mode);
        all.counts[i] = r.count;
        all.failures[i] = std::move(r.failure);
    }
    return all;
}

std::array<int, 5> exportAll(DataStore &store)
{
    std::array<int, 5> counts{};
    for (const TextFile f : AllTextFiles)
        counts[static_cast<std::size_t>(f)] = store.write(f);
    counts[4] = store.ResultListWrite();
    return counts;
}

QStringList stoppedImportLines(const std::array<std::optional<LineFailure>, 4> &failures)
{
    QStringList lines;
    // Empty slots add nothing, so an import without failures gives an empty list.
    for (const auto &f : failures) {
        if (!f)
            continue;
        lines << describe(*f) + u"（この行から後は、ファイルを直して取り込み直すまでデータベースにありません）";
    }
    return lines;
}

} // namespace movrek
