#pragma once
// The search box's index, read by the page's script (as script files: a
// browser will not read a JSON file from file://). Loading one file of
// 13 MB takes a browser twice as long as loading the same in several files
// side by side, so the lists are cut into parts of about a megabyte:
//
//   search-index.js     movrekSearch({sub: "〜～−－…", parts: ["search/f0.js", …]});
//   search/f0.js …      movrekSearchPart({kind: "fighters", from: 0, per: 3,
//                                         name: "NAME\nNAME…", key: "KEY\nKEY\nKEY\n…"});
//   search/e0.js …      the same of the events (kind "events", per 2)
//
// Line i of a part's names is record from + i; its keys are lines per × i
// to per × i + per - 1, one name each in the search form (searchform.h), so
// that nothing typed is found across two names. A fighter's name is the full
// name, its keys the full, index and Latin name; an event's name is its date
// and full name, its keys the full and the short name. `sub` holds the pairs
// of characters that code page 932 stores as another one.

#include "core/site/sitedata.h"

#include <string>
#include <utility>
#include <vector>

namespace movrek::site {

// The index's files: their paths in the site and their bytes, search-index.js
// first.
std::vector<std::pair<std::string, std::string>> searchIndexFiles(const SiteData &d);

} // namespace movrek::site
