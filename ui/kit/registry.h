#pragma once
// What a window may ask of the program: where its files are, the database and
// the settings loaded, and the way to the other windows. The program's window
// registry answers; a window never reaches another window itself, so no
// window needs to know another's class.

#include "core/review/notes.h"
#include "core/settings/usersettings.h"
#include "core/views/resultgrids.h"

#include <QChar>
#include <QString>

class QWidget;

namespace movrek {
class DataStore;
class EntryBatch;
class RatingsKeeper;
} // namespace movrek

namespace movrek::ui {

// Where the program keeps everything: the data folder (record files, text
// files, review notes), the settings file and the help document.
struct AppPaths {
    QString dataFolder;
    QString settingsPath;
    QString helpPath;
};

class Registry {
public:
    virtual ~Registry() = default;

    virtual const AppPaths &paths() const = 0;
    // The database of the data folder, for the whole run.
    virtual DataStore &store() const = 0;
    // The user settings as IniLoad last loaded them.
    virtual const UserSettings &settings() const = 0;
    // The ratings of the records, computed off the windows' thread when first
    // asked for and kept until an import.
    virtual RatingsKeeper &ratings() const = 0;

    // A fighter, as every command opens one: the results grid counts the
    // matches, then the detail shows the fighter with those counts.
    virtual void openFighter(int n) = 0;
    // The detail alone, with counts the caller has.
    virtual void openFighterDetail(int n, const TSensekiRec &s) = 0;
    virtual void openEventDetail(int t) = 0;
    virtual void openEventResults(int t) = 0;
    virtual void openMatch(int m) = 0;
    // The review notes of a match or an event.
    virtual void openNotes(int n, NoteKind kind) = 0;
    // A fighter's career analysed: streaks, years, techniques, opponents.
    virtual void openAnalysis(int n) = 0;
    // Every match between two fighters, seen from the first.
    virtual void openHeadToHead(int a, int b) = 0;
    // The organisation's all-time records.
    virtual void openRecords() = 0;
    // The record files were imported again: what is kept of the old ones
    // (the records' counts) is made again off the window's thread.
    virtual void recordsImported() = 0;
    // The ranking on a date by the ratings.
    virtual void openRatings() = 0;
    // The change log of the entries.
    virtual void openChangeLog() = 0;

    // The forms of the 編集 menu, on a new record (-1) or on record n to
    // correct: an event, a fighter, an affiliation, and the card of matches
    // (a correction of match n opens the card on that match alone).
    virtual void editEvent(int t) = 0;
    virtual void editFighter(int n) = 0;
    virtual void editTarsa(int n) = 0;
    virtual void editMatches(int m) = 0;
    // Writes what a form entered into the master copy, with the program's one
    // history of entries (元に戻す, やり直し); the open windows then show it
    // and the main window says what was saved. False when it was not saved
    // (refused, the import offered instead, or a file could not be written,
    // which raises its IoError): the form keeps what was typed.
    virtual bool saveEntry(QWidget *from, const EntryBatch &batch) = 0;

    // The windows that close with another.
    virtual void closeFighterDetail() = 0;
    virtual void closeFighterResults() = 0;
    virtual void closeEventDetail() = 0;
    virtual void closeEventResults() = 0;
};

} // namespace movrek::ui
