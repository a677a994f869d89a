#include "core/review/notes.h"

#include "core/base/codec.h"
#include "core/base/format.h"
#include "core/base/ioerror.h"
#include "core/base/savefile.h"
#include "core/base/wholefile.h"
#include "core/store/textfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace movrek {

namespace {
QString digits(int value, int width)
{
    return QString::fromStdString(fmt::zeroPad(value, width));
}
} // namespace

QChar letter(NoteKind kind)
{
    return kind == NoteKind::Event ? u'T' : u'M';
}

NoteKind noteKindOf(QChar l)
{
    return l == u'T' ? NoteKind::Event : NoteKind::Match;
}

QString noteRecordDigits(int record)
{
    return digits(record, 4);
}

QString noteFolder(const QString &programFolder, int record)
{
    return QDir(programFolder).filePath(u"Review/"_s + noteRecordDigits(record));
}

QString noteFileName(NoteKind kind, int record, int note)
{
    return letter(kind) + noteRecordDigits(record) + u'_' + digits(note, 2) + u".TXT"_s;
}

QString noteMask(NoteKind kind, int record)
{
    return letter(kind) + noteRecordDigits(record) + u"_*.TXT"_s;
}

void ensureNoteFolder(const QString &folder)
{
    makeFolders(folder);
}

namespace {
// Where a write of the path lands, as the system reads it: through every link,
// also one whose target is missing (a write makes that target); the part that
// exists made canonical, the rest kept as it stands.
QString landsAt(const QString &path)
{
    QString target = path;
    try {
        target = writeTarget(path);
    } catch (const IoError &) {
        // A loop of links: nothing can be written there anyway.
    }
    QByteArray p = QFile::encodeName(target);
    if (!p.startsWith('/'))
        p.prepend(QFile::encodeName(QDir::currentPath()) + '/');
    QByteArray tail;
    for (;;) {
        char real[PATH_MAX];
        if (::realpath(p.constData(), real)) {
            QByteArray found(real);
            if (found.endsWith('/'))
                found.chop(1);
            return QFile::decodeName(found + tail);
        }
        const qsizetype slash = p.lastIndexOf('/');
        tail.prepend(p.mid(slash));
        p = slash > 0 ? p.left(slash) : QByteArray("/");
    }
}
} // namespace

bool notesWritable(const QString &folder)
{
    QString probe = QFileInfo(folder).absoluteFilePath();
    while (!QFileInfo(probe).isDir()) {
        const QString up = QFileInfo(probe).path();
        if (up == probe)
            return false;
        probe = up;
    }
    return QFileInfo(probe).isWritable();
}

void requireInsideDataFolder(const QString &dataFolder, const QString &path)
{
    const QString root = QFileInfo(dataFolder).canonicalFilePath();
    if (root.isEmpty())
        return; // no data folder: nothing can be opened there anyway
    const QString lands = landsAt(path);
    // ".." in the part that does not exist yet could lead anywhere once made.
    const bool climbs = lands.contains(u"/../"_s) || lands.endsWith(u"/.."_s);
    if (!climbs && (lands == root || lands.startsWith(root.endsWith(u'/') ? root : root + u'/')))
        return;
    throw NoteError(u"%1 はデータフォルダの外（%2）を指しているので、開きも書きもしません"_s.arg(path, lands));
}

QStringList listNotes(const QString &folder, NoteKind kind, int record)
{
    // Names match as they did on the file system the notes come from: without
    // regard to letter case.
    return QDir(folder).entryList({noteMask(kind, record)}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

namespace {
// A record number as "%4.4d" writes it: four digits, or five to nine without
// a leading zero.
const QString kRecordDigits = u"([0-9]{4}|[1-9][0-9]{4,8})"_s;

std::optional<int> recordOf(const QString &digits)
{
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok && n <= MaxNoteRecord ? std::optional<int>(n) : std::nullopt;
}
} // namespace

std::optional<NoteName> parseNoteName(const QString &name)
{
    static const QRegularExpression scheme(u"^([MT])"_s + kRecordDigits + u"_([0-9]{2})\\.TXT$"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = scheme.match(name);
    if (!m.hasMatch())
        return std::nullopt;
    const std::optional<int> record = recordOf(m.captured(2));
    if (!record)
        return std::nullopt;
    return NoteName{noteKindOf(m.captured(1).toUpper().front()), *record, m.captured(3).toInt()};
}

std::optional<int> parseNoteFolder(const QString &name)
{
    static const QRegularExpression scheme(u"^"_s + kRecordDigits + u"$"_s);
    return scheme.match(name).hasMatch() ? recordOf(name) : std::nullopt;
}

int nextNoteNumber(const QStringList &names)
{
    int highest = -1;
    for (const QString &name : names) {
        // Listed by the mask, a name holds the "_" right after the record number.
        const qsizetype underscore = name.indexOf(u'_');
        const QString number = underscore < 0 ? QString() : name.mid(underscore + 1, 2);
        bool ok = number.size() == 2 && number[0].isDigit() && number[1].isDigit();
        const int n = ok ? number.toInt(&ok) : 0;
        if (!ok)
            throw NoteError(u"'%1' は整数ではありません"_s.arg(number));
        highest = std::max(highest, n);
    }
    return highest + 1;
}

QString newNoteName(NoteKind kind, int record, const QStringList &names)
{
    const int number = nextNoteNumber(names);
    if (number > MaxNoteNumber)
        throw NoteError(
            u"%1 %2 の観戦記は %3 件（番号 00～%4）までです。番号 %4 まで使われているので、これ以上は作れません"_s
                .arg(kind == NoteKind::Event ? u"大会"_s : u"試合"_s)
                .arg(record)
                .arg(MaxNoteNumber + 1)
                .arg(MaxNoteNumber));
    return noteFileName(kind, record, number);
}

QString loadNote(const QString &path)
{
    ByteImage bytes;
    try {
        bytes = readWholeFile(path);
    } catch (const IoError &) {
        throw NoteError(u"ﾌｧｲﾙ %1 は開けません"_s.arg(path));
    }
    // Every line end becomes one: CR LF, a lone CR and a lone LF alike. On screen
    // lines are separated by LF.
    QString text = codec::toDisplay(bytes.view());
    // Pairs go first; otherwise CR LF would turn into two line ends.
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    return text;
}

void saveNote(const QString &path, const QString &text)
{
    QString crlf = text;
    crlf.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').replace(u"\n"_s, u"\r\n"_s);
    codec::Unmappable bad;
    const auto bytes = codec::fromDisplay(crlf, &bad);
    if (!bytes) {
        const int line = static_cast<int>(QStringView(crlf).left(bad.index).count(u'\n')) + 1;
        throw NoteError(
            u"%1 行目の%2は Shift-JIS で保存できません。この文字を書き換えてから保存してください"_s.arg(line).arg(
                codec::describe(bad.codePoint)));
    }
    try {
        SaveFile out(path);
        out.write(*bytes);
        out.commit();
    } catch (const IoError &) {
        throw NoteError(u"ﾌｧｲﾙ %1 を作成できません"_s.arg(path));
    }
}

void createNote(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    // O_EXCL: a name already taken is never opened, let alone emptied.
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // A taken name gets the same message as any other failure.
    if (fd < 0)
        throw NoteError(u"ﾌｧｲﾙ %1 を作成できません"_s.arg(path));
    ::close(fd);
}

} // namespace movrek
