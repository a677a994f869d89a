// The site's pages: the front page, an event, a fighter, a year, a kana row.

#include "core/site/pages.h"

#include "core/base/codec.h"
#include "core/site/html.h"
#include "core/site/kanarows.h"
#include "core/version.h"
#include "core/views/details.h"
#include "core/wording/texts.h"
#include "core/wording/timeedit.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace movrek::site {

namespace {

// Where a page lies, for its links: at the top, or one folder down.
enum class Loc { Root, Events, Fighters, Other };

// Appends to a string that the caller owns and that must outlive the writer. The << operators copy
// bytes as they are, so what goes through them must already be HTML; sj() and q() escape their
// text first. The methods return the writer, so a call such as h.num(n) can go on with << for the
// markup after it.
class Html {
public:
    Html(std::string &out, Loc loc) : o(out), loc_(loc) {}

    Html &operator<<(std::string_view s)
    {
        o.append(s);
        return *this;
    }
    Html &operator<<(char c)
    {
        o.push_back(c);
        return *this;
    }
    Html &num(std::int64_t v)
    {
        appendNumber(o, v);
        return *this;
    }
    // 1,000,000
    Html &grouped(std::int64_t v)
    {
        std::string digits;
        appendNumber(digits, v);
        for (std::size_t i = 0; i < digits.size(); ++i) {
            // A comma goes before digit i when the digits from i to the end make whole groups of
            // three: 1234567 gets them at i = 1 and i = 4. The test for the minus sign keeps
            // -123456 from becoming -,123,456.
            if (i != 0 && (digits.size() - i) % 3 == 0 && digits[i - 1] != '-')
                o.push_back(',');
            o.push_back(digits[i]);
        }
        return *this;
    }
    // Shift-JIS of the database or of the views, escaped.
    Html &sj(std::string_view sjis)
    {
        appendText(o, sjis);
        return *this;
    }
    Html &q(const QString &s)
    {
        appendEscaped(o, s.toStdString());
        return *this;
    }
    // The way to the top of the site: "" or "../".
    std::string_view up() const { return loc_ == Loc::Root ? std::string_view() : std::string_view("../"); }

    // Writes only the address, so the caller supplies the quotes and the tag. For fighter 7 that
    // is "7.html" from another fighter's page, "../fighters/7.html" from an event and
    // "fighters/7.html" from the front page. The form must agree with pagePath().
    Html &fighterHref(std::uint32_t n)
    {
        if (loc_ != Loc::Fighters)
            *this << up() << "fighters/";
        return num(n) << ".html";
    }
    Html &eventHref(std::uint32_t t)
    {
        if (loc_ != Loc::Events)
            *this << up() << "events/";
        return num(t) << ".html";
    }
    // The name from listName goes in unescaped, so the list has to hold HTML. n is used as an
    // index without a check.
    Html &fighterLink(const SiteData &d, std::uint32_t n)
    {
        *this << "<a href=\"";
        fighterHref(n) << "\">" << d.listName[n] << "</a>";
        return *this;
    }

