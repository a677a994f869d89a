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
    const std::string bytes = readWholeFile(textPath);
    rf.create(R::Size);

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
    LineReader lines(bytes);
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
        if (!res.failure)
            writeFailed(e);
    }
    rf.open(R::Size);
    return res;
}

template <class R>
int exportText(RecordFile &rf, const QString &path)
{
    rf.seek(0);
    SaveFile out(path);
    std::string &buf = out.buffer();
    R rec{};
    std::int64_t row = 0;
    while (!rf.atEnd()) {
        rf.read(rec);
        formatLine(buf, row, rec);
        buf.append(text::LineEnd);
        ++row;
        out.flushIfFull();
    }
    out.commit();
    return static_cast<int>(row);
}

} // namespace

DataStore::DataStore(QString dataFolder) : folder_(std::move(dataFolder))
{
    for (const TextFile f : AllTextFiles)
        recordFile(f).bind(filePath(recordFileName(f)));
}

QString DataStore::filePath(const QString &fileName) const
{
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
    static const std::string draw = codec::encodeLiteral(u"△");
    static const std::string win = codec::encodeLiteral(u"○");
    static const std::string loss = codec::encodeLiteral(u"×");

    RecordFile &mk = MK();
    mk.seek(0);
    SaveFile out(filePath(u"TARSA.TXT"_s));
    std::string &buf = out.buffer();
    std::string date;
    TMatchRec m;
    TTaikaiRec ev;
    TBatlerRec fa;
    TBatlerRec fb;
    std::int64_t row = 0;
    using text::appendColumn;
    while (!mk.atEnd()) {
        mk.read(m);
        TK().readAt(m.TaikaiNo, ev);
        SK().readAt(m.BatlerA, fa);
        SK().readAt(m.BatlerB, fb);
        appendColumn(buf, row, true);
        date.clear();
        fmt::appendDecimal(date, ev.Year);
        date.push_back('/');
        fmt::appendDecimal(date, ev.Month);
        date.push_back('/');
        fmt::appendDecimal(date, ev.Day);
        appendColumn(buf, date);
        appendColumn(buf, ev.Kaijo.view());
        appendColumn(buf, ev.TaikaiName.view());
        appendColumn(buf, ev.ShortName.view());
        appendColumn(buf, std::int64_t{m.MatchNo});
        appendColumn(buf, m.Draw ? draw : win);
        appendColumn(buf, fa.NipName.view());
        appendColumn(buf, fb.NipName.view());
        appendColumn(buf, m.Draw ? draw : loss);
        date.clear();
        appendShortFinish(date, m);
        appendColumn(buf, date);
        appendColumn(buf, m.WinCD.view());
        buf.append(text::LineEnd);
        ++row;
        out.flushIfFull();
    }
    out.commit();
    return static_cast<int>(row);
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
    for (const auto &f : failures) {
        if (!f)
            continue;
        lines << describe(*f) + u"（この行から後は、ファイルを直して取り込み直すまでデータベースにありません）";
    }
    return lines;
}

} // namespace movrek
