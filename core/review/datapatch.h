#pragma once
// The one-time renumbering of match review notes after the match records were
// renumbered: the notes of matches 79 to 241 take a number one higher, those of
// 242 and above a number two higher. Event notes are never touched.

#include <QString>
#include <QStringList>

#include <functional>

namespace movrek {

// Every note folder under Review in the program folder (a folder named by a
// record number as the notes name it: Review/0100, Review/12345), however
// many there are. Each match note (a name of the scheme, see parseNoteName)
// gets its new number and moves into the folder of that number, where the
// review log looks for it; the notes are handled from the highest number
// down, so a note moves only into a place whose notes have moved on. Other
// names are left alone. A name that is already taken (in any letter case) is
// left where it was; nothing is ever overwritten. Folders that lead outside
// the program folder are not touched. Nothing is reported.
void DataPatch(const QString &programFolder);

// The number a match note of record n takes.
int patchedNumber(int n);

// Whether a note folder holds a match note of the scheme.
bool holdsMatchNotes(const QString &programFolder);

// The mark that the match notes of the folder are numbered as the match
// records are now: Review/renumbered-55.txt. The renumbering runs only where
// there is no mark, so deleting the settings file never moves the notes a
// second time.
QString renumberMarkPath(const QString &programFolder);
bool renumberingDone(const QString &programFolder);
// Writes the mark (and the Review folder) if it is not there; IoError when
// it cannot be written.
void markRenumbered(const QString &programFolder);

// The mark of a renumbering under way: Review/renumbering-55.txt, which lists
// every note the renumbering is to move, as they were before the first one
// moved. It is on disk before anything moves and goes only after the mark of
// the finished renumbering is on disk, so the notes and the marks never part:
// a start that finds it, however the one before ended (killed, a full disk),
// does what is left of that list, and only that. A note of the list is moved
// when it is still there and its new name is free; one moved already has its
// new name taken (by itself), so nothing moves twice.
QString renumberJournalPath(const QString &programFolder);

// The start-up's step. owed: the settings file says the notes are still in
// the old numbering (its Version read 50, or was missing). writeVersion
// writes the settings file's new version; it runs in every case but one: when
// a renumbering is owed and its mark cannot be written, nothing moves and the
// version stays, so the renumbering is still owed at the next start. It runs
// before any note moves; when it raises, nothing moves and the error goes on
// to the caller.
//
// A renumbering left unfinished is finished first, whatever the settings
// say. Else the notes are renumbered when owed and not marked; then, when
// there are match notes, the mark is left: after the renumbering, or because
// the settings file says they are in the new numbering already. A folder
// without match notes gets no mark, so an old database's notes brought in
// later with their settings file are renumbered at the next start, once.
//
// Returns what start-up is to tell: a mark that cannot be written or read,
// naming the file and the cause, and what it means; empty when all is well.
QStringList renumberOnce(const QString &programFolder, bool owed, const std::function<void()> &writeVersion = {});

} // namespace movrek