    std::string &o;

private:
    Loc loc_;
};

// Brings a literal into the encoding that Html::sj() reads, so that fixed words and database texts
// can take the same way out.
std::string sjLiteral(QStringView s)
{
    return codec::encodeLiteral(s);
}

// The page's head, its header with the search box, and the start of main.
void begin(Html &h, const SiteData &d, std::string_view title)
{
    // The policy admits scripts and styles only from the site's own files: an inline script, a
    // style element or a style attribute added to a page would be blocked. New behaviour belongs
    // in site.js and new looks in site.css. The fill and width attributes of the SVG drawings are
    // not styles in this sense and still work.
    h << "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src 'self'; "
         "style-src 'self'; img-src 'self'; base-uri 'none'; form-action 'none'\">\n<title>";
    // The title is written as it is, so callers pass HTML. The front page passes none and shows
    // the site's title alone.
    if (!title.empty())
        h << title << " | ";
    h << d.title << "</title>\n<link rel=\"stylesheet\" href=\"" << h.up() << "site.css\">\n<script src=\"" << h.up()
      << "site.js\" defer></script>\n</head>\n<body>\n<header class=\"top\"><a class=\"home\" href=\"" << h.up()
      << "index.html\">" << d.title
      << "</a><div class=\"search\" role=\"search\"><label for=\"q\">検索</label>"
         "<input id=\"q\" type=\"search\" placeholder=\"選手名・大会名\" autocomplete=\"off\" spellcheck=\"false\" "
         "aria-controls=\"hits\"><div id=\"hits\" hidden></div></div></header>\n<main>\n";
}

// Closes the main element that begin() opened. A page function has to call this on each way out,
// an early return included.
void end(Html &h)
{
    h << "</main>\n<footer>Movrek " << Version << "</footer>\n</body>\n</html>\n";
}

// rest is HTML that follows the link to the front page, with its own separator in front; a year or
// kana page passes nothing.
void crumbs(Html &h, std::string_view rest)
{
    h << "<nav class=\"crumbs\"><a href=\"" << h.up() << "index.html\">トップ</a>" << rest << "</nav>\n";
}

// Year 0 stands for an unknown year. It is still a year like the others for links, with its page
// at years/0.html.
void yearName(Html &h, int year)
{
    if (year == 0)
        h << "年不明";
    else
        h.num(year) << " 年";
}

// up is the way to the top as Html::up() gives it: from an event, 1999 becomes
// "../years/1999.html". The rest of the path must stay as pagePath() makes it.
std::string yearHref(std::string_view up, int year)
{
    std::string s(up);
    s += "years/";
    appendNumber(s, year);
    s += ".html";
    return s;
}

// Kind 0 and kinds above 2 give the empty text. The table is built at the first call and kept, so
// the returned reference stays valid.
const std::string &kindText(std::uint8_t kind)
{
    static const std::array<std::string, 3> t = {std::string(), sjLiteral(u"ランキング戦"), sjLiteral(u"トーナメント")};
    return kind < 3 ? t[kind] : t[0];
}

// a tells whether the fighter in question stands on side A. Side A is the winner's unless the
// match is a draw, in which case the side does not matter.
std::string markOf(const TMatchRec &m, bool a)
{
    return m.Draw ? markDraw() : a ? markWin() : markLoss();
}

// A bar of a share, as the gauges draw it: the filled part in the fore
// colour over the back colour, with the share as its text.
void gaugeSvg(Html &h, const Gauge &g, int scale, std::string_view label)
{
    // A gauge of no width still gets one unit, so that the frame's width of width - 1 cannot go
    // negative.
    const int width = std::max(g.width, 1) * scale;
    // Progress is in percent and the division rounds down: a gauge 50 wide at 30 percent and scale
    // 3 is 150 pixels wide with 45 filled.
    const int filled = width * g.progress / 100;
    const auto colour = [&](std::uint32_t rgb) {
        static constexpr char hex[] = "0123456789ABCDEF";
        h << '#';
        // Six digits from the top four bits down, leading zeros kept: 0x000080 gives #000080.
        for (int s = 20; s >= 0; s -= 4)
            h << hex[(rgb >> s) & 15];
    };
    h << "<svg class=\"gauge\" width=\"";
    h.num(width) << "\" height=\"16\" viewBox=\"0 0 ";
    // The label goes unescaped into both an attribute and an element, so it must be fit for
    // either.
    h.num(width) << " 16\" role=\"img\" aria-label=\"" << label << "\"><title>" << label
                 << "</title><rect x=\"0.5\" y=\"0.5\" width=\"";
    // The frame starts at half a pixel and is one pixel narrower than the drawing, so that its
    // one-pixel line falls on whole pixels and is not cut off at the edge.
    h.num(width - 1) << "\" height=\"15\" fill=\"";
    colour(g.back);
    h << "\" stroke=\"#808080\"/><rect x=\"1\" y=\"1\" width=\"";
    // The filled part lies inside the frame, one pixel in on each side: 45 filled pixels are drawn
    // as 43. A share of less than two pixels would give a negative width, which SVG does not
    // allow, hence the lower bound of 0.
    h.num(std::max(filled - 2, 0)) << "\" height=\"14\" fill=\"";
    colour(g.fore);
    h << "\"/></svg>";
}

// ---- the front page ----

void latestEvents(Html &h, const SiteData &d)
{
    constexpr std::size_t kLatest = 10;
    const std::size_t n = std::min(kLatest, d.byDate.size());
    if (n == 0)
        return;
    h << "<section><h2>最近の大会</h2>\n<table class=\"events\"><thead><tr><th scope=\"col\">日付</th>"
         "<th scope=\"col\">大会</th><th scope=\"col\">試合数</th></tr></thead><tbody>\n";
    for (std::size_t i = 0; i < n; ++i) {
        // Read from the back, which shows the latest event first as long as byDate runs from old
        // to new. With three events, i = 0, 1, 2 takes entries 2, 1, 0.
        const std::uint32_t t = d.byDate[d.byDate.size() - 1 - i];
        h << "<tr><td>" << d.eventDate[t] << "</td><td><a href=\"";
        h.eventHref(t) << "\">" << d.eventName[t] << "</a></td><td>";
        h.num(static_cast<std::int64_t>(d.matches.ofEvent(t).size())) << "</td></tr>\n";
    }
    h << "</tbody></table></section>\n";
}

void yearsList(Html &h, const SiteData &d)
{
    if (d.years.empty())
        return;
    h << "<section><h2>年別の大会</h2>\n<ul class=\"tiles\">";
    for (const int y : d.years) {
        h << "<li><a href=\"" << yearHref(h.up(), y) << "\">";
        yearName(h, y);
        h << "</a> <span>";
        // Each year in years must have its entry in ofYear, because at() throws for a missing one.
        h.num(static_cast<std::int64_t>(d.ofYear.at(y).size())) << " 大会</span></li>";
    }
    h << "</ul></section>\n";
}

// Counts the listed fighters in each row. kanaList() and allPages() both go by these counts, so a
// row gets a link exactly when it gets a page. The values in listRow serve as indexes and must lie
// from 0 to KanaRows - 1.
std::array<int, KanaRows> rowCounts(const SiteData &d)
{
    std::array<int, KanaRows> counts{};
    for (const int r : d.listRow)
        ++counts[static_cast<std::size_t>(r)];
    return counts;
}

void kanaList(Html &h, const SiteData &d)
{
    const auto counts = rowCounts(d);
    if (d.listRow.empty())
        return;
    h << "<section><h2>選手（五十音順）</h2>\n<ul class=\"tiles\">";
    for (int r = 0; r < KanaRows; ++r) {
        // allPages() makes no page for an empty row, so a tile here would lead nowhere.
        if (counts[static_cast<std::size_t>(r)] == 0)
            continue;
        h << "<li><a href=\"" << h.up() << "kana/" << kanaRowSlug(r).toStdString() << ".html\">";
        h.q(kanaRowTitle(r)) << "</a> <span>";
        h.num(counts[static_cast<std::size_t>(r)]) << " 人</span></li>";
    }
    h << "</ul></section>\n";
}

void rankingSection(Html &h, const SiteData &d)
{
    if (d.options.ranking.empty())
        return;
    h << "<section><h2>ランキング</h2>\n";
    if (!d.options.rankingNote.isEmpty()) {
        h << "<p>";
        h.q(d.options.rankingNote) << "</p>\n";
    }
    h << "<table class=\"ranking\"><thead><tr><th scope=\"col\">順位</th>"
         "<th scope=\"col\">選手</th><th scope=\"col\">レーティング</th></tr></thead><tbody>\n";
    for (const RankingRow &r : d.options.ranking) {
        h << "<tr><td>";
        h.num(r.rank) << "</td><td><a href=\"";
        // The rows come ready from the options, rank and rating included; only the link is made
        // here, from the fighter's record number.
        h.fighterHref(r.fighter) << "\">";
        h.q(r.name) << "</a></td><td>";
        h.q(r.rating) << "</td></tr>\n";
    }
    h << "</tbody></table></section>\n";
}

void recordTables(Html &h, const SiteData &d)
{
    h << "<section><h2>歴代記録</h2>\n<div class=\"records\">";
    for (const RecordTable t : AllRecordTables) {
        const std::vector<RecordRow> rows = d.records.table(t, DefaultRecordTop, DefaultMinDecided);
        h << "<section><h3>";
        h.q(recordTitle(t)) << "</h3>";
        if (rows.empty()) {
            h << "<p>記録はありません。</p></section>";
            continue;
        }
        h << "<table><thead><tr><th scope=\"col\">順位</th><th scope=\"col\">選手</th>";
        if (t == RecordTable::TechniqueWins)
            h << "<th scope=\"col\">決め技</th>";
        h << "<th scope=\"col\">";
        h << (t == RecordTable::WinRate                                   ? "勝率"
              : t == RecordTable::WinStreak || t == RecordTable::Unbeaten ? "連続"
                                                                          : "回数");
        h << "</th></tr></thead><tbody>";
        // Ranks are the places in the table, so rows with equal values still get successive
        // numbers.
        int rank = 0;
        for (const RecordRow &r : rows) {
            h << "<tr><td>";
            h.num(++rank) << "</td><td>";
            h.fighterLink(d, r.fighter);
            // The comma joins both writes into the one statement that the if governs. The second
            // fighter of a row has a meaning only in the table of meetings.
            if (t == RecordTable::Meetings)
                h << "・", h.fighterLink(d, r.other);
            h << "</td>";
            // The technique's name is Shift-JIS and has to go through sj(), which is why the cell
            // is written in three steps, joined by commas under the if.
            if (t == RecordTable::TechniqueWins)
                h << "<td>", h.sj(d.records.technique(r.technique)), h << "</td>";
            h << "<td>" << Records::valueText(t, r) << (t == RecordTable::WinRate ? "%" : "") << "</td></tr>";
        }
        h << "</tbody></table></section>\n";
    }
    h << "</div></section>\n";
}

// The sections for ranking, events, years and kana rows leave themselves out when they have no
// data. The record tables are always written, with a line of text in place of an empty table.
void frontPage(Html &h, const SiteData &d)
{
    begin(h, d, {});
    h << "<h1>" << d.title << "</h1>\n<ul class=\"counts\"><li>選手 <b>";
    h.grouped(d.src.sk.count()) << "</b> 人</li><li>大会 <b>";
    h.grouped(d.src.tk.count()) << "</b> 大会</li><li>試合 <b>";
    h.grouped(d.src.mk.count()) << "</b> 試合</li></ul>\n";
    rankingSection(h, d);
    latestEvents(h, d);
    yearsList(h, d);
    kanaList(h, d);
    recordTables(h, d);
    end(h);
}

// ---- an event ----

void notesOf(Html &h, const std::vector<Note> &notes)
{
    // The name is escaped here, but the text goes in as it is and must already be HTML.
    for (const Note &n : notes) {
        h << "<div class=\"note\"><h4>観戦記 ";
        h.q(n.name) << "</h4><p class=\"pre\">" << n.text << "</p></div>\n";
    }
}

// mn is the match's record number and makes the anchor "m" + mn, to which the event's result table
// and the fighters' records link. order is only the place within the event, counted from 1, and is
// what the reader sees.
void matchArticle(Html &h, const SiteData &d, std::uint32_t mn, const TMatchRec &m, int order)
{
    const MatchDetail md = matchDetail(m, d.src.tk.at<TTaikaiRec>(m.TaikaiNo), d.src.sk.at<TBatlerRec>(m.BatlerA),
                                       d.src.sk.at<TBatlerRec>(m.BatlerB));
    h << "<article id=\"m";
    h.num(mn) << "\" class=\"match\"><h3>第";
    h.num(order) << "試合";
    if (!md.laMatchName.empty())
        h << " <span>", h.sj(md.laMatchName), h << "</span>";
    // Side A comes first, as the winner. In a draw both sides get the same heading, so that
    // neither appears to have won.
    h << "</h3>\n<dl><dt>" << (m.Draw ? "引き分け" : "勝者") << "</dt><dd>";
    h.sj(md.laWin) << " <a href=\"";
    h.fighterHref(m.BatlerA) << "\">" << d.fullName[m.BatlerA] << "</a></dd><dt>" << (m.Draw ? "引き分け" : "敗者")
                             << "</dt><dd>";
    h.sj(md.laLoss) << " <a href=\"";
    h.fighterHref(m.BatlerB) << "\">" << d.fullName[m.BatlerB] << "</a></dd><dt>試合形式</dt><dd>";
    h.sj(md.laMatchTime) << "</dd>";
    // The bar needs a finishing time; without one the whole entry is left out.
    if (!md.edFinTime.empty()) {
        h << "<dt>決着</dt><dd>";
        h.sj(md.edFinTime) << " ";
        Gauge bar;
        // At 100 units and scale 1, one pixel stands for one percent of the match time.
        bar.width = 100;
        bar.progress = md.pbTime;
        bar.fore = 0x000080;
        bar.back = 0xFFFFFF;
        std::string label = "試合時間の ";
        appendNumber(label, md.pbTime);
        label += "%";
        gaugeSvg(h, bar, 1, label);
        h << "</dd>";
    }
    if (!md.edWinName.empty())
        h << "<dt>決め技</dt><dd>", h.sj(md.edWinName), h << "</dd>";
    if (!md.laBiko.empty())
        h << "<dt>備考</dt><dd>", h.sj(md.laBiko), h << "</dd>";
    h << "</dl>\n";
    if (const auto n = d.matchNotes.find(mn); n != d.matchNotes.end())
        notesOf(h, n->second);
    h << "</article>\n";
}

// Writes the facts and notes, then a table of results, then an article for each match. The table's
// rows link to the articles further down the same page by record number.
void eventPage(Html &h, const SiteData &d, std::uint32_t t)
{
    const TTaikaiRec e = d.src.tk.at<TTaikaiRec>(t);
    const EventDetail ed = eventDetail(e);
    const auto matches = d.matches.ofEvent(t);
    begin(h, d, d.eventName[t]);
    std::string trail = " › <a href=\"" + yearHref(h.up(), e.Year) + "\">";
    {
        // A second writer on trail lets yearName() write into the middle of the link. It writes no
        // address itself, so its place in the site has no effect here.
        Html y(trail, Loc::Events);
        yearName(y, e.Year);
    }
    trail += "</a>";
    crumbs(h, trail);
    h << "<h1>" << d.eventName[t] << "</h1>\n<dl class=\"facts\"><dt>日付</dt><dd>";
    h.sj(ed.laDate) << "</dd><dt>会場</dt><dd>";
    h.sj(ed.laKaijo) << "</dd><dt>略称</dt><dd>" << d.eventShort[t] << "</dd><dt>試合数</dt><dd>";
    h.num(static_cast<std::int64_t>(matches.size())) << "</dd></dl>\n";
    if (const auto n = d.eventNotes.find(t); n != d.eventNotes.end()) {
        h << "<section class=\"notes\"><h2>観戦記</h2>\n";
        notesOf(h, n->second);
        h << "</section>\n";
    }
    h << "<section><h2>大会結果一覧</h2>\n";
    // This way out has to close the section and the page itself.
    if (matches.empty()) {
        h << "<p>試合の記録はありません。</p></section>\n";
        end(h);
        return;
    }
    // Row r of the grid belongs to matches[r]; the loops below rely on both having the same order
    // and length.
    const TaikaiGrid grid = TaikaiGrid::of(d.grid, matches);
    h << "<table class=\"results\"><thead><tr><th scope=\"col\">試合</th><th scope=\"col\">勝敗</th>"
         "<th scope=\"col\">選手A</th><th scope=\"col\">勝敗</th><th scope=\"col\">選手B</th>"
         "<th scope=\"col\">試合時間</th><th scope=\"col\">決め技</th><th "
         "scope=\"col\">種別</th></tr></thead><tbody>\n";
    // The records loaded for the table are kept for the articles, which saves reading each one
    // again.
    std::vector<TMatchRec> records(matches.size());
    for (int row = 0; row < grid.rows(); ++row) {
        const std::uint32_t mn = matches[static_cast<std::size_t>(row)];
        TMatchRec &m = records[static_cast<std::size_t>(row)];
        load(m, d.src.mk.raw(mn));
        h << "<tr><td><a href=\"#m";
        h.num(mn) << "\">";
        // The number shown is the row's, the same as the order given to the match's article, while
        // the link goes by record number. The first row may show 1 and link to #m5012.
        h.num(row + 1) << "</a></td><td>";
        h.sj(grid.cell(row, 0)) << "</td><td>";
        h.fighterLink(d, m.BatlerA) << "</td><td>";
        h.sj(grid.cell(row, 2)) << "</td><td>";
        h.fighterLink(d, m.BatlerB) << "</td><td>";
        h.sj(TimeEdit(m, true).finish) << "</td><td>";
        h.sj(grid.cell(row, 5)) << "</td><td>";
        h.sj(kindText(m.MatchKind)) << "</td></tr>\n";
    }
    h << "</tbody></table></section>\n<section><h2>試合内容</h2>\n";
    for (std::size_t i = 0; i < matches.size(); ++i)
        matchArticle(h, d, matches[i], records[i], static_cast<int>(i) + 1);
    h << "</section>\n";
    end(h);
}

// ---- a fighter ----

void textTable(Html &h, const TextTable &t, std::string_view cls = {})
{
    // Headers are QStrings and cells Shift-JIS, so they are escaped by different methods. cls goes
    // into the attribute as it is.
    h << "<table";
    if (!cls.empty())
        h << " class=\"" << cls << "\"";
    h << "><thead><tr>";
    for (const QString &head : t.headers)
        h << "<th scope=\"col\">", h.q(head), h << "</th>";
    h << "</tr></thead><tbody>";
    for (const auto &row : t.cells) {
        h << "<tr>";
        // The first cell of a row is its header, the others are data. The opening and closing tags
        // must choose by the same test.
        for (std::size_t c = 0; c < row.size(); ++c)
            h << (c == 0 ? "<th scope=\"row\">" : "<td>"), h.sj(row[c]), h << (c == 0 ? "</th>" : "</td>");
        h << "</tr>";
    }
    h << "</tbody></table>\n";
}

// Each year's wins, losses and draws as a stacked bar, the longest year the
// full width; the table beside it has the same figures.
void yearBars(Html &h, const FighterAnalysis &a)
{
    if (a.years.empty())
        return;
    // Starting at 1 keeps the division below from dividing by zero when no year has a match.
    int most = 1;
    for (const YearRow &y : a.years)
        most = std::max(most, y.tally.matches);
    constexpr int kLabel = 48, kWidth = 240, kRow = 18;
    const int height = static_cast<int>(a.years.size()) * kRow;
    const auto colour = [](Outcome o) {
        static constexpr char hex[] = "0123456789ABCDEF";
        std::string s = "#";
        const std::uint32_t rgb = outcomeColour(o);
        for (int sh = 20; sh >= 0; sh -= 4)
            s.push_back(hex[(rgb >> sh) & 15]);
        return s;
    };
    // In the order of parts below: wins, losses, draws. A change to one must be made to the other,
    // or the colours would no longer fit the figures.
    const std::array<std::string, 3> fill = {colour(Outcome::Win), colour(Outcome::Loss), colour(Outcome::Draw)};
    h << "<svg class=\"years\" width=\"";
    // 48 pixels for the year, 240 for the bars and 40 more for the number of matches after the
    // longest bar.
    h.num(kLabel + kWidth + 40) << "\" height=\"";
    h.num(height) << "\" viewBox=\"0 0 ";
    h.num(kLabel + kWidth + 40) << ' ';
    // The id yt is fixed, so a page can hold only one such chart; analysis() draws it once.
    h.num(height)
        << "\" role=\"img\" aria-labelledby=\"yt\"><title id=\"yt\">年度別の勝ち（青）・負け（赤）・引き分け（黄）。"
           "数は下の表にあります</title>";
    int y0 = 0;
    for (const YearRow &y : a.years) {
        h << "<text x=\"0\" y=\"";
        // An SVG text is placed by its baseline, so 13 pixels down sets it in the lower part of
        // the 18-pixel row, level with the bar.
        h.num(y0 + 13) << "\">";
        h.num(y.year) << "</text>";
        int x = kLabel;
        const std::array<int, 3> parts = {y.tally.wins, y.tally.losses, y.tally.draws};
        for (std::size_t k = 0; k < parts.size(); ++k) {
            // Skipped before the minimum width below, which would otherwise draw a pixel for
            // nothing.
            if (parts[k] == 0)
                continue;
            // Rounded down, but at least one pixel so that a single match remains visible. With
            // most at 30, 10 wins take 80 pixels. With most at 1000, a year of 998 wins, 1 loss
            // and 1 draw takes 239 + 1 + 1 = 241, one over kWidth, which the spare room at the
            // right takes up.
            const int w = std::max(1, parts[k] * kWidth / most);
            h << "<rect x=\"";
            h.num(x) << "\" y=\"";
            h.num(y0 + 3) << "\" width=\"";
            h.num(w) << "\" height=\""
                     << "12"
                     << "\" fill=\"" << fill[k] << "\" stroke=\"#555\" stroke-width=\"0.5\"/>";
            // Each part begins where the last one ended, and the number of matches then follows
            // the end of the bar.
            x += w;
        }
        h << "<text x=\"";
        h.num(x + 4) << "\" y=\"";
        h.num(y0 + 13) << "\">";
        h.num(y.tally.matches) << "</text>";
        y0 += kRow;
    }
    h << "</svg>\n";
}

void gauges(Html &h, const FighterDetail &fd, const TSensekiRec &s)
{
    // Refers to the gauges in fd without copying them, so the rows must not outlive it.
    struct Row {
        const char *name;
        const Gauge &g;
        int wins, losses;
        int scale;
    };
    const Row rows[] = {{"全体", fd.ggWin, s.Wins, s.Losses, 1},
                        {"ランキング戦", fd.ggR, s.RankWins, s.RankLosses, 3},
                        {"トーナメント", fd.ggT, s.TourWins, s.TourLosses, 3}};
    h << "<section><h2>勝率</h2>\n<table class=\"gauges\"><tbody>";
    for (const Row &r : rows) {
        h << "<tr><th scope=\"row\">" << r.name << "</th><td>";
        std::string label = r.name;
        label += " 勝率 ";
        // Draws do not count towards the rate. A fighter with draws only has nothing to divide by
        // and gets a dash in place of a gauge.
        if (r.wins + r.losses == 0) {
            h << "—</td></tr>";
            continue;
        }
        // The label repeats the text beside the gauge, so a screen reader gets the same rate and
        // figures for the drawing.
        label += winRateText(r.wins, r.losses).toStdString() + "%（";
        appendNumber(label, r.wins);
        label += " 勝 ";
        appendNumber(label, r.losses);
        label += " 敗）";
        gaugeSvg(h, r.g, r.scale, label);
        h << " <span>" << winRateText(r.wins, r.losses).toStdString() << "%（";
        h.num(r.wins) << " 勝 ";
        h.num(r.losses) << " 敗）</span></td></tr>";
    }
    h << "</tbody></table></section>\n";
}

void recordTable(Html &h, const SiteData &d, std::uint32_t n, const BatlerGrid &grid,
                 std::span<const std::uint32_t> matches)
{
    h << "<section id=\"record\"><h2>戦績</h2>\n";
    if (matches.empty()) {
        h << "<p>試合の記録はありません。</p></section>\n";
        return;
    }
    h << "<table class=\"record\"><thead><tr><th scope=\"col\">日付</th><th scope=\"col\">大会</th>"
         "<th scope=\"col\">勝敗</th><th scope=\"col\">対戦相手</th><th scope=\"col\">試合時間</th>"
         "<th scope=\"col\">決め技</th><th scope=\"col\">種別</th></tr></thead><tbody>\n";
    TMatchRec m;
    for (int row = 0; row < grid.rows(); ++row) {
        // The grid was made from these same matches, so one row number serves both.
        const std::uint32_t mn = matches[static_cast<std::size_t>(row)];
        load(m, d.src.mk.raw(mn));
        // In a match that names the fighter on both sides, the opponent comes out as the fighter
        // himself.
        const std::uint32_t opponent = m.BatlerA == n ? m.BatlerB : m.BatlerA;
        h << "<tr id=\"r";
        // The row's own anchor, "r" + mn, is the target of the links under each opponent in
        // analysis(). The link in the row goes on to the match's article on the event's page.
        h.num(mn) << "\"><td>" << d.eventDate[m.TaikaiNo] << "</td><td><a href=\"";
        h.eventHref(m.TaikaiNo) << "#m";
        h.num(mn) << "\">" << d.eventShort[m.TaikaiNo] << "</a></td><td>";
        h.sj(grid.cell(row, 1)) << "</td><td>";
        h.fighterLink(d, opponent) << "</td><td>";
        h.sj(TimeEdit(m, true).finish) << "</td><td>";
        h.sj(grid.cell(row, 4)) << "</td><td>";
        h.sj(kindText(m.MatchKind)) << "</td></tr>\n";
    }
    h << "</tbody></table></section>\n";
}

void analysis(Html &h, const SiteData &d, const FighterAnalysis &a)
{
    // Without matches there is no section at all; recordTable() has already said that there are
    // none.
    if (a.matches.empty())
        return;
    h << "<section id=\"analysis\"><h2>分析</h2>\n<p class=\"headline\">";
    h.sj(a.headline()) << "</p>\n";
    textTable(h, a.summaryTable(), "summary");
    textTable(h, a.splitTable());
    h << "<h3>年度別</h3>\n";
    yearBars(h, a);
    textTable(h, a.yearTable());
    h << "<h3>決め技別</h3>\n<div class=\"pair\">";
    textTable(h, a.techniqueTable(Outcome::Win));
    textTable(h, a.techniqueTable(Outcome::Loss));
    h << "</div>\n<h3>対戦相手別</h3>\n<table><thead><tr><th scope=\"col\">対戦相手</th><th scope=\"col\">戦</th>"
         "<th scope=\"col\">勝</th><th scope=\"col\">敗</th><th scope=\"col\">分</th><th scope=\"col\">最終対戦</th>"
         "<th scope=\"col\">対戦成績</th></tr></thead><tbody>";
    for (const OpponentRow &o : a.opponents) {
        h << "<tr><th scope=\"row\">";
        h.fighterLink(d, o.opponent) << "</th><td>";
        h.num(o.tally.matches) << "</td><td>";
        h.num(o.tally.wins) << "</td><td>";
        h.num(o.tally.losses) << "</td><td>";
        // Only the event number is needed for the date, so this one field is read from the record
        // without loading the rest.
        h.num(o.tally.draws) << "</td><td>" << d.eventDate[d.src.mk.u16(o.lastMatch, TMatchRec::At::TaikaiNo)]
                             << "</td><td><a href=\"#h";
        // Leads to the opponent's section further down, whose id is made from the same record
        // number.
        h.num(o.opponent) << "\">対戦成績</a></td></tr>";
    }
    h << "</tbody></table>\n<h3>対戦成績</h3>\n";
    // Each opponent's meetings, in record order, as links to the rows of the record.
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> meetings;
    TMatchRec m;
    // One pass sorts the matches by opponent, which spares a search through all of them for each
    // opponent. Each list keeps the order of a.matches.
    for (const std::uint32_t mn : a.matches) {
        load(m, d.src.mk.raw(mn));
        // The same choice of opponent as in recordTable(). It has to agree with the numbers in
        // a.opponents, by which the lists are looked up below.
        meetings[m.BatlerA == a.fighter ? m.BatlerB : m.BatlerA].push_back(mn);
    }
    for (const OpponentRow &o : a.opponents) {
        h << "<section id=\"h";
        h.num(o.opponent) << "\" class=\"h2h\"><h4>";
        h.fighterLink(d, o.opponent) << " <span>";
        h.num(o.tally.wins) << " 勝 ";
        h.num(o.tally.losses) << " 敗 ";
        h.num(o.tally.draws) << " 分</span></h4><ul>";
        for (const std::uint32_t mn : meetings[o.opponent]) {
            load(m, d.src.mk.raw(mn));
            h << "<li><a href=\"#r";
            h.num(mn) << "\">";
            // The mark is from this page's fighter's point of view: a win if he stands on side A,
            // a loss if on side B, unless the match was a draw.
            h.sj(markOf(m, m.BatlerA == a.fighter))
                << ' ' << d.eventDate[m.TaikaiNo] << ' ' << d.eventShort[m.TaikaiNo] << "</a></li>";
        }
        h << "</ul></section>\n";
    }
    h << "</section>\n";
}

void fighterPage(Html &h, const SiteData &d, std::uint32_t n)
{
    const auto matches = d.matches.ofFighter(n);
    TSensekiRec s;
    // Making the grid also fills s, the fighter's totals. It must come before fighterDetail(), the
    // totals line and the gauges, which read them.
    const BatlerGrid grid = BatlerGrid::of(d.grid, static_cast<int>(n), matches, s);
    const FighterDetail fd = fighterDetail(d.src.sk, d.src.rk, static_cast<int>(n), s);
    begin(h, d, d.fullName[n]);
    const int row = d.rowOf[n];
    // The crumb leads to the kana page that lists this fighter, provided rowOf agrees with the
    // listRow by which that page chooses.
    crumbs(h, " › <a href=\"../kana/" + kanaRowSlug(row).toStdString() + ".html\">" + kanaRowTitle(row).toStdString()
                  + "</a>");
    h << "<h1>" << d.fullName[n] << "</h1>\n<dl class=\"facts\">";
    // Leaves out a fact with no value, heading included. Values are Shift-JIS and are escaped; the
    // name is fixed text and is not.
    const auto fact = [&](const char *name, const std::string &value) {
        if (!value.empty())
            h << "<dt>" << name << "</dt><dd>", h.sj(value), h << "</dd>";
    };
    fact("英字", fd.laAlpName);
    fact("所属", fd.laTarsa);
    fact("生年月日", fd.laSei);
    fact("備考", fd.laBiko);
    h << "<dt>通算成績</dt><dd>";
    h.num(s.Wins + s.Losses + s.Draws) << " 戦 ";
    h.num(s.Wins) << " 勝 ";
    h.num(s.Losses) << " 敗 ";
    h.num(s.Draws) << " 分</dd></dl>\n";
    gauges(h, fd, s);
    recordTable(h, d, n, grid, matches);
    // The analysis takes a vector, so the numbers are copied out of the index's span, in the same
    // order.
    analysis(h, d,
             analyseFighter(d.grid, static_cast<int>(n), std::vector<std::uint32_t>(matches.begin(), matches.end())));
    end(h);
}

// ---- a year, a kana row ----

void yearPage(Html &h, const SiteData &d, int year)
{
    // The year must be one of those in ofYear, or at() throws; allPages() takes its years from
    // d.years.
    const std::vector<std::uint32_t> &events = d.ofYear.at(year);
    std::string title;
    {
        // Writing the title through Html lets yearName() serve here too: 1999 gives "1999 年の大会".
        // The same string is then used for the head and the heading.
        Html t(title, Loc::Other);
        yearName(t, year);
        t << "の大会";
    }
    begin(h, d, title);
    crumbs(h, {});
    h << "<h1>" << title << "</h1>\n<p>";
    h.num(static_cast<std::int64_t>(events.size())) << " 大会</p>\n<table class=\"events\"><thead><tr>"
                                                       "<th scope=\"col\">日付</th><th scope=\"col\">略称</th><th "
                                                       "scope=\"col\">大会</th><th scope=\"col\">会場</th>"
                                                       "<th scope=\"col\">試合数</th></tr></thead><tbody>\n";
    for (const std::uint32_t t : events) {
        h << "<tr><td>" << d.eventDate[t] << "</td><td>" << d.eventShort[t] << "</td><td><a href=\"";
        h.eventHref(t) << "\">" << d.eventName[t] << "</a></td><td>";
        h.sj(d.src.tk.at<TTaikaiRec>(t).Kaijo.view()) << "</td><td>";
        h.num(static_cast<std::int64_t>(d.matches.ofEvent(t).size())) << "</td></tr>\n";
    }
    h << "</tbody></table>\n";
    end(h);
}

void kanaPage(Html &h, const SiteData &d, int row)
{
    const std::string title = kanaRowTitle(row).toStdString() + "の選手";
    begin(h, d, title);
    crumbs(h, {});
    h << "<h1>" << title
      << "</h1>\n<table class=\"fighters\"><thead><tr><th scope=\"col\">選手</th>"
         "<th scope=\"col\">所属</th><th scope=\"col\">戦</th><th scope=\"col\">勝</th><th scope=\"col\">敗</th>"
         "<th scope=\"col\">分</th></tr></thead><tbody>\n";
    TBatlerRec b;
    TTarsaRec t;
    // listOrder and listRow run side by side, entry e of both being the same fighter. Going
    // through the whole list and skipping other rows keeps the list's order on the page.
    for (std::size_t e = 0; e < d.listOrder.size(); ++e) {
        if (d.listRow[e] != row)
            continue;
        const std::uint32_t n = d.listOrder[e];
        load(b, d.src.sk.raw(n));
        load(t, d.src.rk.raw(b.TarsaNo));
        Tally tally;
        // The figures are counted from the matches themselves, each judged from this fighter's
        // side, so he must be one of the two in every match that the index gives.
        for (const std::uint32_t mn : d.matches.ofFighter(n))
            tally.add(outcomeFor(d.src.mk.at<TMatchRec>(mn), n));
        h << "<tr><td><a href=\"";
        h.fighterHref(n) << "\">" << d.fullName[n] << "</a></td><td>";
        h.sj(t.Name.view()) << "</td><td>";
        h.num(tally.matches) << "</td><td>";
        h.num(tally.wins) << "</td><td>";
        h.num(tally.losses) << "</td><td>";
        h.num(tally.draws) << "</td></tr>\n";
    }
    h << "</tbody></table>\n";
    end(h);
}

} // namespace

