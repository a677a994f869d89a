#include "store/datastore.h"

#include "wording/timeedit.h"
#include "store/codec.h"
#include "store/filereader.h"
#include "store/format.h"
#include "store/hash.h"
#include "store/ioerror.h"
#include "store/parallel.h"
#include "store/savefile.h"
#include "store/textimport.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace movrek {

namespace {

// One file of an export: its rows, formatted a chunk of rows at a time into a
// buffer of the caller's, and what is done once it is whole and in place.
struct RowsFile {
    QString path;
    std::int64_t rows = 0;
    std::int64_t chunkRows = 1;
    std::function<void(std::int64_t from, std::int64_t to, std::string &buf)> format;
    std::function<void(const FileState &)> beforeReplace; // as SaveFile's
    std::function<void(const FileState &, const QString &)> checkReplaced; // as SaveFile's
    std::function<void(const SaveFile &)> replaced;       // once it replaced the old file
};

// About a mebibyte of text per chunk, by a line's usual length.
constexpr std::int64_t chunkRowsFor(std::int64_t lineBytes)
{
    return std::int64_t{1 << 20} / lineBytes;
}

// Writes files of rows, one after the other, each through a SaveFile that
// replaces the old file as soon as the new one is whole: the chunks of rows
// are formatted on every core, a window of them ahead, also into the next
// files, while they are written to their file and counted into its checksum
// in file order. Whoever is free takes the next step that is ready, so the
// calls on the files come in the same order on every run, as if the files
// were written one by one: a file is made, written chunk after chunk,
// committed (fdatasync, close, rename) before the next file is made. What is
// written is sent on to the disk as it grows (startWriteback), so that the
// fdatasync of a file finds little left to wait for.
//
// A failure stops the work from that point on: the files before it are in
// place, the one it happened to and the later ones are as they were. It is
// raised once all threads have stopped.
class ChunkWriter {
public:
    explicit ChunkWriter(std::vector<RowsFile> &files)
        : files_(files), out_(files.size()), end_(files.size()), written_(files.size()), sent_(files.size())
    {
        for (std::size_t f = 0; f < files_.size(); ++f) {
            for (std::int64_t from = 0; from < files_[f].rows; from += files_[f].chunkRows)
                chunks_.push_back({f, from, std::min(files_[f].rows, from + files_[f].chunkRows)});
            end_[f] = chunks_.size();
        }
        stop_ = 2 * chunks_.size() + 1;
        state_.assign(chunks_.size(), Waiting);
        window_ = std::min(chunks_.size(), workerCount());
        bufs_.resize(window_);
    }

    void run()
    {
        parallelFor(std::clamp<std::size_t>(chunks_.size(), 1, workerCount()), [this](std::size_t) { serve(); });
        if (error_)
            std::rethrow_exception(error_);
    }

private:
    struct Chunk {
        std::size_t file;
        std::int64_t from, to;
    };
    enum State : std::uint8_t { Waiting, Formatting, Formatted };
    // Written bytes are sent on to the disk in pieces of this size.
    static constexpr std::int64_t kSendBytes = std::int64_t{8} << 20;

    // The steps in the order a single thread would take them: the work on
    // chunk c is at 2c + 1, the commit of file f at 2 * end_[f]. A failure
    // stops everything at and after its step (stop_).
    static std::size_t chunkStep(std::size_t c) { return 2 * c + 1; }
    std::size_t commitStep(std::size_t f) const { return 2 * end_[f]; }
    // Chunks before this one are to be done.
    std::size_t chunkLimit() const { return std::min(chunks_.size(), stop_ / 2); }
    bool commitDue() const { return commitNext_ < files_.size() && commitStep(commitNext_) < stop_; }

    bool finished() const { return writeNext_ >= chunkLimit() && hashNext_ >= chunkLimit() && !commitDue(); }

    template <class Job>
    std::exception_ptr attempt(Job &&job)
    {
        try {
            job();
        } catch (...) {
            return std::current_exception();
        }
        return {};
    }

    void fail(std::size_t step, std::exception_ptr e)
    {
        if (step < stop_) {
            stop_ = step;
            error_ = std::move(e);
        }
    }

    // The file's turn has come: all before it are in place.
    bool canWrite() const
    {
        return !writing_ && writeNext_ < chunkLimit() && state_[writeNext_] == Formatted
            && chunks_[writeNext_].file == commitNext_;
    }
    bool canCommit() const
    {
        // Not while a part of it is being sent on: the commit closes it.
        return !writing_ && !sending_ && commitDue() && writeNext_ >= end_[commitNext_] && hashNext_ >= end_[commitNext_];
    }
    bool canHash() const { return !hashing_ && hashNext_ < writeNext_; }
    std::size_t formatRoom() const { return std::min(chunkLimit(), std::min(writeNext_, hashNext_) + window_); }

