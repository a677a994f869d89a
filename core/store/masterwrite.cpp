#include "core/store/masterwrite.h"

#include "core/base/codec.h"
#include "core/base/filereader.h"
#include "core/base/ioerror.h"
#include "core/base/savefile.h"
#include "core/base/wholefile.h"
#include "core/store/export.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace movrek {

namespace {

// The most a look at the end of a text file reads: the line end its last
// line has, and a Ctrl-Z after it, are found in it.
constexpr std::size_t kTailBytes = 1 << 16;

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// The file an open descriptor is, as `seen` has it: the same inode, size and
// times. What tells a save by an editor since the file was looked at.
bool sameFile(int fd, const FileState &seen, struct stat *st)
{
    if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode))
        return false;
    FileState now;
    takeIdentity(*st, now);
    return seen.inode != 0 && now.inode == seen.inode && now.mtimeNs == seen.mtimeNs && now.ctimeNs == seen.ctimeNs
           && static_cast<std::int64_t>(st->st_size) == seen.size;
}

// Closes a descriptor at the end of a scope.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

FileState sizeAndHash(const ContentHash &sum)
{
    FileState s;
    s.size = static_cast<std::int64_t>(sum.bytes());
    s.hash = sum.digest();
    return s;
}

// The whole text file, which must be what the stamp says; its sum.
ContentHash readVerified(const QString &path, TextFile f, const FileState &expected, ByteImage &bytes)
{
    bytes = readWholeFile(path);
    ContentHash sum = ContentHash::of(bytes.view());
    if (!(sizeAndHash(sum) == expected))
        throw EntryRefused(EntryRefused::TextChanged, f);
    return sum;
}

void requireWritable(const StampEntry &e, TextFile f)
{
    if (e.stopLine)
        throw EntryRefused(EntryRefused::Stopped, f, u"%1行目: %2"_s.arg(e.stopLine).arg(e.stopReason));
}

} // namespace

QString EntryRefused::text() const
{
    const QString name = textFileName(file_);
    QString t;
    switch (kind_) {
    case NoImport:
        t = u"テキストファイルの取り込みが最後まで終わっていないので（中断されたか、レコードファイルを書けなかったか、"
            u"取り込みの記録 movrek-import.stamp がないか壊れています）、書き込めません"_s;
        break;
    case TextChanged:
        t = u"%1 は取り込みの後で変更されています（エディタなどで保存されました）。まだ読んでいない行を"
            u"上書きしないよう、何も書き込みません"_s.arg(name);
        break;
    case RecordsChanged:
        t = u"%1 は %2 の取り込みで書いたものと違うので、何も書き込みません"_s.arg(recordFileName(file_), name);
        break;
    case Stopped:
        t = u"%1 の取り込みは読めない行で止まっていて、その行から後はデータベースにないので、書き込めません。"
            u"ファイルを直して取り込み直してください"_s.arg(name);
        break;
    case NotAsLeft:
        t = u"%1 は、その変更をしたときのままではないので、元に戻す・やり直すことができません"_s.arg(name);
        break;
    case TooManyRecords:
        t = u"%1 のレコードは 65536 件（番号 0～65535）までです。それより後の番号は、ほかのファイルから指せません"_s.arg(
            name);
        break;
    }
    if (!detail_.isEmpty())
        t += u"（"_s + detail_ + u"）"_s;
    if (importHelps())
        t += u"。先にテキストファイルを取り込んでください"_s;
    return t;
}

MasterState currentMaster(DataStore &store)
{
    std::optional<ImportStamp> stamp = readImportStamp(store.dataFolder());
    if (!stamp)
        throw EntryRefused(EntryRefused::NoImport, TextFile::RKT);
    MasterState m{*std::move(stamp), {}};
    m.now = currentTextStates(store, m.stamp);
    for (const TextFile f : AllTextFiles) {
        StampEntry &e = m.stamp[f];
        const FileState &now = m.now[static_cast<std::size_t>(f)];
        if (e.exported.size >= 0 && now == e.exported && !(now == e.text)) {
            // Written by an export of these record files that did not finish.
            e.text = now;
            e.textSum.reset();
        } else if (!(now == e.text)) {
            throw EntryRefused(EntryRefused::TextChanged, f);
        }
        e.exported = {};
        const RecordFile &rf = store.recordFile(f);
        if (!rf.isOpen() || rf.recordCount() * static_cast<std::int64_t>(rf.recordSize()) != e.recordBytes)
            throw EntryRefused(EntryRefused::RecordsChanged, f);
    }
    return m;
}

