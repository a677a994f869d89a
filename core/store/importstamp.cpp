/*
 * Writes, reads and checks the stamp that ties the four text files to their record files. The
 * stamp is lines of text, a header first and a checksum of all the bytes before it last; the
 * reader refuses the whole stamp on any line it does not expect. An entry under way is stored as a
 * pending part, which resolvePending() settles by what the text file now holds.
 * settleTornAppends() needs that part unsettled, so it reads the stamp without resolving. The
 * record functions keep a file's identity, so that a later stat() can stand in for reading it.
 */
#include "core/store/importstamp.h"

#include "core/base/filereader.h"
#include "core/base/hash.h"
#include "core/base/ioerror.h"
#include "core/base/savefile.h"
#include "core/base/wholefile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace movrek {

namespace {

// The first line names the rules of the import that wrote the stamp: a stamp
// of other rules says nothing about what this import would make of the text.
constexpr std::string_view kHeader = "Movrek import stamp 6";
// The last line holds the checksum of every byte before it: a stamp edited,
// cut short, added to or mixed up is none.
constexpr std::string_view kSum = "sum ";
constexpr std::size_t kSumDigits = 16;

// The hash is padded with zeros to a fixed width, so that vouchedBody() can find the line by its
// length alone: a hash of 1f becomes fourteen zeros and "1f".
std::string sumLine(std::string_view body)
{
    std::string hex = QByteArray::number(static_cast<qulonglong>(contentHash(body)), 16)
                          .rightJustified(static_cast<qsizetype>(kSumDigits), '0')
                          .toStdString();
    return std::string(kSum) + hex + '\n';
}

// The part of the stamp its checksum vouches for, or nullopt.
std::optional<std::string_view> vouchedBody(std::string_view bytes)
{
    // 4 + 16 + 1 = 21 bytes: the word with its space, the digits and the line end. Anything
    // shorter cannot hold a checksum line.
    const std::size_t lineBytes = kSum.size() + kSumDigits + 1;
    if (bytes.size() < lineBytes)
        return std::nullopt;
    const std::string_view body = bytes.substr(0, bytes.size() - lineBytes);
    // The checksum must stand on a line of its own, so the body before it has to end with a line
    // end.
    if (!body.empty() && body.back() != '\n')
        return std::nullopt;
    if (bytes.substr(body.size()) != sumLine(body))
        return std::nullopt;
    return body;
}

QString stampPath(const QString &folder)
{
    return QDir(folder).filePath(importStampName());
}

} // namespace

QString importStampName()
{
    return u"movrek-import.stamp"_s;
}

