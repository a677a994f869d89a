#pragma once
// What every page of the site draws on, made once before the pages: the
// matches of each fighter and event, each name already escaped, the
// all-time records, the fighter list in its order, the events by date and
// the review notes there are.

#include "core/opendata/opendata.h"
#include "core/site/site.h"
#include "core/views/analysis.h"
#include "core/views/matchindex.h"
#include "core/views/resultgrids.h"

#include <QString>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace movrek::site {

struct Note {
    QString name;     // M0012_00.TXT
    std::string text; // escaped, lines ended by LF
};

struct SiteData {
    opendata::Source src;
    GridSource grid;
    MatchIndex matches;
    Records records;

    // Escaped UTF-8 of each fighter: the name the grids show (ListName)
    // and the full name; of each event its date ("1965/01/01"), short and
    // full name. A link needs a text: an empty name is "（選手 12）" or
    // "（大会 3）", an event without one of its names has the other.
    std::vector<std::string> listName, fullName;
    std::vector<std::string> eventDate, eventShort, eventName;

    // The fighter list: fighters in its order, and the kana row of each.
    std::vector<std::uint32_t> listOrder;
    std::vector<int> listRow;
    std::vector<int> rowOf; // by fighter: its kana row

    // Events by date (then by record number), and the years they fall in.
    std::vector<std::uint32_t> byDate;
    std::vector<int> years;                                     // ascending, each once
    std::unordered_map<int, std::vector<std::uint32_t>> ofYear; // events of a year, by date

    // The review notes, when asked for, by record number.
    std::unordered_map<std::uint32_t, std::vector<Note>> matchNotes, eventNotes;
    QStringList notesReplaced;

    Options options;
    std::string title; // escaped

    static SiteData build(const opendata::Source &src, const Options &options, opendata::Replacements &replaced);
};

} // namespace movrek::site
