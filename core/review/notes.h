#pragma once
// Review notes (観戦記): plain text files of a match or an event.
//
// The notes of record n lie in Review/NNNN under the program folder (four
// digits of n), named by a kind letter ("M" for a match, "T" for an event), n
// and a two-digit note number: M0012_00.TXT, T0012_03.TXT. Matches and events
// of the same number share the folder; the letter keeps them apart. A note is
// Shift-JIS text with CR LF lines.

#include "store/error.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <string>

namespace movrek {

// The scheme's limits: record numbers 0..9999, note numbers 0..99.
constexpr int MaxNoteRecord = 9999;
constexpr int MaxNoteNumber = 99;

// A failure with its message, as the program shows it.
class NoteError : public MessageError {
public:
    using MessageError::MessageError;
};

// Whose notes: a match's ("M" in the names) or an event's ("T").
enum class NoteKind { Match, Event };
QChar letter(NoteKind kind);
// The kind of a kind letter: "T" an event's, anything else a match's.
NoteKind noteKindOf(QChar letter);

QString noteFolder(const QString &programFolder, int record);
QString noteFileName(NoteKind kind, int record, int note);
QString noteMask(NoteKind kind, int record);

// Creates the folder with any missing parent; IoError when it cannot. Only a
// note that is made creates its folder: looking at a record's notes does not.
void ensureNoteFolder(const QString &folder);
// Notes are read and written only inside the data folder: NoteError when a
// symbolic link on the way takes the path outside it. A path that does not
// exist yet is judged by the folder it would be made in.
void requireInsideDataFolder(const QString &dataFolder, const QString &path);
// The notes of a record: plain files matching the mask, sorted by name.
QStringList listNotes(const QString &folder, NoteKind kind, int record);

// The next note number: the highest in the list plus one (gaps are not
// refilled). A listed name without a decimal number at positions 7 and 8
// raises NoteError "'%s' は整数ではありません".
int nextNoteNumber(const QStringList &names);

// The text of a note, every lone CR and lone LF made a line end. NoteError
// "ﾌｧｲﾙ %s は開けません" when it cannot be read.
QString loadNote(const QString &path);

// Writes the text with CR LF lines through a temporary file, so that a failed
// save leaves the old note whole. A character Shift-JIS cannot hold raises
// NoteError naming it and its line; a failed write "ﾌｧｲﾙ %s を作成できません".
void saveNote(const QString &path, const QString &text);

// Creates a new empty note; the name must not be taken.
void createNote(const QString &path);

} // namespace movrek
