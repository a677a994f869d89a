#pragma once
// Review notes (観戦記): plain text files of a match or an event.
//
// The notes of record n lie in Review/NNNN under the program folder (n as
// "%4.4d" prints it: four digits, more when n needs them), named by a kind
// letter ("M" for a match, "T" for an event), n and a two-digit note number:
// M0012_00.TXT, T0012_03.TXT, M12345_00.TXT in Review/12345. Matches and
// events of the same number share the folder; the letter keeps them apart. A
// note is Shift-JIS text with CR LF lines.

#include "core/base/error.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <string>

namespace movrek {

// The scheme's limits: note numbers 0..99 (two digits); record numbers of
// up to nine digits, far beyond any record file, so that a renumbered record
// still fits.
constexpr int MaxNoteRecord = 999'999'999;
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

// The record number as folders and names write it ("%4.4d"): 0012, 12345.
QString noteRecordDigits(int record);
QString noteFolder(const QString &programFolder, int record);
QString noteFileName(NoteKind kind, int record, int note);
QString noteMask(NoteKind kind, int record);

// A name of the scheme, in any letter case: the kind letter, the record number
// exactly as noteFileName writes it (four digits, or more without a leading
// zero), "_", two digits, ".TXT". M0012_00.TXT is note 0 of match 12;
// M00012_00.TXT, M012_00.TXT and M0012_100.TXT are names of no note.
struct NoteName {
    NoteKind kind;
    int record;
    int note;
};
std::optional<NoteName> parseNoteName(const QString &name);
// The record of a note folder's name ("0012", "12345"); none for any other name.
std::optional<int> parseNoteFolder(const QString &name);

// Creates the folder with any missing parent; IoError when it cannot. Only a
// note that is made creates its folder: looking at a record's notes does not.
void ensureNoteFolder(const QString &folder);
// Whether notes can be made, changed and deleted in the folder: it may be
// written, or, not there yet, the nearest folder it would be made in may.
bool notesWritable(const QString &folder);
// Notes are read and written only inside the data folder: NoteError when a
// symbolic link on the way takes the path outside it. A path that does not
// exist yet is judged by the folder it would be made in.
void requireInsideDataFolder(const QString &dataFolder, const QString &path);
// The notes of a record: plain files matching the mask, sorted by name.
QStringList listNotes(const QString &folder, NoteKind kind, int record);

// The next note number: the highest in the list plus one (gaps are not
// refilled). The note number is the two characters after the "_" that ends
// the record number (positions 7 and 8 of M0012_07.TXT, 8 and 9 of
// M12345_07.TXT); a listed name without a decimal number there raises
// NoteError "'%s' は整数ではありません".
int nextNoteNumber(const QStringList &names);
// The name of a new note of the record, given its list: the next number.
// NoteError when the record has used the numbers up to 99 (100 notes).
QString newNoteName(NoteKind kind, int record, const QStringList &names);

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