const std::vector<std::string> &pageFolders()
{
    // Must hold each folder that pagePath() can name. The last one, search, is not used by the
    // pages made here.
    static const std::vector<std::string> f = {"events", "fighters", "years", "kana", "search"};
    return f;
}

std::vector<PageRef> allPages(const SiteData &d)
{
    std::vector<PageRef> p;
    // An upper bound: each event, fighter and year, all the kana rows and the front page. Empty
    // rows leave a little of it unused.
    p.reserve(static_cast<std::size_t>(d.src.tk.count() + d.src.sk.count()) + d.years.size() + KanaRows + 1);
    p.push_back({PageKind::Front, 0});
    // Events and fighters in turn: pages are made in this order, and files
    // are made in two folders side by side faster than in one.
    for (std::int64_t i = 0; i < std::max(d.src.tk.count(), d.src.sk.count()); ++i) {
        // When one kind runs out the other goes on alone: 2 events and 3 fighters give event 0,
        // fighter 0, event 1, fighter 1, fighter 2.
        if (i < d.src.tk.count())
            p.push_back({PageKind::Event, i});
        if (i < d.src.sk.count())
            p.push_back({PageKind::Fighter, i});
    }
    for (const int y : d.years)
        p.push_back({PageKind::Year, y});
    const auto counts = rowCounts(d);
    // The same test as in kanaList(), so that pages and links agree.
    for (int r = 0; r < KanaRows; ++r)
        if (counts[static_cast<std::size_t>(r)] != 0)
            p.push_back({PageKind::Kana, r});
    return p;
}

