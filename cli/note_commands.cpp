// The review notes of a match or an event.

#include "cli/cli.h"

#include "core/base/codec.h"
#include "core/base/ioerror.h"
#include "core/base/wholefile.h"
#include "core/review/notes.h"
#include "core/store/textfiles.h"

using namespace Qt::StringLiterals;

namespace movrek::cli {

namespace {

// "M 12" or "T 12": the kind letter and the record number.
bool noteRecord(Context &c, NoteKind &kind, int &record)
{
    const QString k = c.args[0].toUpper();
    if (k != u"M" && k != u"T") {
        c.err.line(u"種類は M（試合）か T（大会）です: "_s + c.args[0]);
        return false;
    }
    kind = noteKindOf(k[0]);
    bool ok = false;
    record = c.args[1].toInt(&ok);
    if (!ok || record < 0 || record > MaxNoteRecord) {
        c.err.line(u"番号は 0～%1 です: "_s.arg(MaxNoteRecord) + c.args[1]);
        return false;
    }
    return true;
}

} // namespace

int notesCommand(Context &c)
{
    NoteKind kind = NoteKind::Match;
    int record = 0;
    if (!noteRecord(c, kind, record))
        return Failed;
    for (const QString &name : listNotes(noteFolder(c.dataFolder, record), kind, record))
        c.out.line(name);
    return Ok;
}

int noteCommand(Context &c)
{
    NoteKind kind = NoteKind::Match;
    int record = 0;
    if (!noteRecord(c, kind, record))
        return Failed;
    // Only a note of that record is read: the name is looked up in its listing,
    // never used as a path of its own.
    const QString folder = noteFolder(c.dataFolder, record);
    const QString wanted = c.args[2];
    QString found;
    for (const QString &name : listNotes(folder, kind, record))
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            found = name;
    if (found.isEmpty()) {
        c.err.line(u"その観戦記はありません: "_s + wanted);
        return Failed;
    }
    const QString path = folder + u'/' + found;
    try {
        requireInsideDataFolder(c.dataFolder, path);
        if (c.out.sjis())
            c.out.raw(readWholeFile(path).view());
        else
            c.out.text(loadNote(path));
    } catch (const IoError &) {
        c.err.line(u"ﾌｧｲﾙ %1 は開けません"_s.arg(path));
        return Failed;
    } catch (const NoteError &e) {
        c.err.line(e.text());
        return Failed;
    }
    return Ok;
}

} // namespace movrek::cli
