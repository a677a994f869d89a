#include "store/datastore.h"

#include "wording/timeedit.h"
#include "store/codec.h"
#include "store/filereader.h"
#include "store/format.h"
#include "store/hash.h"
#include "store/parallel.h"
#include "store/savefile.h"
#include "store/textimport.h"

using namespace Qt::StringLiterals;

namespace movrek {

namespace {

// Writes the lines of rows [0, n) to out: windows of rows are formatted on
// every core, each range into a buffer of its own, and written in order.
template <class Format>
void writeRows(SaveFile &out, std::int64_t n, Format &&format)
{
    constexpr std::int64_t kRows = 8192;
    const auto workers = static_cast<std::int64_t>(workerCount());
    std::vector<std::string> bufs(static_cast<std::size_t>(workers));
    for (std::int64_t from = 0; from < n; from += kRows * workers) {
        const std::int64_t parts = std::min(workers, (n - from + kRows - 1) / kRows);
        parallelFor(static_cast<std::size_t>(parts), [&](std::size_t i) {
            std::string &b = bufs[i];
            b.clear();
            const std::int64_t a = from + static_cast<std::int64_t>(i) * kRows;
            format(a, std::min(n, a + kRows), b);
        });
        for (std::int64_t i = 0; i < parts; ++i)
            out.write(bufs[static_cast<std::size_t>(i)]);
    }
}

template <class R>
int exportText(RecordFile &rf, const QString &path, FileState &written,
               const std::function<void(const FileState &)> &beforeReplace)
{
    rf.seek(0);
    const RecordImage records = rf.snapshot();
    SaveFile out(path);
    out.beforeReplace(beforeReplace);
    const std::int64_t n = records.count();
    writeRows(out, n, [&](std::int64_t from, std::int64_t to, std::string &buf) {
        text::LineBuilder line;
        R rec{};
        for (std::int64_t row = from; row < to; ++row) {
            load(rec, records.raw(row));
            line.clear();
            formatLine(line, row, rec);
            buf.append(line.view());
            buf.append(text::LineEnd);
        }
    });
    out.commit();
    written = out.state();
    return static_cast<int>(n);
}

// Every fighter's full name as a column of the result list (quoted where the
// join rules want it), made once for all the matches that name them.
class NameColumns {
public:
    explicit NameColumns(const RecordImage &sk)
    {
        const std::int64_t n = sk.count();
        at_.reserve(static_cast<std::size_t>(n) + 1);
        text::LineBuilder col;
        for (std::int64_t i = 0; i < n; ++i) {
            // The name straight from the record's bytes: a length byte, then the text.
            const std::uint8_t *p = sk.raw(i) + TBatlerRec::At::NipName;
            col.clear();
            col.text({reinterpret_cast<const char *>(p + 1), std::min<std::size_t>(p[0], decltype(TBatlerRec::NipName)::Capacity)},
                     true);
            at_.push_back(bytes_.size());
            bytes_.append(col.view());
        }
        at_.push_back(bytes_.size());
        path_ = sk.path();
    }
    std::string_view operator[](std::int64_t n) const
    {
        if (n < 0 || n + 1 >= static_cast<std::int64_t>(at_.size()))
            throw IoError(iocode::ReadPastEnd, path_);
        const auto i = static_cast<std::size_t>(n);
        return std::string_view(bytes_).substr(at_[i], at_[i + 1] - at_[i]);
    }

private:
    std::string bytes_;
    std::vector<std::size_t> at_;
    QString path_;
};

} // namespace

DataStore::DataStore(QString dataFolder) : folder_(std::move(dataFolder)), lock_(folder_)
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
    last.reset();
    removeImportStamp(folder_);
    RecordFile &rf = recordFile(file);
    if (mode == ImportMode::Menu && rf.isOpen())
        rf.close();
    TextImport t = importTextFile<R>(filePath(textFileName(file)), rf, openAfterImport_);
    if (openAfterImport_)
        rf.open(R::Size);
    last = t.failure;
    return t;
}

ImportResult DataStore::RKTRead(ImportMode mode) { return importFile<TTarsaRec>(mode); }
ImportResult DataStore::SKTRead(ImportMode mode) { return importFile<TBatlerRec>(mode); }
ImportResult DataStore::TKTRead(ImportMode mode) { return importFile<TTaikaiRec>(mode); }
ImportResult DataStore::MKTRead(ImportMode mode) { return importFile<TMatchRec>(mode); }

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
    state = {};
    std::function<void(const FileState &)> hook;
    if (beforeReplace_)
        hook = [this, file](const FileState &s) { beforeReplace_(file, s); };
    return exportText<R>(recordFile(file), filePath(textFileName(file)), state, hook);
}

