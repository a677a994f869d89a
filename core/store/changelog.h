#pragma once
// The change log of the entries: every record an entry, its undo or its redo
// wrote into the master copy leaves a line in movrek-changes.log in the data
// folder, whoever wrote it (the program's forms or movrek-cli add and set).
//
// The file is UTF-8 with LF line ends, one line per record, its fields
// separated by tabs:
//
//   time  user  action  file  record  old line  new line
//
// time is the local time with its offset from UTC (2024-05-01T19:30:00+09:00),
// user the login name, action add (a new record), set (a correction), undo or
// redo, file the text file (MKT.TXT), record its record number; the old and
// the new line are the record's lines as the text file has them, as text (an
// added record has no old line, an undone one no new line: empty). In the
// fields a backslash is written \\, a tab \t, a CR \r and a LF \n, so that one
// record is one line. A line beginning with # is a comment (the first line
// says what the fields are). Lines are appended, each batch with one write
// synced to disk; the export, the import and the entries leave the lines
// already there as they are.

#include "core/store/textfiles.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace movrek {

struct ChangeLogEntry {
    QDateTime time;
    QString user;
    QString action; // add, set, undo, redo
    TextFile file = TextFile::RKT;
    std::int64_t record = 0;
    QString oldLine, newLine;
};

QString changeLogName(); // "movrek-changes.log"

// The login name of the user running the program.
QString currentUserName();

// Appends the entries' lines to the log of the folder (made when missing);
// IoError when it cannot be written.
void appendChangeLog(const QString &dataFolder, const std::vector<ChangeLogEntry> &entries);

// What the change log window lists: the entries of one file (or all), from
// and to a day (local days; a null date: no limit), in the order written.
struct ChangeLogFilter {
    std::optional<TextFile> file;
    QDate from, to;
    // Whether an entry of this file written on this local day is listed.
    bool admits(TextFile f, QDate day) const;
};
// A time in the local time zone (the zone of the system when first asked:
// each conversion then stays in the process), and the local day an entry was
// written on.
QDateTime localTime(const QDateTime &t);
QDate localDay(const ChangeLogEntry &e);
struct ChangeLog {
    std::vector<ChangeLogEntry> entries;
    int unreadable = 0; // lines that are no entry (a line a kill cut short, say), passed over
};
// The log of the folder (empty when there is none); IoError when it is there
// and cannot be read.
ChangeLog readChangeLog(const QString &dataFolder, const ChangeLogFilter &filter = {});

// One entry as a line of the log, and back (nullopt for a line that is none).
QByteArray changeLogLine(const ChangeLogEntry &e);
std::optional<ChangeLogEntry> parseChangeLogLine(QByteArrayView line);

} // namespace movrek