TextChange inverse(const TextChange &c)
{
    TextChange r = c;
    std::swap(r.oldRecords, r.newRecords);
    std::swap(r.oldText, r.newText);
    std::swap(r.oldLines, r.newLines);
    std::swap(r.before, r.after);
    std::swap(r.beforeSum, r.afterSum);
    std::swap(r.linesBefore, r.linesAfter);
    return r;
}

TextChange planAppend(DataStore &store, const MasterState &m, TextFile f, std::string records,
                      const std::vector<std::string> &sjisLines)
{
    const StampEntry &e = m.stamp[f];
    requireWritable(e, f);
    const RecordFile &rf = store.recordFile(f);
    const std::int64_t count = rf.recordCount();
    const auto added = static_cast<std::int64_t>(sjisLines.size());
    if (count != e.lines)
        throw EntryRefused(EntryRefused::RecordsChanged, f);
    if (f != TextFile::MKT && count + added > 0x10000)
        throw EntryRefused(EntryRefused::TooManyRecords, f);
    // The end of the file: its last line end, and a Ctrl-Z after it.
    const QString path = store.filePath(textFileName(f));
    const FileState &seen = m.now[static_cast<std::size_t>(f)];
    Fd in{::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0)
        throwErrno(errno, path);
    struct stat st {};
    if (!sameFile(in.fd, seen, &st))
        throw EntryRefused(EntryRefused::TextChanged, f);
    const std::int64_t size = seen.size;
    const std::size_t tailLen = static_cast<std::size_t>(std::min<std::int64_t>(size, kTailBytes));
    std::string tail(tailLen, '\0');
    const ReadResult r =
        readAll(in.fd, tail.data(), tailLen, static_cast<long long>(size) - static_cast<long long>(tailLen));
    if (r.error)
        throwErrno(r.error, path);
    if (r.read != tailLen)
        throw EntryRefused(EntryRefused::TextChanged, f);
    const std::int64_t tailAt = size - static_cast<std::int64_t>(tailLen);
    // The text begins after the byte-order mark.
    const std::int64_t textAt = e.encoding == TextEncoding::Utf8Bom && tailAt == 0 && tail.starts_with(codec::Utf8Bom)
                                    ? static_cast<std::int64_t>(codec::Utf8Bom.size())
                                    : 0;
    // A Ctrl-Z at the end (the only kind a file whose import did not stop can
    // have): the new lines go before it, which keeps it at the end.
    std::size_t end = tail.size();
    while (end > static_cast<std::size_t>(std::max<std::int64_t>(textAt - tailAt, 0))
           && (isLineEnd(tail[end - 1]) || tail[end - 1] == 0x1A))
        --end;
    const std::size_t mark = tail.find('\x1a', end);
    const std::size_t insert = mark == std::string::npos ? tail.size() : mark;
    // The file's own line end: the one its last line has.
    std::string lineEnd(text::LineEnd);
    for (std::size_t i = insert; i > 0; --i) {
        if (!isLineEnd(tail[i - 1]))
            continue;
        lineEnd = tail[i - 1] == '\r' ? "\r" : i >= 2 && tail[i - 2] == '\r' ? "\r\n" : "\n";
        break;
    }
    TextChange c;
    c.file = f;
    c.firstRecord = count;
    c.newRecords = std::move(records);
    c.at = tailAt + static_cast<std::int64_t>(insert);
    if (c.at > textAt) {
        char last = insert > 0 ? tail[insert - 1] : '\0';
        if (insert == 0 && readAll(in.fd, &last, 1, static_cast<long long>(c.at) - 1).read != 1)
            throw EntryRefused(EntryRefused::TextChanged, f);
        if (!isLineEnd(last))
            c.newText = lineEnd; // the last line had none
    }
    for (const std::string &line : sjisLines) {
        std::string inForm;
        appendInForm(inForm, line, e.encoding);
        c.newText += inForm + lineEnd;
        c.newLines.push_back(std::move(inForm));
    }
    c.before = e.text;
    c.beforeSum = e.textSum;
    c.linesBefore = e.lines;
    c.linesAfter = e.lines + static_cast<int>(added);
    return c;
}

