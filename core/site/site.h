#pragma once
// The organisation's results site: the whole database as static pages that
// work opened from a folder (file://), from a USB stick or from any web
// server, with nothing fetched from elsewhere.
//
//   index.html            the front page: counts, the latest events, events
//                         by year, fighters by kana row, the all-time
//                         records, the ranking when one is given
//   events/N.html         an event and its results; each match #mM
//   fighters/N.html       a fighter's details, whole record and analysis
//   years/YYYY.html       the events of a year
//   kana/ROW.html         the fighters of a kana row, in the fighter list's order
//   site.css, site.js     the one stylesheet and the one script
//   search-index.js,      every name in the search form (searchform.h), in
//   search/*.js           parts of about a megabyte (searchindex.h)
//   movrek-site.txt       the marker that says the folder is such a site, and
//                         what each file held when it was written
//
// The site is written into a new folder beside the target, which takes the
// target's place only when it is whole (opendata/folderswap.h). A page whose
// bytes are those of the old site's page is not written again: the old file
// is linked into the new folder (or, where the file system has no links,
// copied with its modification time), so that a copy by rsync sends only the
// pages that changed.

#include "core/opendata/opendata.h"
#include "core/views/namelists.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace movrek::site {

// A row of the ranking the front page shows, when there is one: made
// elsewhere and handed in as texts.
struct RankingRow {
    int rank = 0;
    std::uint32_t fighter = 0;
    QString name;
    QString rating;
};

struct Options {
    QString title = defaultTitle();
    bool notes = false;                     // the review notes (観戦記), which may be private
    QString dataFolder;                     // where the notes are
    NameOrder order = NameOrder::IndexName; // of the fighter list
    QLocale locale;                         // whose collation sorts it
    std::vector<RankingRow> ranking;        // empty: no ranking section
    QString rankingNote;                    // under its heading: the day and the rules (ranking.h)
    static QString defaultTitle();
};

// What a build says while it runs; called from the build's threads, several
// at once.
struct Progress {
    std::function<void(const QString &)> step;                        // a phase begins
    std::function<void(std::int64_t done, std::int64_t total)> files; // files made so far
};

struct Result {
    // The records shown (affiliations, fighters, events, matches, matches),
    // the record numbers that name no record (then nothing was written), and
    // the texts written with U+FFFD.
    opendata::Written data;
    // Review notes with bytes written as U+FFFD: a line each.
    QStringList notesReplaced;
    std::int64_t written = 0; // files written anew
    std::int64_t kept = 0;    // files whose bytes were those of the old site
    std::int64_t removed = 0; // files of the old site that the new one lacks
    std::int64_t bytes = 0;   // the new site's size in bytes, the marker left out
    bool wroteAnything() const { return data.written(); }
    bool allShown() const { return data.replaced.empty() && notesReplaced.isEmpty(); }
};

// The name of the marker file: "movrek-site.txt".
QString markerName();

// Refuses a target that is no site of this command: MessageError (NotASite)
// naming it when the folder exists, holds something and has no readable
// marker. A missing or empty folder is fine.
class NotASite : public MessageError {
public:
    using MessageError::MessageError;
};

// Builds the site into `folder`. Raises NotASite, ForeignEntries (the site's
// folder holds files it did not write), opendata::ExportFailed (an I/O error,
// with what became of the old site) and IoError.
Result writeSite(const opendata::Source &src, const QString &folder, const Options &options,
                 const Progress &progress = {});

// What the build did: the counts of the text export, then the files
// written, kept and removed.
QStringList countLines(const Result &r);
// Where bytes became U+FFFD (the fields as export-csv names them, the notes),
// and how many; empty when nowhere.
QStringList unshownLines(const Result &r);

} // namespace movrek::site