// The path from the top of the site, such as "events/12.html" or "kana/ka.html". The links are put
// together elsewhere, by fighterHref(), eventHref(), yearHref() and the kana links, so a change
// here must be made there as well.
std::string pagePath(const PageRef &p)
{
    std::string s;
    switch (p.kind) {
    case PageKind::Front: return "index.html";
    case PageKind::Event: s = "events/"; break;
    case PageKind::Fighter: s = "fighters/"; break;
    case PageKind::Year: s = "years/"; break;
    case PageKind::Kana: return "kana/" + kanaRowSlug(static_cast<int>(p.n)).toStdString() + ".html";
    }
    appendNumber(s, p.n);
    s += ".html";
    return s;
}

// Appends to out without clearing it, so a string used again must be emptied by the caller. The
// Loc chosen in each case must fit the folder from pagePath(), since the relative links depend on
// it.
void makePage(std::string &out, const SiteData &d, const PageRef &p)
{
    switch (p.kind) {
    case PageKind::Front: {
        Html h(out, Loc::Root);
        frontPage(h, d);
        return;
    }
    case PageKind::Event: {
        Html h(out, Loc::Events);
        eventPage(h, d, static_cast<std::uint32_t>(p.n));
        return;
    }
    case PageKind::Fighter: {
        Html h(out, Loc::Fighters);
        fighterPage(h, d, static_cast<std::uint32_t>(p.n));
        return;
    }
    case PageKind::Year: {
        // Year and kana pages share Other: both lie one folder down and link to events or fighters
        // through "../".
        Html h(out, Loc::Other);
        yearPage(h, d, static_cast<int>(p.n));
        return;
    }
    case PageKind::Kana: {
        Html h(out, Loc::Other);
        kanaPage(h, d, static_cast<int>(p.n));
        return;
    }
    }
}

} // namespace movrek::site