TextChange planReplace(DataStore &store, const MasterState &m, TextFile f, std::int64_t n, std::string record,
                       const std::string &sjisLine)
{
    const StampEntry &e = m.stamp[f];
    requireWritable(e, f);
    const RecordImage img = store.recordFile(f).snapshot();
    img.check(n);
    const QString path = store.filePath(textFileName(f));
    ByteImage bytes;
    TextChange c;
    c.beforeSum = readVerified(path, f, e.text, bytes);
    const std::string_view all = bytes.view();
    LineReader lines(withoutBom(all, e.encoding));
    std::string_view line;
    for (std::int64_t i = 0; i <= n; ++i) {
        if (lines.atEnd())
            throw EntryRefused(EntryRefused::RecordsChanged, f);
        line = lines.next();
    }
    c.file = f;
    c.firstRecord = n;
    c.oldRecords.assign(reinterpret_cast<const char *>(img.raw(n)), store.recordFile(f).recordSize());
    c.newRecords = std::move(record);
    c.at = line.data() - all.data();
    c.oldText = std::string(line);
    appendInForm(c.newText, sjisLine, e.encoding);
    c.oldLines = {c.oldText};
    c.newLines = {c.newText};
    c.before = e.text;
    c.linesBefore = c.linesAfter = e.lines;
    return c;
}