    // Under the lock, after a step: as many waiting threads are woken as
    // there are steps ready beyond the one the calling thread takes next
    // itself; at the end, all of them.
    void done()
    {
        if (finished()) {
            cv_.notify_all();
            return;
        }
        std::size_t ready = (canWrite() || canCommit() ? 1 : 0) + (canHash() ? 1 : 0);
        if (formatNext_ < formatRoom())
            ready += formatRoom() - formatNext_;
        for (std::size_t n = std::min(ready, waiting_ + 1); n > 1; --n)
            cv_.notify_one();
    }

    SaveFile &open(std::size_t f)
    {
        if (!out_[f]) {
            out_[f] = std::make_unique<SaveFile>(files_[f].path);
            if (files_[f].beforeReplace)
                out_[f]->beforeReplace(files_[f].beforeReplace);
            if (files_[f].checkReplaced)
                out_[f]->checkReplaced(files_[f].checkReplaced);
        }
        return *out_[f];
    }

    void serve()
    {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            if (finished())
                return;
            if (canCommit()) {
                writing_ = true;
                const std::size_t f = commitNext_;
                lock.unlock();
                std::exception_ptr e = attempt([&] {
                    SaveFile &out = open(f);
                    out.commit();
                    if (files_[f].replaced)
                        files_[f].replaced(out);
                    out_[f].reset();
                });
                lock.lock();
                writing_ = false;
                if (e)
                    fail(commitStep(f), std::move(e));
                else
                    ++commitNext_;
                done();
                continue;
            }
            if (canWrite()) {
                writing_ = true;
                const std::size_t c = writeNext_;
                const Chunk &k = chunks_[c];
                lock.unlock();
                std::exception_ptr e = attempt([&] { open(k.file).writeUnhashed(bufs_[c % window_]); });
                lock.lock();
                writing_ = false;
                if (e) {
                    fail(chunkStep(c), std::move(e));
                } else {
                    written_[k.file] += static_cast<std::int64_t>(bufs_[c % window_].size());
                    ++writeNext_;
                }
                done();
                continue;
            }
            if (canHash()) {
                hashing_ = true;
                const std::size_t c = hashNext_;
                lock.unlock();
                out_[chunks_[c].file]->addToChecksum(bufs_[c % window_]);
                lock.lock();
                hashing_ = false;
                ++hashNext_;
                done();
                continue;
            }
            if (!sending_ && writeNext_ < chunks_.size()) {
                const std::size_t f = chunks_[writeNext_].file;
                if (written_[f] - sent_[f] >= kSendBytes) {
                    sending_ = true;
                    const std::int64_t from = sent_[f];
                    const std::int64_t bytes = written_[f] - from;
                    sent_[f] = written_[f];
                    SaveFile *out = out_[f].get();
                    lock.unlock();
                    out->startWriteback(from, bytes);
                    lock.lock();
                    sending_ = false;
                    done();
                    continue;
                }
            }
            if (formatNext_ < formatRoom()) {
                const std::size_t c = formatNext_++;
                state_[c] = Formatting;
                const Chunk &k = chunks_[c];
                lock.unlock();
                std::string &buf = bufs_[c % window_];
                std::exception_ptr e = attempt([&] {
                    buf.clear();
                    files_[k.file].format(k.from, k.to, buf);
                });
                lock.lock();
                if (e)
                    fail(chunkStep(c), std::move(e));
                else
                    state_[c] = Formatted;
                done();
                continue;
            }
            ++waiting_;
            cv_.wait(lock);
            --waiting_;
        }
    }

    std::vector<RowsFile> &files_;
    std::vector<std::unique_ptr<SaveFile>> out_; // the file being written
    std::vector<Chunk> chunks_;
    std::vector<std::size_t> end_;               // each file's chunks end before end_[f]
    std::vector<State> state_;
    std::vector<std::string> bufs_; // chunk c is formatted into bufs_[c % window_]
    std::size_t window_ = 0;
    std::vector<std::int64_t> written_; // bytes written, by file
    std::vector<std::int64_t> sent_;    // of them, sent on to the disk
    std::size_t formatNext_ = 0;
    std::size_t writeNext_ = 0;
    std::size_t hashNext_ = 0;  // never past writeNext_: a chunk is counted once written
    std::size_t commitNext_ = 0;
    bool writing_ = false;      // writing a chunk or committing a file: the calls on the files, one at a time
    bool hashing_ = false;
    bool sending_ = false;
    std::size_t waiting_ = 0;
    std::size_t stop_ = 0;      // the step of the first failure, or past the last
    std::exception_ptr error_;
    std::mutex m_;
    std::condition_variable cv_;
};

void writeFiles(std::vector<RowsFile> &files)
{
    ChunkWriter(files).run();
}

