#include "core/store/importstamp.h"

#include "core/base/filereader.h"
#include "core/base/hash.h"
#include "core/base/ioerror.h"
#include "core/base/savefile.h"
#include "core/base/wholefile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace movrek {

namespace {

// The first line names the rules of the import that wrote the stamp: a stamp
// of other rules says nothing about what this import would make of the text.
constexpr std::string_view kHeader = "Movrek import stamp 5";
// The last line holds the checksum of every byte before it: a stamp edited,
// cut short, added to or mixed up is none.
constexpr std::string_view kSum = "sum ";
constexpr std::size_t kSumDigits = 16;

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
    const std::size_t lineBytes = kSum.size() + kSumDigits + 1;
    if (bytes.size() < lineBytes)
        return std::nullopt;
    const std::string_view body = bytes.substr(0, bytes.size() - lineBytes);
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

std::optional<ImportStamp> readImportStamp(const QString &dataFolder)
{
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
    // Each file's lines, once each: 1 text, 2 record, 4 exported, 8 stop.
    std::array<int, 4> seen{};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 2)
            return std::nullopt;
        std::optional<TextFile> file;
        for (const TextFile t : AllTextFiles)
            if (f[1] == textFileName(t).toLatin1() || f[1] == recordFileName(t).toLatin1())
                file = t;
        if (!file)
            return std::nullopt;
        StampEntry &e = st[*file];
        int &has = seen[static_cast<std::size_t>(*file)];
        auto once = [&has](int part) {
            const bool first = !(has & part);
            has |= part;
            return first;
        };
        bool ok = true;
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
            e.stopReason = QString::fromUtf8(line.mid(f[0].size() + f[1].size() + 2));
        } else {
            return std::nullopt;
        }
        if (!ok)
            return std::nullopt;
    }
    for (const TextFile f : AllTextFiles) {
        const StampEntry &e = st[f];
        const int has = seen[static_cast<std::size_t>(f)];
        // A text and a record line each; a stop line exactly when a line stopped the import.
        if ((has & 3) != 3 || ((has & 8) != 0) != (e.stopLine != 0) || e.text.size < 0 || e.lines < 0 || e.stopLine < 0
            || e.stopLine > e.lines || e.recordBytes < 0)
            return std::nullopt;
    }
    return st;
}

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
        if (e.exported.size >= 0)
            out += "exported " + name + ' ' + std::to_string(e.exported.size) + ' ' + std::to_string(e.exported.mtimeNs)
                + ' ' + hex(e.exported.hash) + ' ' + std::to_string(e.exported.inode) + ' '
                + std::to_string(e.exported.ctimeNs) + '\n';
        out += "record " + recordFileName(f).toStdString() + ' ' + std::to_string(e.recordBytes) + ' ' + hex(e.recordHash)
            + ' ' + std::to_string(e.recordInode) + ' ' + std::to_string(e.recordMtimeNs) + ' '
            + std::to_string(e.recordCtimeNs) + '\n';
        if (e.stopLine)
            out += "stop " + name + ' ' + QString(e.stopReason).replace(u'\n', u' ').toStdString() + '\n';
    }
    out += sumLine(out);
    SaveFile file(stampPath(dataFolder));
    file.write(out);
    file.commit();
}

void removeImportStamp(const QString &dataFolder)
{
    const QByteArray p = QFile::encodeName(stampPath(dataFolder));
    if (::unlink(p.constData()) != 0 && errno != ENOENT)
        throwErrno(errno, stampPath(dataFolder));
}

void recordEntry(StampEntry &e, const RecordImage &img, const QString &path)
{
    e.recordBytes = static_cast<std::int64_t>(img.bytes().size());
    e.recordHash = contentHash(img.bytes());
    recordIdentity(e, path);
}

void recordIdentity(StampEntry &e, const QString &path)
{
    struct stat st {};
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