int DataStore::RKTWrite() { return exportFile<TTarsaRec>(); }
int DataStore::SKTWrite() { return exportFile<TBatlerRec>(); }
int DataStore::TKTWrite() { return exportFile<TTaikaiRec>(); }
int DataStore::MKTWrite() { return exportFile<TMatchRec>(); }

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

    MK().seek(0);
    const RecordImage mk = MK().snapshot();
    SaveFile out(filePath(u"TARSA.TXT"_s));
    const std::int64_t n = mk.count();
    RecordImage tk;
    RecordImage sk;
    if (n > 0) {
        tk = TK().snapshot();
        sk = SK().snapshot();
    }
    const NameColumns names(sk);
    writeRows(out, n, [&](std::int64_t from, std::int64_t to, std::string &buf) {
        // Matches come in runs of one event: its four columns are joined once a run.
        text::LineBuilder eventColumns;
        std::int64_t lastEvent = -1;
        text::LineBuilder line;
        std::string time;
        TMatchRec m;
        TTaikaiRec ev;
        for (std::int64_t row = from; row < to; ++row) {
            load(m, mk.raw(row));
            if (m.TaikaiNo != lastEvent) {
                tk.read(m.TaikaiNo, ev);
                eventColumns.clear();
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
            time.clear();
            appendShortFinish(time, m);
            line.clear();
            line.number(static_cast<std::uint64_t>(row), true);
            line.raw(eventColumns.view());
            line.number(m.MatchNo);
            line.text(m.Draw ? draw : win);
            line.put(',');
            line.raw(names[m.BatlerA]);
            line.put(',');
            line.raw(names[m.BatlerB]);
            line.text(m.Draw ? draw : loss);
            line.text(time);
            line.text(m.WinCD.view());
            buf.append(line.view());
            buf.append(text::LineEnd);
        }
    });
    out.commit();
    return static_cast<int>(n);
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

bool ImportAllResult::writeFailed() const
{
    for (const auto &f : failures)
        if (f && f->fault.kind == LineFault::WriteFailed)
            return true;
    return false;
}

namespace {

void recordEntry(StampEntry &e, const RecordImage &img)
{
    e.recordBytes = static_cast<std::int64_t>(img.bytes().size());
    e.recordHash = contentHash(img.bytes());
}

} // namespace

ImportAllResult importAll(DataStore &store, ImportMode mode, const FileProgress &progress)
{
    removeImportStamp(store.dataFolder());
    ImportAllResult all;
    ImportStamp stamp;
    for (const TextFile f : AllTextFiles) {
        const auto i = static_cast<std::size_t>(f);
        ImportResult r = store.read(f, mode);
        all.counts[i] = r.count;
        if (progress)
            progress(static_cast<int>(i), r.count);
        StampEntry &e = stamp[f];
        e.text = r.source;
        e.lines = r.count;
        e.recordBytes = r.recordBytes;
        e.recordHash = r.recordHash;
        if (r.failure) {
            e.stopLine = r.failure->line;
            e.stopReason = describe(f, r.failure->fault);
        }
        all.failures[i] = std::move(r.failure);
    }
    if (all.writeFailed())
        return all; // not a complete import: no stamp
    writeImportStamp(store.dataFolder(), stamp);
    return all;
}

namespace {

// The text files' part of a stamp, against what they hold now. Quick: a file
// whose identity is as the stamp has it is not read again (start-up); else
// every file is read and its checksum compared (the export's check).
void checkText(DataStore &store, const ImportStamp &stamp, ExportReadiness &r, bool quick = false)
{
    // The four files are read side by side.
    std::array<FileState, 4> current;
    parallelFor(4, [&](std::size_t i) {
        const QString path = store.filePath(textFileName(AllTextFiles[i]));
        const StampEntry &e = stamp[AllTextFiles[i]];
        if (quick && untouchedSince(path, e.text))
            current[i] = e.text;
        else if (quick && untouchedSince(path, e.exported))
            current[i] = e.exported;
        else
            current[i] = currentFileState(path);
    });
    for (const TextFile f : AllTextFiles) {
        const StampEntry &e = stamp[f];
        const FileState &now = current[static_cast<std::size_t>(f)];
        if (e.exported.size >= 0 && now == e.exported)
            continue; // written by an export of these record files that did not finish
        if (!(now == e.text))
            r.issues.push_back({ExportReadiness::TextChanged, f});
        else if (e.stopLine)
            r.issues.push_back({ExportReadiness::Stopped, f, e.stopLine, e.stopReason});
    }
}

// The record files' part, against the open files.
void checkRecords(DataStore &store, const ImportStamp &stamp, ExportReadiness &r)
{
    for (const TextFile f : AllTextFiles) {
        const StampEntry &e = stamp[f];
        StampEntry now;
        recordEntry(now, store.recordFile(f).snapshot());
        if (now.recordBytes != e.recordBytes || now.recordHash != e.recordHash)
            r.issues.push_back({ExportReadiness::RecordsChanged, f});
    }
}

} // namespace

ImportAllResult openOrImport(DataStore &store)
{
    if (const auto stamp = readImportStamp(store.dataFolder())) {
        ExportReadiness r;
        checkText(store, *stamp, r, true);
        if (r.ready()) {
            store.openAll();
            checkRecords(store, *stamp, r);
            if (r.ready()) {
                ImportAllResult all;
                for (const TextFile f : AllTextFiles)
                    all.counts[static_cast<std::size_t>(f)] = (*stamp)[f].lines;
                return all;
            }
            store.closeAll();
        }
    }
    ImportAllResult all = importAll(store, ImportMode::Startup);
    store.openAll();
    return all;
}

bool ExportReadiness::stale() const
{
    for (const Issue &i : issues)
        if (i.kind != Stopped)
            return true;
    return false;
}

QStringList ExportReadiness::lines() const
{
    QStringList out;
    for (const Issue &i : issues) {
        const QString name = textFileName(i.file);
        switch (i.kind) {
        case Ready: break;
        case NoImport:
            out << u"テキストファイルの取り込みが最後まで終わっていません（中断されたか、レコードファイルを書けませんでした）"_s;
            break;
        case TextChanged:
            out << u"%1 は取り込みの後で変更されています"_s.arg(name);
            break;
        case RecordsChanged:
            out << u"%1 は %2 の取り込みで書いたものと違います"_s.arg(recordFileName(i.file), name);
            break;
        case Stopped:
            out << u"%1 %2行目: %3（取り込みはこの行で止まり、この行から後はレコードファイルにありません）"_s.arg(name)
                       .arg(i.line)
                       .arg(i.reason);
            break;
        }
    }
    return out;
}

ExportReadiness exportReadiness(DataStore &store)
{
    ExportReadiness r;
    const auto stamp = readImportStamp(store.dataFolder());
    if (!stamp) {
        r.issues.push_back({ExportReadiness::NoImport, TextFile::RKT});
        return r;
    }
    checkRecords(store, *stamp, r);
    checkText(store, *stamp, r);
    return r;
}

QString recordsIncomplete(DataStore &store)
{
    const auto stamp = readImportStamp(store.dataFolder());
    ExportReadiness r;
    if (!stamp)
        r.issues.push_back({ExportReadiness::NoImport, TextFile::RKT});
    else
        checkRecords(store, *stamp, r);
    if (r.ready())
        return {};
    return r.lines().join(u'\n') + u"\nレコードファイルを作り直すには movrek-cli import を実行してください"_s;
}

namespace {

struct ProblemScan {
    std::vector<ExportProblem> &out;
    std::size_t limit;
    TextFile file;
    bool full() const { return out.size() >= limit; }

    void string(std::int64_t record, int column, std::string_view s)
    {
        for (std::size_t i = 0; i < s.size(); ++i) {
            const char c = s[i];
            if (c != '\r' && c != '\n' && c != 0x1A)
                continue;
            const char *name = c == '\r' ? "CR" : c == '\n' ? "LF" : "^Z";
            if (!full())
                out.push_back({file, record, column,
                               u"%1 バイト目に %2（%3）があり、テキストファイルに書くと取り込み直せません"_s.arg(i + 1)
                                   .arg(QString::fromLatin1(name))
                                   .arg(QString::number(static_cast<unsigned char>(c), 16).toUpper().rightJustified(2, u'0'))});
            return;
        }
    }
    void reference(std::int64_t record, int column, unsigned value, TextFile target, std::int64_t count)
    {
        if (value < count || full())
            return;
        out.push_back({file, record, column,
                       u"%1 は %2 にありません（%2 は %3 件）"_s.arg(value).arg(recordFileName(target)).arg(count)});
    }
};

} // namespace

std::vector<ExportProblem> exportProblems(DataStore &store, std::size_t limit)
{
    std::vector<ExportProblem> out;
    const RecordImage rk = store.RK().snapshot();
    const RecordImage sk = store.SK().snapshot();
    const RecordImage tk = store.TK().snapshot();
    const RecordImage mk = store.MK().snapshot();
    ProblemScan scan{out, limit, TextFile::RKT};
    TTarsaRec t;
    for (std::int64_t n = 0; n < rk.count() && !scan.full(); ++n) {
        load(t, rk.raw(n));
        scan.string(n, column(RktColumn::Name), t.Name.view());
    }
    scan.file = TextFile::SKT;
    TBatlerRec b;
    for (std::int64_t n = 0; n < sk.count() && !scan.full(); ++n) {
        load(b, sk.raw(n));
        scan.string(n, column(SktColumn::NipName), b.NipName.view());
        scan.string(n, column(SktColumn::IndexName), b.IndexName.view());
        scan.string(n, column(SktColumn::AlpName), b.AlpName.view());
        scan.string(n, column(SktColumn::Biko), b.Biko.view());
    }
    scan.file = TextFile::TKT;
    TTaikaiRec e;
    for (std::int64_t n = 0; n < tk.count() && !scan.full(); ++n) {
        load(e, tk.raw(n));
        scan.string(n, column(TktColumn::Kaijo), e.Kaijo.view());
        scan.string(n, column(TktColumn::TaikaiName), e.TaikaiName.view());
        scan.string(n, column(TktColumn::ShortName), e.ShortName.view());
    }
    // The matches, by far the most records, in ranges side by side; the
    // problems come out in record order all the same.
    const std::int64_t count = mk.count();
    const std::int64_t ranges = std::max<std::int64_t>(1, std::min<std::int64_t>(64, count / 16384));
    std::vector<std::vector<ExportProblem>> found(static_cast<std::size_t>(ranges));
    parallelFor(found.size(), [&](std::size_t i) {
        ProblemScan part{found[i], limit - std::min(limit, out.size()), TextFile::MKT};
        TMatchRec m;
        const std::int64_t from = count * static_cast<std::int64_t>(i) / ranges;
        const std::int64_t to = count * static_cast<std::int64_t>(i + 1) / ranges;
        for (std::int64_t n = from; n < to && !part.full(); ++n) {
            load(m, mk.raw(n));
            part.reference(n, column(MktColumn::TaikaiNo), m.TaikaiNo, TextFile::TKT, tk.count());
            part.reference(n, column(MktColumn::BatlerA), m.BatlerA, TextFile::SKT, sk.count());
            part.reference(n, column(MktColumn::BatlerB), m.BatlerB, TextFile::SKT, sk.count());
            part.string(n, column(MktColumn::WinCD), m.WinCD.view());
            part.string(n, column(MktColumn::Biko), m.Biko.view());
        }
    });
    for (const auto &f : found)
        for (const ExportProblem &p : f)
            if (out.size() < limit)
                out.push_back(p);
    return out;
}

QString describe(const ExportProblem &p)
{
    return u"%1 のレコード %2: %3（列%4）の %5"_s.arg(recordFileName(p.file))
        .arg(p.record)
        .arg(columnName(p.file, p.column))
        .arg(p.column)
        .arg(p.what);
}

ExportResult exportAll(DataStore &store, bool force, const FileProgress &progress)
{
    ExportResult res;
    res.readiness = exportReadiness(store);
    if (!res.readiness.ready() && !force)
        return res;
    res.problems = exportProblems(store);
    if (!res.problems.empty())
        return res;
    // A read-only file among the five would stop the export half-way.
    for (const TextFile f : AllTextFiles)
        requireWritable(store.filePath(textFileName(f)));
    requireWritable(store.filePath(u"TARSA.TXT"_s));
    // Before each text file is replaced, the stamp learns what it will hold,
    // so an export that is killed or fails half-way leaves a folder the next
    // export takes as it is.
    std::optional<ImportStamp> stamp;
    if (res.readiness.ready())
        stamp = readImportStamp(store.dataFolder());
    if (stamp)
        store.setBeforeReplace([&](TextFile f, const FileState &s) {
            (*stamp)[f].exported = s;
            writeImportStamp(store.dataFolder(), *stamp);
        });
    struct Reset {
        DataStore &s;
        ~Reset() { s.setBeforeReplace({}); }
    } reset{store};
    for (const TextFile f : AllTextFiles) {
        const auto i = static_cast<std::size_t>(f);
        res.counts[i] = store.write(f);
        if (progress)
            progress(static_cast<int>(i), res.counts[i]);
    }
    res.counts[4] = store.ResultListWrite();
    if (progress)
        progress(4, res.counts[4]);
    res.written = true;
    // The text files now hold exactly what the record files hold. The record
    // files' part stands as it was, unless the export was forced past it.
    ImportStamp done;
    for (const TextFile f : AllTextFiles) {
        StampEntry &e = done[f];
        e.text = store.writtenState(f);
        e.lines = res.counts[static_cast<std::size_t>(f)];
        if (stamp) {
            e.recordBytes = (*stamp)[f].recordBytes;
            e.recordHash = (*stamp)[f].recordHash;
        } else {
            recordEntry(e, store.recordFile(f).snapshot());
        }
    }
    writeImportStamp(store.dataFolder(), done);
    return res;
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
