#pragma once
// search-index.js: what the search box finds, read by the page's script
// (a script file, since a browser will not read a JSON file from file://).
//
//   movrekSearch({sub: "〜～−－…",
//                 fighters: {name: "NAME\nNAME…", key: "KEY\nKEY…"},
//                 events: {name: "…", key: "…"}});
//
// Line i of a list is record i. A fighter's name is its full name, its key
// the full, index and Latin name in the search form (searchform.h), joined
// by U+001F so that nothing typed is found across two of them; an event's
// name is its date and full name, its key the full and short name. `sub`
// holds the pairs of characters that code page 932 stores as another one.

#include "site/sitedata.h"

#include <string>

namespace movrek::site {

std::string searchIndexScript(const SiteData &d);

} // namespace movrek::site
