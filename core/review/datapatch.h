#pragma once
// The one-time renumbering of match review notes after the match records were
// renumbered: the notes of matches 79 to 241 take a number one higher, those of
// 242 and above a number two higher. Event notes are never touched.

#include <QString>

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

// The mark the renumbering leaves in the notes folder once it has run, or once
// a start finds the settings file saying it ran before: Review/renumbered-55.txt.
// The renumbering runs only where there is no mark, so deleting the settings
// file never moves the notes a second time.
QString renumberMarkPath(const QString &programFolder);
bool renumberingDone(const QString &programFolder);
// Writes the mark (and the Review folder) if it is not there; false when it
// cannot be written.
bool markRenumbered(const QString &programFolder);

} // namespace movrek
