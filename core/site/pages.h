#pragma once
// The pages of the site, each made whole into a buffer from the shared data.

#include "core/site/sitedata.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace movrek::site {

enum class PageKind { Front, Event, Fighter, Year, Kana };

struct PageRef {
    PageKind kind = PageKind::Front;
    std::int64_t n = 0; // the record number, the year or the kana row
};

// Every page of the site: the front page, the events and the fighters (in
// turn), the years, the kana rows that have fighters.
std::vector<PageRef> allPages(const SiteData &d);

// Where a page lies in the site: "index.html", "events/12.html" …
std::string pagePath(const PageRef &p);

// The page's bytes, appended to out.
void makePage(std::string &out, const SiteData &d, const PageRef &p);

// The folders the site's files lie in: those of the pages, and "search" for
// the parts of the search index.
const std::vector<std::string> &pageFolders();

} // namespace movrek::site
