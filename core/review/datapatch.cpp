#include "review/datapatch.h"

#include "review/notes.h"
#include "store/codec.h"
#include "store/ioerror.h"
#include "store/savefile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace movrek {

int patchedNumber(int n)
{
    return n + (n > 241 ? 2 : n > 78 ? 1 : 0);
}

namespace {

struct MatchNote {
    int number;
    QString folder; // the folder's path
    QString name;
};

QDir reviewFolder(const QString &programFolder)
{
    return QDir(QDir(programFolder).filePath(QStringLiteral("Review")));
}

// The match notes of the scheme in every note folder inside the program
// folder, as they are now; at most `enough` of them.
std::vector<MatchNote> matchNotes(const QString &programFolder, std::size_t enough = SIZE_MAX)
{
    std::vector<MatchNote> out;
    const QDir review = reviewFolder(programFolder);
    if (!review.exists())
        return out;
    for (const QString &f : review.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        if (!parseNoteFolder(f))
            continue;
        const QString folder = review.filePath(f);
        try {
            requireInsideDataFolder(programFolder, folder);
        } catch (const NoteError &) {
            continue;
        }
        for (const QString &name : QDir(folder).entryList({QStringLiteral("M*")}, QDir::Files | QDir::Hidden)) {
            const std::optional<NoteName> n = parseNoteName(name);
            if (!n || n->kind != NoteKind::Match)
                continue;
            out.push_back({n->record, folder, name});
            if (out.size() >= enough)
                return out;
        }
    }
    return out;
}

// Whether the folder holds the name in any letter case, as the file system
// the notes come from would see it.
bool taken(const QString &folder, const QString &name)
{
    return !QDir(folder)
                .entryList({name}, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                .isEmpty();
}

} // namespace

void DataPatch(const QString &programFolder)
{
    // All taken before anything moves, so no note is handled twice. From the
    // highest number down: the shift never falls as the number grows, so a
    // note's new name is above every note still waiting.
    std::vector<MatchNote> notes = matchNotes(programFolder);
    // Two copies of one name: the one in its own folder first.
    const auto own = [](const MatchNote &n) { return QFileInfo(n.folder).fileName() == noteRecordDigits(n.number); };
    std::sort(notes.begin(), notes.end(), [&own](const MatchNote &a, const MatchNote &b) {
        if (a.number != b.number)
            return a.number > b.number;
        if (const int c = a.name.compare(b.name, Qt::CaseInsensitive); c != 0)
            return c > 0;
        if (a.name != b.name)
            return a.name > b.name;
        if (own(a) != own(b))
            return own(a);
        return a.folder > b.folder;
    });
    for (const MatchNote &n : notes) {
        const int to = patchedNumber(n.number);
        if (to == n.number || to > MaxNoteRecord)
            continue;
        // "M", the new number, and the rest as it was: "_", the note number, ".TXT".
        const QString newName = QStringLiteral("M") + noteRecordDigits(to) + n.name.mid(n.name.indexOf(QLatin1Char('_')));
        const QString target = noteFolder(programFolder, to);
        if (!QDir().mkpath(target) || taken(target, newName))
            continue;
        QFile::rename(QDir(n.folder).filePath(n.name), QDir(target).filePath(newName));
    }
}

bool holdsMatchNotes(const QString &programFolder)
{
    return !matchNotes(programFolder, 1).empty();
}

QString renumberMarkPath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("Review/renumbered-55.txt"));
}

bool renumberingDone(const QString &programFolder)
{
    return QFileInfo::exists(renumberMarkPath(programFolder));
}

bool markRenumbered(const QString &programFolder)
{
    const QString path = renumberMarkPath(programFolder);
    if (QFileInfo::exists(path))
        return true;
    try {
        if (!QDir().mkpath(QFileInfo(path).path()))
            return false;
        SaveFile out(path);
        out.write(codec::encodeLiteral(
            u"この観戦記フォルダの試合の観戦記は、Movrek 55 の試合番号になっています\r\n"
            u"（古い番号の試合79～241は1つ、242以上は2つ大きい番号へ付け替え済み）。\r\n"
            u"このファイルがある限り、付け替えは二度と行われません。消さないでください。\r\n"));
        out.commit();
        return true;
    } catch (const IoError &) {
        return false;
    }
}

void renumberOnce(const QString &programFolder, bool owed)
{
    if (renumberingDone(programFolder))
        return;
    if (owed)
        DataPatch(programFolder);
    if (holdsMatchNotes(programFolder))
        markRenumbered(programFolder);
}

} // namespace movrek
