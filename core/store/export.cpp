#include "core/store/export.h"

#include "core/base/codec.h"
#include "core/base/filereader.h"
#include "core/base/hash.h"
#include "core/base/ioerror.h"
#include "core/base/parallel.h"
#include "core/base/savefile.h"
#include "core/base/wholefile.h"
#include "core/store/textimport.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace movrek {

// The text files' part of a stamp, against what they hold now, as start-up
// looks at them: a file whose identity is as the stamp has it is not read
// again; any other is read and its checksum compared. (The export reads them
// all: ExportChecks.)
std::array<FileState, 4> currentTextStates(DataStore &store, const ImportStamp &stamp)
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
    return current;
}

void checkText(DataStore &store, const ImportStamp &stamp, ExportReadiness &r)
{
    const std::array<FileState, 4> current = currentTextStates(store, stamp);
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
        // A file that still has the identity the import recorded holds what
        // it wrote; only another one is read to be checked.
        if (recordUntouched(e, store.recordFile(f).path()))
            continue;
        StampEntry now;
        recordEntry(now, store.recordFile(f).snapshot(), store.recordFile(f).path());
        if (now.recordBytes != e.recordBytes || now.recordHash != e.recordHash)
            r.issues.push_back({ExportReadiness::RecordsChanged, f});
    }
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

namespace {

struct ProblemScan {
    std::vector<ExportProblem> &out;
    std::size_t limit;
    TextFile file;
    bool utf8 = false; // the text file is written as UTF-8
    bool full() const { return out.size() >= limit; }

    void string(std::int64_t record, int column, std::string_view s)
    {
        // Bytes that make no character (half of one, cut by the field's
        // capacity) cannot be written as UTF-8 and read back.
        if (utf8 && !codec::wholeSjis(s)) {
            if (!full())
                out.push_back({file, record, column,
                               u"文字列に Shift-JIS の文字にならないバイト（容量で切れた2バイト文字の前半など）があり、"
                               u"UTF-8 のテキストファイルに書くと取り込み直せません"_s});
            return;
        }
        for (std::size_t i = 0; i < s.size(); ++i) {
            const char c = s[i];
            if (c != '\r' && c != '\n' && c != 0x1A)
                continue;
            const char *name = c == '\r' ? "CR" : c == '\n' ? "LF" : "^Z";
            if (!full())
                out.push_back(
                    {file, record, column,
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
    FileState state;   // the bytes read (size -1: not there) and the identity it had
    bool read = false; // its bytes were read, and state.hash is theirs
    bool racy = false; // changed in the clock tick the check began in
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
            if (static_cast<std::int64_t>(bytes) != e.recordBytes
                || checksumOfLeaves(recordLeaves_[i], bytes) != e.recordHash)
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
        std::int64_t size = -1;        // by fstat; -1: not there
        bool leafwise = false;         // read in leaves on every core; else whole
        FileState whole;               // read whole (not a plain file), or not there; leafwise: its identity
        bool changedMeanwhile = false; // leafwise: not as it was opened once read
        std::exception_ptr error;      // opening it failed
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
            tasks_.push_back(
                [this, &t, from] { readLeaves(t, from, std::min(t.leaves.size(), from + kLeavesPerTask)); });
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
                ProblemScan scan{found_[slot], limit_, f, store_.encoding(f) != TextEncoding::ShiftJis};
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
    std::int64_t tickNs_ = 0; // the coarse clock as the check began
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
            out << u"テキストファイルの取り込みが最後まで終わっていません（中断されたか、レコードファイルを書けなかった"
                   u"か、"
                   u"取り込みの記録 movrek-import.stamp が壊れているか読めません）"_s;
            break;
        case TextChanged: out << u"%1 は取り込みの後で変更されています"_s.arg(name); break;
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
    // Each text file is written in the form it was read in.
    if (stamp)
        store.setEncodings(stampEncodings(*stamp));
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
        e.textSum = store.writtenSum(f);
        e.encoding = store.encoding(f);
        // The file found at the name right after the rename is not the one
        // made (an editor saved another in between): the stamp does not vouch
        // for it by its times, and a start-up reads it.
        if (e.text.mtimeNs != madeAt[static_cast<std::size_t>(f)])
            e.text.inode = 0;
        e.lines = res.counts[static_cast<std::size_t>(f)];
        if (stamp) {
            e.recordBytes = (*stamp)[f].recordBytes;
            e.recordHash = (*stamp)[f].recordHash;
            e.recordInode = (*stamp)[f].recordInode;
            e.recordMtimeNs = (*stamp)[f].recordMtimeNs;
            e.recordCtimeNs = (*stamp)[f].recordCtimeNs;
        } else {
            recordEntry(e, store.recordFile(f).snapshot(), store.recordFile(f).path());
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
    return u"%1 "
           u"は出力の途中で変更されました（出力が読んで確かめた後に保存されています）。変更はそのまま残してあります。"
           u"%2 は置き換えていません%3。取り込み直してから、もう一度出力してください"_s.arg(
               textFileName(changed_), kept.join(u'・'),
               replaced.isEmpty() ? QString() : u"（%1 は出力済みです）"_s.arg(replaced.join(u'・')));
}

} // namespace movrek