// The rows of a text file: every record's line in the form the import reads.
template <class R>
RowsFile textRows(QString path, const RecordImage &records)
{
    // A line's usual length, by file: RKT, SKT, TKT, MKT.
    constexpr std::int64_t lineBytes = std::is_same_v<R, TTarsaRec> ? 32 : std::is_same_v<R, TMatchRec> ? 70 : 80;
    RowsFile f;
    f.path = std::move(path);
    f.rows = records.count();
    f.chunkRows = chunkRowsFor(lineBytes);
    f.format = [&records](std::int64_t from, std::int64_t to, std::string &buf) {
        text::LineBuilder line;
        R rec{};
        for (std::int64_t row = from; row < to; ++row) {
            load(rec, records.raw(row));
            line.clear();
            formatLine(line, row, rec);
            buf.append(line.view());
            buf.append(text::LineEnd);
        }
    };
    return f;
}

// Every fighter's full name as a column of the result list (quoted where the
// join rules want it), made once for all the matches that name them.
class NameColumns {
public:
    explicit NameColumns(const RecordImage &sk)
    {
        const std::int64_t n = sk.count();
        at_.reserve(static_cast<std::size_t>(n) + 1);
        bytes_.reserve(static_cast<std::size_t>(n) * 16);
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

// The record files the result list reads.
struct ResultListSource {
    RecordImage mk;
    RecordImage tk;
    RecordImage sk;
    std::optional<NameColumns> names;
};

// The rows of TARSA.TXT: every match with its event, fighters, marks and end time.
RowsFile resultListRows(QString path, const ResultListSource &src)
{
    RowsFile f;
    f.path = std::move(path);
    f.rows = src.mk.count();
    f.chunkRows = chunkRowsFor(140);
    f.format = [&src](std::int64_t from, std::int64_t to, std::string &buf) {
        static const std::string draw = codec::encodeLiteral(u"△");
        static const std::string win = codec::encodeLiteral(u"○");
        static const std::string loss = codec::encodeLiteral(u"×");
        const NameColumns &names = *src.names;
        // Matches come in runs of one event: its four columns are joined once a run.
        text::LineBuilder eventColumns;
        std::int64_t lastEvent = -1;
        text::LineBuilder line;
        std::string time;
        TMatchRec m;
        TTaikaiRec ev;
        for (std::int64_t row = from; row < to; ++row) {
            load(m, src.mk.raw(row));
            if (m.TaikaiNo != lastEvent) {
                src.tk.read(m.TaikaiNo, ev);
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
    };
    return f;
}

ResultListSource resultListSource(DataStore &store)
{
    ResultListSource src;
    store.MK().seek(0);
    src.mk = store.MK().snapshot();
    if (src.mk.count() > 0) {
        src.tk = store.TK().snapshot();
        src.sk = store.SK().snapshot();
    }
    src.names.emplace(src.sk);
    return src;
}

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
    RecordFile &rf = recordFile(file);
    rf.seek(0);
    const RecordImage records = rf.snapshot();
    std::vector<RowsFile> rows{textRows<R>(filePath(textFileName(file)), records)};
    if (beforeReplace_)
        rows[0].beforeReplace = [this](const FileState &s) { beforeReplace_(file, s); };
    if (checkReplaced_)
        rows[0].checkReplaced = [this](const FileState &old, const QString &where) { checkReplaced_(file, old, where); };
    rows[0].replaced = [&state](const SaveFile &out) { state = out.state(); };
    writeFiles(rows);
    return static_cast<int>(records.count());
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
    const ResultListSource src = resultListSource(*this);
    std::vector<RowsFile> rows{resultListRows(filePath(u"TARSA.TXT"_s), src)};
    writeFiles(rows);
    return static_cast<int>(src.mk.count());
}

std::array<int, 5> DataStore::writeAll(const std::function<void(int, int)> &progress)
{
    written_ = {};
    std::array<RecordImage, 4> records;
    for (const TextFile f : AllTextFiles) {
        recordFile(f).seek(0);
        records[static_cast<std::size_t>(f)] = recordFile(f).snapshot();
    }
    const ResultListSource src = resultListSource(*this);
    std::vector<RowsFile> rows{textRows<TTarsaRec>(filePath(textFileName(TextFile::RKT)), records[0]),
                               textRows<TBatlerRec>(filePath(textFileName(TextFile::SKT)), records[1]),
                               textRows<TTaikaiRec>(filePath(textFileName(TextFile::TKT)), records[2]),
                               textRows<TMatchRec>(filePath(textFileName(TextFile::MKT)), records[3]),
                               resultListRows(filePath(u"TARSA.TXT"_s), src)};
    std::array<int, 5> counts{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        counts[i] = static_cast<int>(rows[i].rows);
        if (i < 4 && beforeReplace_)
            rows[i].beforeReplace = [this, i](const FileState &s) { beforeReplace_(AllTextFiles[i], s); };
        if (i < 4 && checkReplaced_)
            rows[i].checkReplaced = [this, i](const FileState &old, const QString &where) {
                checkReplaced_(AllTextFiles[i], old, where);
            };
        rows[i].replaced = [this, i, &counts, &progress](const SaveFile &out) {
            if (i < 4)
                written_[i] = out.state();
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
    return std::any_of(writeErrors.begin(), writeErrors.end(), [](int code) { return code != 0; });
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
        const std::int64_t tick = fileClockNs();
        ImportResult r = store.read(f, mode);
        all.counts[i] = r.count;
        if (progress)
            progress(static_cast<int>(i), r.count);
        StampEntry &e = stamp[f];
        e.text = r.source;
        // Changed in the tick it was opened in: its times may not tell a later
        // change in that tick, so a start-up reads it rather than trust them.
        if (e.text.ctimeNs >= tick)
            e.text.inode = 0;
        e.lines = r.count;
        e.recordBytes = r.recordBytes;
        e.recordHash = r.recordHash;
        if (r.failure) {
            e.stopLine = r.failure->line;
            e.stopReason = describe(f, r.failure->fault);
        }
        all.failures[i] = std::move(r.failure);
        all.writeErrors[i] = r.writeError;
    }
    if (all.writeFailed())
        return all; // not a complete import: no stamp
    writeImportStamp(store.dataFolder(), stamp);
    return all;
}

namespace {

// The text files' part of a stamp, against what they hold now, as start-up
// looks at them: a file whose identity is as the stamp has it is not read
// again; any other is read and its checksum compared. (The export reads them
// all: ExportChecks.)
void checkText(DataStore &store, const ImportStamp &stamp, ExportReadiness &r)
{
    // The four files are read side by side.
    std::array<FileState, 4> current;
    parallelFor(4, [&](std::size_t i) {
        const QString path = store.filePath(textFileName(AllTextFiles[i]));
        const StampEntry &e = stamp[AllTextFiles[i]];
        if (untouchedSince(path, e.text))
            current[i] = e.text;
        else if (untouchedSince(path, e.exported))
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

std::optional<ImportAllResult> openIfCurrent(DataStore &store)
{
    if (const auto stamp = readImportStamp(store.dataFolder())) {
        ExportReadiness r;
        checkText(store, *stamp, r);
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
    return std::nullopt;
}

ReadOnlyOpen openReadOnly(DataStore &store)
{
    ReadOnlyOpen r;
    constexpr std::array<std::size_t, 4> sizes{TTarsaRec::Size, TBatlerRec::Size, TTaikaiRec::Size, TMatchRec::Size};
    for (const TextFile f : AllTextFiles) {
        RecordFile &rf = store.recordFile(f);
        rf.setReadOnly(true);
        const std::size_t size = sizes[static_cast<std::size_t>(f)];
        if (QFileInfo::exists(rf.path())) {
            rf.open(size);
        } else {
            rf.openEmpty(size);
            r.missing.push_back(f);
        }
    }
    const auto stamp = readImportStamp(store.dataFolder());
    if (!stamp) {
        r.readiness.issues.push_back({ExportReadiness::NoImport, TextFile::RKT});
        return r;
    }
    checkText(store, *stamp, r.readiness);
    checkRecords(store, *stamp, r.readiness);
    return r;
}

ImportAllResult importAndOpen(DataStore &store)
{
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

    // Records [from, to) of the file's image, each field checked in column order.
    void records(const std::array<RecordImage, 4> &img, std::int64_t from, std::int64_t to)
    {
        const RecordImage &rf = img[static_cast<std::size_t>(file)];
        switch (file) {
        case TextFile::RKT: {
            TTarsaRec t;
            for (std::int64_t n = from; n < to && !full(); ++n) {
                load(t, rf.raw(n));
                string(n, column(RktColumn::Name), t.Name.view());
            }
            break;
        }
        case TextFile::SKT: {
            TBatlerRec b;
            for (std::int64_t n = from; n < to && !full(); ++n) {
                load(b, rf.raw(n));
                string(n, column(SktColumn::NipName), b.NipName.view());
                string(n, column(SktColumn::IndexName), b.IndexName.view());
                string(n, column(SktColumn::AlpName), b.AlpName.view());
                string(n, column(SktColumn::Biko), b.Biko.view());
            }
            break;
        }
        case TextFile::TKT: {
            TTaikaiRec e;
            for (std::int64_t n = from; n < to && !full(); ++n) {
                load(e, rf.raw(n));
                string(n, column(TktColumn::Kaijo), e.Kaijo.view());
                string(n, column(TktColumn::TaikaiName), e.TaikaiName.view());
                string(n, column(TktColumn::ShortName), e.ShortName.view());
            }
            break;
        }
        case TextFile::MKT: {
            const std::int64_t events = img[static_cast<std::size_t>(TextFile::TKT)].count();
            const std::int64_t fighters = img[static_cast<std::size_t>(TextFile::SKT)].count();
            TMatchRec m;
            for (std::int64_t n = from; n < to && !full(); ++n) {
                load(m, rf.raw(n));
                reference(n, column(MktColumn::TaikaiNo), m.TaikaiNo, TextFile::TKT, events);
                reference(n, column(MktColumn::BatlerA), m.BatlerA, TextFile::SKT, fighters);
                reference(n, column(MktColumn::BatlerB), m.BatlerB, TextFile::SKT, fighters);
                string(n, column(MktColumn::WinCD), m.WinCD.view());
                string(n, column(MktColumn::Biko), m.Biko.view());
            }
            break;
        }
        }
    }
};

// Buffers of one checksum leaf each, handed to whichever thread reads a leaf.
class LeafBuffers {
public:
    std::unique_ptr<char[]> take()
    {
        {
            const std::lock_guard<std::mutex> lock(m_);
            if (!free_.empty()) {
                std::unique_ptr<char[]> b = std::move(free_.back());
                free_.pop_back();
                return b;
            }
        }
        return std::unique_ptr<char[]>(new char[ContentHash::Leaf]);
    }
    void give(std::unique_ptr<char[]> b)
    {
        const std::lock_guard<std::mutex> lock(m_);
        free_.push_back(std::move(b));
    }

private:
    std::mutex m_;
    std::vector<std::unique_ptr<char[]>> free_;
};

// The checksum of content of `total` bytes from the digests of its leaves, as
// ContentHash makes it: each ContentHash::Leaf bytes hashed on their own (the
// last leaf with what is left), then one hash over the leaves' digests and
// the length. The leaves may be hashed on any core.
std::uint64_t checksumOfLeaves(const std::vector<std::uint64_t> &leaves, std::uint64_t total)
{
    BlockHash top;
    top.update(leaves.data(), leaves.size() * sizeof leaves[0]);
    top.update(&total, sizeof total);
    return top.digest();
}

std::size_t leafCount(std::uint64_t bytes)
{
    return static_cast<std::size_t>((bytes + ContentHash::Leaf - 1) / ContentHash::Leaf);
}

// A text file as the export's check saw it, which it must still be when the
// export replaces it.
struct SeenText {
    QString path;
    FileState state;    // the bytes read (size -1: not there) and the identity it had
    bool read = false;  // its bytes were read, and state.hash is theirs
    bool racy = false;  // changed in the clock tick the check began in
};

// Whether the text file that a new one has just taken the place of (`old`,
// lying at `where`) is the one the check saw: the same inode, size and
// modification time (the swap itself sets the change time); for one whose
// times could not tell a change made in the tick they were taken in, its
// bytes read again.
bool replacedAsSeen(const SeenText &s, const FileState &old, const QString &where)
{
    if (s.state.size < 0)
        return old.size == -1;
    if (old.size != s.state.size || old.inode != s.state.inode || old.mtimeNs != s.state.mtimeNs)
        return false;
    if (s.read && s.racy)
        return currentFileState(where) == s.state;
    return true;
}

// The checks before an export, as one batch of work for every core: the
// record files' checksums and the text files' checksums, against the import
// stamp (the readiness), and the scan of the records for what cannot be
// written as text (the problems). Each part is made only when asked for.
class ExportChecks {
public:
    // Leaves of a checksum per task, and records per scanned range.
    static constexpr std::size_t kLeavesPerTask = 4;
    static constexpr std::int64_t kScanRecords = 32768;

    ExportChecks(DataStore &store, const ImportStamp *stamp, bool scan, std::size_t limit = 20)
        : store_(store), stamp_(stamp), limit_(limit)
    {
        // The record files first: one that is not open fails before anything is read.
        if (stamp_ || scan)
            for (const TextFile f : AllTextFiles)
                img_[static_cast<std::size_t>(f)] = store_.recordFile(f).snapshot();
        // A file changed in the clock tick its times were taken in may change
        // again in that tick without its times telling.
        tickNs_ = fileClockNs();
        for (const TextFile f : AllTextFiles)
            text_[static_cast<std::size_t>(f)].path = store_.filePath(textFileName(f));
        if (stamp_) {
            for (const TextFile f : AllTextFiles)
                addRecordLeaves(f);
            for (const TextFile f : AllTextFiles)
                addTextFile(f);
        } else {
            // Not read (an export forced without a stamp): as they are now.
            for (Text &t : text_) {
                t.whole = {};
                struct stat st {};
                if (::stat(QFile::encodeName(t.path).constData(), &st) == 0) {
                    t.whole.size = static_cast<std::int64_t>(st.st_size);
                    takeIdentity(st, t.whole);
                }
            }
        }
        if (scan)
            for (const TextFile f : AllTextFiles)
                addScan(f);
    }
    ExportChecks(const ExportChecks &) = delete;
    ExportChecks &operator=(const ExportChecks &) = delete;

    // The first error, by task (a text file that cannot be read, in file order), is raised.
    void run()
    {
        parallelFor(tasks_.size(), [this](std::size_t i) { tasks_[i](); });
        // A file that changed while it was read (grown, written over, replaced)
        // is not what was read.
        for (Text &t : text_)
            if (t.leafwise)
                t.changedMeanwhile = !stillAsSeen(t.path, seenState(t));
    }

    // Each text file as the check saw it: what the export must find when it
    // replaces the file.
    SeenText seen(TextFile f) const
    {
        const Text &t = text_[static_cast<std::size_t>(f)];
        SeenText s;
        s.path = t.path;
        s.state = seenState(t);
        s.read = stamp_ != nullptr;
        s.racy = s.state.size >= 0 && s.state.ctimeNs >= tickNs_;
        return s;
    }

    ExportReadiness readiness() const
    {
        ExportReadiness r;
        if (!stamp_) {
            r.issues.push_back({ExportReadiness::NoImport, TextFile::RKT});
            return r;
        }
        for (const TextFile f : AllTextFiles) {
            const auto i = static_cast<std::size_t>(f);
            const StampEntry &e = (*stamp_)[f];
            const std::uint64_t bytes = img_[i].bytes().size();
            if (static_cast<std::int64_t>(bytes) != e.recordBytes || checksumOfLeaves(recordLeaves_[i], bytes) != e.recordHash)
                r.issues.push_back({ExportReadiness::RecordsChanged, f});
        }
        for (const TextFile f : AllTextFiles) {
            const auto i = static_cast<std::size_t>(f);
            const StampEntry &e = (*stamp_)[f];
            const Text &t = text_[i];
            const FileState now = seenState(t);
            if (t.changedMeanwhile)
                r.issues.push_back({ExportReadiness::TextChanged, f});
            else if (e.exported.size >= 0 && now == e.exported)
                continue; // written by an export of these record files that did not finish
            if (!(now == e.text))
                r.issues.push_back({ExportReadiness::TextChanged, f});
            else if (e.stopLine)
                r.issues.push_back({ExportReadiness::Stopped, f, e.stopLine, e.stopReason});
        }
        return r;
    }

    // In record order, RK, SK, TK, MK, the first `limit` of them.
    std::vector<ExportProblem> problems() const
    {
        std::vector<ExportProblem> out;
        for (const std::vector<ExportProblem> &found : found_)
            for (const ExportProblem &p : found)
                if (out.size() < limit_)
                    out.push_back(p);
        return out;
    }

private:
    struct Text {
        QString path;
        int fd = -1;
        std::int64_t size = -1;     // by fstat; -1: not there
        bool leafwise = false;      // read in leaves on every core; else whole
        FileState whole;            // read whole (not a plain file), or not there; leafwise: its identity
        bool changedMeanwhile = false; // leafwise: not as it was opened once read
        std::exception_ptr error;   // opening it failed
        std::vector<std::uint64_t> leaves;
        std::atomic<std::uint64_t> bytesRead{0};
        std::atomic<int> readError{0};
        ~Text()
        {
            if (fd >= 0)
                ::close(fd);
        }
    };

    void addRecordLeaves(TextFile f)
    {
        const auto i = static_cast<std::size_t>(f);
        const std::string_view bytes = img_[i].bytes();
        recordLeaves_[i].resize(leafCount(bytes.size()));
        for (std::size_t from = 0; from < recordLeaves_[i].size(); from += kLeavesPerTask)
            tasks_.push_back([this, i, bytes, from] {
                const std::size_t to = std::min(recordLeaves_[i].size(), from + kLeavesPerTask);
                for (std::size_t leaf = from; leaf < to; ++leaf) {
                    BlockHash h;
                    h.update(bytes.substr(leaf * ContentHash::Leaf, ContentHash::Leaf));
                    recordLeaves_[i][leaf] = h.digest();
                }
            });
    }

    void addTextFile(TextFile f)
    {
        Text &t = text_[static_cast<std::size_t>(f)];
        try {
            openText(t);
        } catch (...) {
            t.error = std::current_exception();
            tasks_.push_back([&t] { std::rethrow_exception(t.error); });
            return;
        }
        if (!t.leafwise) {
            if (t.size >= 0) // there, but no plain file: read as it comes
                tasks_.push_back([&t] { t.whole = currentFileState(t.path); });
            return;
        }
        t.leaves.resize(leafCount(static_cast<std::uint64_t>(t.size)));
        for (std::size_t from = 0; from < t.leaves.size(); from += kLeavesPerTask)
            tasks_.push_back([this, &t, from] { readLeaves(t, from, std::min(t.leaves.size(), from + kLeavesPerTask)); });
        // The last task of the file raises a read error, in the file's turn.
        tasks_.push_back([&t] {
            if (const int err = t.readError.load())
                throwErrno(err, t.path);
        });
    }

    void openText(Text &t)
    {
        t.fd = ::open(QFile::encodeName(t.path).constData(), O_RDONLY | O_CLOEXEC);
        if (t.fd < 0) {
            const int err = errno;
            if (ioCodeFromErrno(err) == iocode::FileNotFound)
                return; // not there: size -1
            throwErrno(err, t.path);
        }
        struct stat st {};
        if (::fstat(t.fd, &st) != 0)
            throwErrno(errno, t.path);
        t.size = static_cast<std::int64_t>(st.st_size);
        t.leafwise = S_ISREG(st.st_mode);
        if (t.leafwise) {
            takeIdentity(st, t.whole);
            checkWholeFileSize(static_cast<std::uint64_t>(st.st_size), t.path);
        }
    }

    void readLeaves(Text &t, std::size_t from, std::size_t to)
    {
        std::unique_ptr<char[]> buf = buffers_.take();
        for (std::size_t leaf = from; leaf < to && !t.readError.load(); ++leaf) {
            const auto at = static_cast<off_t>(leaf * ContentHash::Leaf);
            const std::size_t want = std::min<std::size_t>(ContentHash::Leaf, static_cast<std::size_t>(t.size - at));
            // A file cut short meanwhile reads short: its checksum tells.
            const ReadResult r = readAll(t.fd, buf.get(), want, at);
            if (r.error) {
                int none = 0;
                t.readError.compare_exchange_strong(none, r.error);
            }
            const std::size_t got = r.read;
            BlockHash h;
            h.update(buf.get(), got);
            t.leaves[leaf] = h.digest();
            t.bytesRead += got;
        }
        buffers_.give(std::move(buf));
    }

    void addScan(TextFile f)
    {
        const auto i = static_cast<std::size_t>(f);
        const std::int64_t n = img_[i].count();
        for (std::int64_t from = 0; from < n; from += kScanRecords) {
            found_.emplace_back();
            const std::size_t slot = found_.size() - 1;
            tasks_.push_back([this, f, slot, from, n] {
                ProblemScan scan{found_[slot], limit_, f};
                scan.records(img_, from, std::min(n, from + kScanRecords));
            });
        }
    }

    // What was read of a text file: the bytes read, and its identity when it
    // was opened (read whole: as the reader took it).
    static FileState seenState(const Text &t)
    {
        FileState s = t.whole;
        if (t.leafwise) {
            s.size = static_cast<std::int64_t>(t.bytesRead);
            s.hash = checksumOfLeaves(t.leaves, t.bytesRead);
        }
        return s;
    }

    DataStore &store_;
    const ImportStamp *stamp_;
    std::size_t limit_;
    std::int64_t tickNs_ = 0;   // the coarse clock as the check began
    std::array<RecordImage, 4> img_;
    std::array<std::vector<std::uint64_t>, 4> recordLeaves_;
    std::array<Text, 4> text_;
    LeafBuffers buffers_;
    std::vector<std::vector<ExportProblem>> found_; // by range, in record order
    std::vector<std::function<void()>> tasks_;
};

} // namespace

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
            out << u"テキストファイルの取り込みが最後まで終わっていません（中断されたか、レコードファイルを書けなかったか、"
                   u"取り込みの記録 movrek-import.stamp が壊れているか読めません）"_s;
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
    const auto stamp = readImportStamp(store.dataFolder());
    if (!stamp) {
        ExportReadiness r;
        r.issues.push_back({ExportReadiness::NoImport, TextFile::RKT});
        return r;
    }
    ExportChecks checks(store, &*stamp, false);
    checks.run();
    return checks.readiness();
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

std::vector<ExportProblem> exportProblems(DataStore &store, std::size_t limit)
{
    ExportChecks checks(store, nullptr, true, limit);
    checks.run();
    return checks.problems();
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
    std::optional<ImportStamp> stamp = readImportStamp(store.dataFolder());
    std::array<SeenText, 4> seen;
    {
        // The readiness and the scan side by side; without a stamp nothing is
        // ready, and only a forced export needs the scan.
        ExportChecks checks(store, stamp ? &*stamp : nullptr, stamp || force);
        checks.run();
        res.readiness = checks.readiness();
        if (!res.readiness.ready() && !force)
            return res;
        res.problems = checks.problems();
        for (const TextFile f : AllTextFiles)
            seen[static_cast<std::size_t>(f)] = checks.seen(f);
    }
    if (!res.problems.empty())
        return res;
    // A read-only file among the five would stop the export half-way.
    for (const TextFile f : AllTextFiles)
        requireWritable(store.filePath(textFileName(f)));
    requireWritable(store.filePath(u"TARSA.TXT"_s));
    if (!res.readiness.ready())
        stamp.reset();
    // Before each text file is replaced, the stamp learns what it will hold,
    // so an export that is killed or fails half-way leaves a folder the next
    // export takes as it is. Then the text files still to be replaced are
    // looked at once more, this one last, right before its rename: one that
    // an editor saved since the check read it stops the export there, and
    // the edit stays.
    std::array<std::int64_t, 4> madeAt{}; // each new file's modification time, as it was made
    store.setBeforeReplace([&](TextFile f, const FileState &s) {
        madeAt[static_cast<std::size_t>(f)] = s.mtimeNs;
        if (stamp) {
            (*stamp)[f].exported = s;
            writeImportStamp(store.dataFolder(), *stamp);
        }
        const auto k = static_cast<std::size_t>(f);
        for (std::size_t j = seen.size(); j-- > k;)
            if (!stillAsSeen(seen[j].path, seen[j].state))
                throw TextChangedDuringExport(AllTextFiles[j], f);
    });
    // The look that leaves no gap: the new file and the old swap places in
    // one step, and what came back must be the file the check read; else the
    // two swap back and the edit stays.
    store.setCheckReplaced([&](TextFile f, const FileState &old, const QString &where) {
        if (!replacedAsSeen(seen[static_cast<std::size_t>(f)], old, where))
            throw TextChangedDuringExport(f, f);
    });
    struct Reset {
        DataStore &s;
        ~Reset()
        {
            s.setBeforeReplace({});
            s.setCheckReplaced({});
        }
    } reset{store};
    res.counts = store.writeAll(progress);
    res.written = true;
    // The text files now hold exactly what the record files hold. The record
    // files' part stands as it was, unless the export was forced past it.
    ImportStamp done;
    for (const TextFile f : AllTextFiles) {
        StampEntry &e = done[f];
        e.text = store.writtenState(f);
        // The file found at the name right after the rename is not the one
        // made (an editor saved another in between): the stamp does not vouch
        // for it by its times, and a start-up reads it.
        if (e.text.mtimeNs != madeAt[static_cast<std::size_t>(f)])
            e.text.inode = 0;
        e.lines = res.counts[static_cast<std::size_t>(f)];
        if (stamp) {
            e.recordBytes = (*stamp)[f].recordBytes;
            e.recordHash = (*stamp)[f].recordHash;
        } else {
            recordEntry(e, store.recordFile(f).snapshot());
        }
    }
    try {
        writeImportStamp(store.dataFolder(), done);
    } catch (const IoError &e) {
        res.stampError = e;
        res.nextExportAccepts = stamp.has_value();
    }
    return res;
}

QString stampNotWrittenText(const ExportResult &r)
{
    if (!r.stampError)
        return {};
    const IoError &e = *r.stampError;
    return u"テキストファイル4つと TARSA.TXT はすべて書き出しましたが、その後で %1 を書けませんでした（%2）。%3"_s.arg(
        e.path().isEmpty() ? importStampName() : e.path(), e.text(),
        r.nextExportAccepts ? u"書き出したファイルはそのまま使え、次の出力もそれを受け付けます"_s
                            : u"次に出力する前に、テキストファイルを取り込み直してください"_s);
}

QString TextChangedDuringExport::text() const
{
    QStringList replaced, kept;
    for (const TextFile f : AllTextFiles)
        (static_cast<int>(f) < static_cast<int>(stoppedAt_) ? replaced : kept) << textFileName(f);
    kept << u"TARSA.TXT"_s;
    return u"%1 は出力の途中で変更されました（出力が読んで確かめた後に保存されています）。変更はそのまま残してあります。"
           u"%2 は置き換えていません%3。取り込み直してから、もう一度出力してください"_s
        .arg(textFileName(changed_), kept.join(u'・'),
             replaced.isEmpty() ? QString() : u"（%1 は出力済みです）"_s.arg(replaced.join(u'・')));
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
        lines << u"%1 に書き込めません: %2（%3 の取り込みは終わっていません。%3 はそのままです。"
                 u"書き込めるようにしてから、取り込み直してください）"_s.arg(recordFileName(f), ioErrorText(code), textFileName(f));
    }
    return lines;
}

QStringList importProblemLines(const ImportAllResult &all)
{
    return recordWriteLines(all) + stoppedImportLines(all.failures);
}

} // namespace movrek