std::optional<ImportStamp> readImportStamp(const QString &dataFolder, bool resolve)
{
    // A stamp that cannot be read is treated as none; the caller gets nullopt, not the IoError.
    ByteImage bytes;
    try {
        bytes = readWholeFile(stampPath(dataFolder));
    } catch (const IoError &) {
        return std::nullopt;
    }
    const std::optional<std::string_view> body = vouchedBody(bytes.view());
    if (!body)
        return std::nullopt;
    QList<QByteArray> lines = QByteArray(body->data(), static_cast<qsizetype>(body->size())).split('\n');
    // The body ends with a line end: the split's last piece is empty.
    if (lines.size() < 2 || lines.back() != QByteArray()
        || lines.front() != QByteArray(kHeader.data(), static_cast<qsizetype>(kHeader.size())))
        return std::nullopt;
    lines.removeLast();
    ImportStamp st;
    // Each file's lines, once each: 1 text, 2 record, 4 exported, 8 stop,
    // 16 encoding, 32 textsum, 64 pending, 128 pendingsum, 256 pendingappend.
    std::array<int, 4> seen{};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 2)
            return std::nullopt;
        std::optional<TextFile> file;
        // Either name selects the entry, since record lines carry the record file's name and the
        // other lines the text file's. A name that fits none of the files refuses the stamp.
        for (const TextFile t : AllTextFiles)
            if (f[1] == textFileName(t).toLatin1() || f[1] == recordFileName(t).toLatin1())
                file = t;
        if (!file)
            return std::nullopt;
        StampEntry &e = st[*file];
        int &has = seen[static_cast<std::size_t>(*file)];
        // True the first time a kind of line is met for this file. A second "text" line finds bit
        // 1 set, fails its branch, falls through to the last else and so refuses the stamp.
        auto once = [&has](int part) {
            const bool first = !(has & part);
            has |= part;
            return first;
        };
        bool ok = true;
        // num and hex gather failures in ok, which is looked at once after the branches; a missing
        // or malformed field gives 0 and clears ok.
        auto num = [&](int k) {
            bool good = false;
            const qlonglong v = k < f.size() ? f[k].toLongLong(&good) : 0;
            ok = ok && good;
            return v;
        };
        auto hex = [&](int k) {
            bool good = false;
            const qulonglong v = k < f.size() ? f[k].toULongLong(&good, 16) : 0;
            ok = ok && good;
            return static_cast<std::uint64_t>(v);
        };
        // The field count includes the keyword and the file name, so 9 means seven values. once()
        // comes after the count, so that a line of the wrong shape sets no bit here.
        if (f[0] == "text" && f.size() == 9 && once(1)) {
            e.text.size = num(2);
            e.text.mtimeNs = num(3);
            e.text.hash = hex(4);
            e.lines = static_cast<int>(num(5));
            e.stopLine = static_cast<int>(num(6));
            e.text.inode = static_cast<std::uint64_t>(num(7));
            e.text.ctimeNs = num(8);
        } else if (f[0] == "exported" && f.size() == 7 && once(4)) {
            e.exported.size = num(2);
            e.exported.mtimeNs = num(3);
            e.exported.hash = hex(4);
            e.exported.inode = static_cast<std::uint64_t>(num(5));
            e.exported.ctimeNs = num(6);
        } else if (f[0] == "record" && f.size() == 7 && once(2)) {
            e.recordBytes = num(2);
            e.recordHash = hex(3);
            e.recordInode = static_cast<std::uint64_t>(num(4));
            e.recordMtimeNs = num(5);
            e.recordCtimeNs = num(6);
        } else if (f[0] == "stop" && once(8)) {
            // The reason is free text with spaces, so it is taken from the raw line, not from the
            // split fields: everything after the keyword, the name and the two spaces.
            e.stopReason = QString::fromUtf8(line.mid(f[0].size() + f[1].size() + 2));
        } else if (f[0] == "encoding" && f.size() == 3 && once(16)) {
            if (f[2] == "utf8")
                e.encoding = TextEncoding::Utf8;
            else if (f[2] == "utf8bom")
                e.encoding = TextEncoding::Utf8Bom;
            else
                ok = false;
        } else if (f[0] == "textsum" && f.size() == 3 && once(32)) {
            // A sum state that cannot be restored refuses the stamp, while one that restores but
            // belongs to other bytes is only dropped further down.
            e.textSum = ContentHash::restoreState(f[2].toStdString());
            ok = e.textSum.has_value();
        } else if (f[0] == "pending" && f.size() == 7 && once(64)) {
            // This line creates the pending entry; "pendingsum" and "pendingappend" are accepted
            // only after it, so writeImportStamp() must keep that order.
            PendingEntry &p = e.pending.emplace();
            p.text.size = num(2);
            p.text.hash = hex(3);
            p.lines = static_cast<int>(num(4));
            p.recordBytes = num(5);
            p.recordHash = hex(6);
        } else if (f[0] == "pendingsum" && f.size() == 3 && once(128) && e.pending) {
            const auto sum = ContentHash::restoreState(f[2].toStdString());
            ok = sum.has_value();
            if (sum)
                e.pending->textSum = *sum;
        } else if (f[0] == "pendingappend" && f.size() == 4 && once(256) && e.pending) {
            e.pending->appendAt = num(2);
            const auto decoded = QByteArray::fromBase64Encoding(f[3], QByteArray::AbortOnBase64DecodingErrors);
            ok = ok && decoded && e.pending->appendAt >= 0;
            if (decoded)
                e.pending->appended = decoded.decoded.toStdString();
        } else {
            return std::nullopt;
        }
        if (!ok)
            return std::nullopt;
    }
    // Checks across lines, possible only once all are read. A file whose import was stopped has at
    // least bits 1 + 2 + 8 = 11; bit 8 without a stopLine, or a stopLine without bit 8, refuses
    // the stamp.
    for (const TextFile f : AllTextFiles) {
        StampEntry &e = st[f];
        const int has = seen[static_cast<std::size_t>(f)];
        // A text and a record line each; a stop line exactly when a line stopped the import.
        if ((has & 3) != 3 || ((has & 8) != 0) != (e.stopLine != 0) || e.text.size < 0 || e.lines < 0 || e.stopLine < 0
            || e.stopLine > e.lines || e.recordBytes < 0)
            return std::nullopt;
        // A sum that is not of the text's bytes is none.
        if (e.textSum
            && (static_cast<std::int64_t>(e.textSum->bytes()) != e.text.size || e.textSum->digest() != e.text.hash))
            e.textSum.reset();
        // A pending entry is held to more than the optional text sum: without a matching running
        // checksum it could not be carried over into the entry, so the stamp is refused.
        if (e.pending) {
            const PendingEntry &p = *e.pending;
            if (!(has & 128) || p.textSum.digest() != p.text.hash
                || static_cast<std::int64_t>(p.textSum.bytes()) != p.text.size || p.lines < 0 || p.recordBytes < 0)
                return std::nullopt;
        }
    }
    // Done last, since it relies on the checked sizes and sums.
    if (resolve)
        resolvePending(dataFolder, st);
    return st;
}