TextChange writeChange(DataStore &store, MasterState &m, const TextChange &c, QStringList &warnings)
{
    const TextFile f = c.file;
    const StampEntry e0 = m.stamp[f];
    requireWritable(e0, f);
    if (!(e0.text == c.before) || e0.lines != c.linesBefore)
        throw EntryRefused(EntryRefused::NotAsLeft, f);
    const QString path = store.filePath(textFileName(f));
    const FileState seen = m.now[static_cast<std::size_t>(f)];

    // The record file, which must be what the stamp says, before and after.
    RecordFile &rf = store.recordFile(f);
    const RecordImage img = rf.snapshot();
    const std::string_view records = img.bytes();
    const ContentHash recordSum = ContentHash::of(records);
    if (static_cast<std::int64_t>(records.size()) != e0.recordBytes || recordSum.digest() != e0.recordHash)
        throw EntryRefused(EntryRefused::RecordsChanged, f);
    const std::size_t recordAt = static_cast<std::size_t>(c.firstRecord) * rf.recordSize();
    if (c.firstRecord < 0 || recordAt + c.oldRecords.size() > records.size()
        || records.substr(recordAt, c.oldRecords.size()) != c.oldRecords
        || (c.oldRecords.size() != c.newRecords.size() && recordAt + c.oldRecords.size() != records.size()))
        throw EntryRefused(EntryRefused::NotAsLeft, f);
    ContentHash recordsAfter;
    if (c.oldRecords.empty() && recordAt == records.size()) {
        recordsAfter = recordSum;
    } else {
        recordsAfter.append(records.substr(0, recordAt));
    }
    recordsAfter.append(c.newRecords);
    if (!c.oldRecords.empty() && c.oldRecords.size() == c.newRecords.size())
        recordsAfter.append(records.substr(recordAt + c.oldRecords.size()));

    // How the text file is changed, and its sum after.
    enum Mode { Append, Cut, Rewrite };
    const Mode mode = c.oldText.empty() && c.at == c.before.size ? Append
                      : c.newText.empty() && c.at + static_cast<std::int64_t>(c.oldText.size()) == c.before.size
                          ? Cut
                          : Rewrite;
    std::optional<ContentHash> sumBefore = c.beforeSum ? c.beforeSum : e0.textSum;
    ByteImage whole;
    ContentHash textAfter;
    if (mode == Append) {
        if (!sumBefore)
            sumBefore = readVerified(path, f, c.before, whole);
        textAfter = *sumBefore;
        textAfter.append(c.newText);
    } else if (mode == Cut && c.afterSum && static_cast<std::int64_t>(c.afterSum->bytes()) == c.at) {
        textAfter = *c.afterSum;
    } else {
        sumBefore = readVerified(path, f, c.before, whole);
        if (mode == Cut)
            textAfter = ContentHash::of(whole.view().substr(0, static_cast<std::size_t>(c.at)));
    }

    // Steps 1 and 2: the change under way in the stamp, then the record file.
    bool recordsWritten = false;
    const std::int64_t recordBytesAfter =
        static_cast<std::int64_t>(records.size() - c.oldRecords.size() + c.newRecords.size());
    auto begin = [&](const ContentHash &sum) {
        if (c.after.size >= 0 && !(sizeAndHash(sum) == c.after))
            throw EntryRefused(EntryRefused::NotAsLeft, f);
        ImportStamp s1 = m.stamp;
        PendingEntry p;
        p.text = sizeAndHash(sum);
        p.textSum = sum;
        p.lines = c.linesAfter;
        p.recordBytes = recordBytesAfter;
        p.recordHash = recordsAfter.digest();
        if (mode == Append) {
            p.appendAt = c.at;
            p.appended = c.newText;
        }
        s1[f].pending = std::move(p);
        writeImportStamp(store.dataFolder(), s1);
        recordsWritten = true;
        rf.spliceRecords(c.firstRecord, c.oldRecords.size(), c.newRecords);
    };
    // A failure before the text file changed: the record file and the stamp
    // as they were (the stamp vouches for them as they were in any case).
    auto putBack = [&]() noexcept {
        if (recordsWritten) {
            try {
                rf.spliceRecords(c.firstRecord, c.newRecords.size(), c.oldRecords);
            } catch (...) {}
        }
        try {
            writeImportStamp(store.dataFolder(), m.stamp);
        } catch (...) {}
    };

    // Step 3: the text file.
    FileState after;
    if (mode == Rewrite) {
        const std::string_view bytes = whole.view();
        SaveFile out(path);
        out.write(bytes.substr(0, static_cast<std::size_t>(c.at)));
        out.write(c.newText);
        out.write(bytes.substr(static_cast<std::size_t>(c.at) + c.oldText.size()));
        out.beforeReplace([&](const FileState &) {
            if (!stillAsSeen(path, seen))
                throw EntryRefused(EntryRefused::TextChanged, f);
            begin(out.checksum());
        });
        // The old file and the new swap places in one step; what came back
        // must be the file that was read (an editor's save at the last moment
        // comes back here and is put back).
        out.checkReplaced([&](const FileState &old, const QString &) {
            if (old.size != seen.size || old.inode != seen.inode || old.mtimeNs != seen.mtimeNs)
                throw EntryRefused(EntryRefused::TextChanged, f);
        });
        try {
            out.commit();
        } catch (...) {
            putBack();
            throw;
        }
        textAfter = out.checksum();
        after = out.state();
    } else {
        Fd fd{
            ::open(QFile::encodeName(path).constData(), (mode == Append ? O_WRONLY | O_APPEND : O_WRONLY) | O_CLOEXEC)};
        struct stat st {};
        try {
            if (fd.fd < 0)
                throwErrno(errno, path);
            if (!sameFile(fd.fd, seen, &st))
                throw EntryRefused(EntryRefused::TextChanged, f);
            begin(textAfter);
            int err = 0;
            if (mode == Append) {
                const WriteResult w = writeAll(fd.fd, c.newText.data(), c.newText.size());
                err = w.error;
            } else if (::ftruncate(fd.fd, static_cast<off_t>(c.at)) != 0) {
                err = errno;
            }
            if (!err && ::fdatasync(fd.fd) != 0 && errno != EINVAL)
                err = errno;
            if (err) {
                // Whatever part of the append reached the file goes again.
                if (mode == Append) {
                    const int cut = ::ftruncate(fd.fd, static_cast<off_t>(c.before.size));
                    static_cast<void>(cut);
                }
                throwErrno(err, path);
            }
        } catch (...) {
            putBack();
            throw;
        }
        if (::fstat(fd.fd, &st) != 0
            || static_cast<std::int64_t>(st.st_size) != static_cast<std::int64_t>(textAfter.bytes())) {
            // Written to by someone else at the same moment: the stamp
            // vouches for neither state, and the next start imports.
            throw EntryRefused(EntryRefused::TextChanged, f, u"書き込みの間に"_s);
        }
        after = sizeAndHash(textAfter);
        takeIdentity(st, after);
    }

    // Step 4: the stamp as the files now are.
    StampEntry &e = m.stamp[f];
    e.text = after;
    e.textSum = textAfter;
    e.exported = {};
    e.pending.reset();
    e.lines = c.linesAfter;
    e.recordBytes = recordBytesAfter;
    e.recordHash = recordsAfter.digest();
    m.now[static_cast<std::size_t>(f)] = after;
    try {
        writeImportStamp(store.dataFolder(), m.stamp);
    } catch (const IoError &x) {
        warnings
            << u"%1 を書き込みましたが、その後で %2 を書けませんでした（%3）。次の起動でテキストファイルを取り込み直します"_s
                   .arg(textFileName(f), importStampName(), x.text());
    }
    TextChange done = c;
    done.after = sizeAndHash(textAfter);
    done.afterSum = textAfter;
    done.beforeSum = sumBefore;
    return done;
}

} // namespace movrek