// Afterwards no entry is pending. Each one either takes over the pending values, when the text
// file holds the text the entry was writing, or keeps its earlier ones.
void resolvePending(const QString &dataFolder, ImportStamp &st)
{
    for (const TextFile f : AllTextFiles) {
        StampEntry &e = st[f];
        if (!e.pending)
            continue;
        // Taken out and cleared before the file is looked at, so that every continue below leaves
        // the entry as it was before the pending one.
        const PendingEntry p = *std::move(e.pending);
        e.pending.reset();
        const QString path = QDir(dataFolder).filePath(textFileName(f));
        if (untouchedSince(path, e.text))
            continue; // as it was: the record file must be too
        // The clock is read before the file. If the file's change time is not earlier than this, a
        // further write could get the same change time and go unnoticed, so the inode is set to 0
        // below and the identity is not relied on.
        const std::int64_t tick = fileClockNs();
        FileState now;
        try {
            now = currentFileState(path);
        } catch (const IoError &) {
            continue;
        }
        if (!(now == p.text))
            continue;
        // As the entry left it: the record file must be so too.
        e.text = now;
        if (e.text.ctimeNs >= tick)
            e.text.inode = 0;
        e.textSum = p.textSum;
        // The exported form described the text before this entry, so it no longer goes with these
        // record values.
        e.exported = {};
        e.lines = p.lines;
        e.recordBytes = p.recordBytes;
        e.recordHash = p.recordHash;
    }
}

// Cuts only when the size, the appended part and the earlier bytes all fit the pending entry; a
// file that differs in any of them is left as it is.
std::vector<TextFile> settleTornAppends(const QString &dataFolder)
{
    std::vector<TextFile> cut;
    // Read unresolved, because resolving would discard the pending entry that holds the appended
    // bytes.
    const auto stamp = readImportStamp(dataFolder, false);
    if (!stamp)
        return cut;
    for (const TextFile f : AllTextFiles) {
        const StampEntry &e = (*stamp)[f];
        // The append must begin exactly where the text file ended when the stamp recorded it;
        // appendAt is -1 when the entry is not an append in place.
        if (!e.pending || e.pending->appendAt < 0 || e.pending->appendAt != e.text.size)
            continue;
        const PendingEntry &p = *e.pending;
        const QString path = QDir(dataFolder).filePath(textFileName(f));
        const QByteArray native = QFile::encodeName(path);
        struct stat st {};
        if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const auto size = static_cast<std::int64_t>(st.st_size);
        const auto full = p.appendAt + static_cast<std::int64_t>(p.appended.size());
        // Only a size strictly between the two is a torn append. With appendAt 1000 and 80 bytes
        // appended, sizes 1001 to 1079 go on; at 1000 nothing was added and at 1080 all of it is
        // there, so there is nothing to cut.
        if (size <= p.appendAt || size >= full)
            continue;
        // Only bytes the entry wrote, after exactly the bytes it wrote them to.
        const ByteImage bytes = readWholeFile(path);
        const std::string_view all = bytes.view();
        const auto at = static_cast<std::size_t>(p.appendAt);
        // The size is compared first: a file that changed since stat() is left alone, and the
        // substr() calls after it stay within range. The checksum of the earlier bytes comes last,
        // as it has to go through all of them.
        if (all.size() != static_cast<std::size_t>(size)
            || all.substr(at) != std::string_view(p.appended).substr(0, all.size() - at)
            || contentHash(all.substr(0, at)) != e.text.hash)
            continue;
        const int fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            throwErrno(errno, path);
        // errno is kept before close() can overwrite it. The fdatasync() puts the cut on disk
        // before the file is reported as cut back.
        const int rc = ::ftruncate(fd, static_cast<off_t>(at)) == 0 && ::fdatasync(fd) == 0 ? 0 : errno;
        ::close(fd);
        if (rc)
            throwErrno(rc, path);
        cut.push_back(f);
    }
    return cut;
}

std::array<TextEncoding, 4> stampEncodings(const ImportStamp &stamp)
{
    std::array<TextEncoding, 4> out{};
    for (const TextFile f : AllTextFiles)
        out[static_cast<std::size_t>(f)] = stamp[f].encoding;
    return out;
}

// Writes the lines in the form readImportStamp() takes; a change to the fields or their order here
// needs the same change there, and the field counts with it.
void writeImportStamp(const QString &dataFolder, const ImportStamp &st)
{
    std::string out(kHeader);
    out += '\n';
    auto hex = [](std::uint64_t v) { return QByteArray::number(static_cast<qulonglong>(v), 16).toStdString(); };
    for (const TextFile f : AllTextFiles) {
        const StampEntry &e = st[f];
        const std::string name = textFileName(f).toStdString();
        out += "text " + name + ' ' + std::to_string(e.text.size) + ' ' + std::to_string(e.text.mtimeNs) + ' '
               + hex(e.text.hash) + ' ' + std::to_string(e.lines) + ' ' + std::to_string(e.stopLine) + ' '
               + std::to_string(e.text.inode) + ' ' + std::to_string(e.text.ctimeNs) + '\n';
        // A negative size means that no export is noted, and then the line is left out.
        if (e.exported.size >= 0)
            out += "exported " + name + ' ' + std::to_string(e.exported.size) + ' ' + std::to_string(e.exported.mtimeNs)
                   + ' ' + hex(e.exported.hash) + ' ' + std::to_string(e.exported.inode) + ' '
                   + std::to_string(e.exported.ctimeNs) + '\n';
        out += "record " + recordFileName(f).toStdString() + ' ' + std::to_string(e.recordBytes) + ' '
               + hex(e.recordHash) + ' ' + std::to_string(e.recordInode) + ' ' + std::to_string(e.recordMtimeNs) + ' '
               + std::to_string(e.recordCtimeNs) + '\n';
        // A line end inside the reason would split the line and make the stamp unreadable, so it
        // becomes a space.
        if (e.stopLine)
            out += "stop " + name + ' ' + QString(e.stopReason).replace(u'\n', u' ').toStdString() + '\n';
        // Shift-JIS is the entry's default, so it is written as no line at all.
        if (e.encoding != TextEncoding::ShiftJis)
            out += "encoding " + name + (e.encoding == TextEncoding::Utf8 ? " utf8\n" : " utf8bom\n");
        // A running checksum that is not of the recorded text is left out; the entry is still
        // valid without it.
        if (e.textSum && static_cast<std::int64_t>(e.textSum->bytes()) == e.text.size
            && e.textSum->digest() == e.text.hash)
            out += "textsum " + name + ' ' + e.textSum->saveState() + '\n';
        if (const auto &p = e.pending) {
            out += "pending " + name + ' ' + std::to_string(p->text.size) + ' ' + hex(p->text.hash) + ' '
                   + std::to_string(p->lines) + ' ' + std::to_string(p->recordBytes) + ' ' + hex(p->recordHash) + '\n';
            out += "pendingsum " + name + ' ' + p->textSum.saveState() + '\n';
            if (p->appendAt >= 0)
                out +=
                    "pendingappend " + name + ' ' + std::to_string(p->appendAt) + ' '
                    + QByteArray(p->appended.data(), static_cast<qsizetype>(p->appended.size())).toBase64().toStdString()
                    + '\n';
        }
    }
    // Computed over everything gathered so far, so nothing may be added to out after this.
    out += sumLine(out);
    SaveFile file(stampPath(dataFolder));
    file.write(out);
    file.commit();
}

void removeImportStamp(const QString &dataFolder)
{
    const QByteArray p = QFile::encodeName(stampPath(dataFolder));
    // No stamp there is as good as one removed, so ENOENT is no error.
    if (::unlink(p.constData()) != 0 && errno != ENOENT)
        throwErrno(errno, stampPath(dataFolder));
}

void recordEntry(StampEntry &e, const RecordImage &img, const QString &path)
{
    // Must be set before recordIdentity(), which compares the file's size with it.
    e.recordBytes = static_cast<std::int64_t>(img.bytes().size());
    e.recordHash = contentHash(img.bytes());
    recordIdentity(e, path);
}

void recordIdentity(StampEntry &e, const QString &path)
{
    struct stat st {};
    // If the path is no regular file of the recorded size, it is not the file the checksum is of;
    // inode 0 then makes recordUntouched() answer false.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)
        || static_cast<std::int64_t>(st.st_size) != e.recordBytes) {
        e.recordInode = 0;
        return;
    }
    FileState s;
    takeIdentity(st, s);
    e.recordInode = s.inode;
    e.recordMtimeNs = s.mtimeNs;
    e.recordCtimeNs = s.ctimeNs;
}

// Needs one stat() and reads no contents. False means only that the file cannot be vouched for
// this way, not that its bytes differ.
bool recordUntouched(const StampEntry &e, const QString &path)
{
    if (e.recordInode == 0)
        return false;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    FileState s;
    takeIdentity(st, s);
    return static_cast<std::int64_t>(st.st_size) == e.recordBytes && s.inode == e.recordInode
           && s.mtimeNs == e.recordMtimeNs && s.ctimeNs == e.recordCtimeNs;
}

} // namespace movrek
