// The data the site's pages share, made once.

#include "core/site/sitedata.h"

#include "core/base/parallel.h"
#include "core/review/notes.h"
#include "core/site/html.h"
#include "core/site/kanarows.h"
#include "core/store/textfiles.h"
#include "core/wording/kana.h"
#include "core/wording/texts.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace movrek::site {

namespace {

// "（選手 12）": the text of a link to a record without a name.
std::string unnamed(const char *what, std::size_t n)
{
    std::string s = "（";
    s += what;
    appendNumber(s, static_cast<std::int64_t>(n));
    return s + "）";
}

// Each record's texts, escaped, into the lists; what became U+FFFD noted
// against the record and its column.
void fighterTexts(SiteData &d, opendata::Replacements &replaced)
{
    const RecordImage &sk = d.src.sk;
    const auto n = static_cast<std::size_t>(sk.count());
    d.listName.resize(n);
    d.fullName.resize(n);
    std::string scratch;
    TBatlerRec b;
    for (std::size_t i = 0; i < n; ++i) {
        load(b, sk.raw(static_cast<std::int64_t>(i)));
        const auto r = static_cast<std::int64_t>(i);
        // appendText writes the text and returns how many characters became U+FFFD, so one call
        // fills the list and feeds the report.
        replaced.add(TextFile::SKT, r, column(SktColumn::NipName), appendText(d.fullName[i], b.NipName.view()));
        // The scratch texts are made only for their counts and dropped at the end of each turn.
        replaced.add(TextFile::SKT, r, column(SktColumn::IndexName), appendText(scratch, b.IndexName.view()));
        replaced.add(TextFile::SKT, r, column(SktColumn::AlpName), appendText(scratch, b.AlpName.view()));
        replaced.add(TextFile::SKT, r, column(SktColumn::Biko), appendText(scratch, b.Biko.view()));
        // A link needs a text: a fighter without a name is named by number.
        if (d.fullName[i].empty())
            d.fullName[i] = unnamed("選手 ", i);
        d.listName[i] = KanaHead(b.NipName.view()) ? text(b.IndexName.view()) : d.fullName[i];
        // An empty index name falls back to the full name, which is never empty at this point, so
        // each list entry has a text to click.
        if (d.listName[i].empty())
            d.listName[i] = d.fullName[i];
        scratch.clear();
    }
}

// The two names fill in for each other. With only a short name, the full name takes it; with only
// a full name, the short one does; with neither, record 7 gets （大会 7） for both. The full name must
// be settled first, because the short name then copies it. Replacements are counted from the
// stored fields, before any filling in.
void eventTexts(SiteData &d, opendata::Replacements &replaced)
{
    const RecordImage &tk = d.src.tk;
    const auto n = static_cast<std::size_t>(tk.count());
    d.eventDate.resize(n);
    d.eventShort.resize(n);
    d.eventName.resize(n);
    std::string scratch;
    TTaikaiRec e;
    for (std::size_t i = 0; i < n; ++i) {
        load(e, tk.raw(static_cast<std::int64_t>(i)));
        const auto r = static_cast<std::int64_t>(i);
        appendEventDate(d.eventDate[i], e);
        replaced.add(TextFile::TKT, r, column(TktColumn::Kaijo), appendText(scratch, e.Kaijo.view()));
        replaced.add(TextFile::TKT, r, column(TktColumn::TaikaiName), appendText(d.eventName[i], e.TaikaiName.view()));
        replaced.add(TextFile::TKT, r, column(TktColumn::ShortName), appendText(d.eventShort[i], e.ShortName.view()));
        if (d.eventName[i].empty())
            d.eventName[i] = d.eventShort[i].empty() ? unnamed("大会 ", i) : d.eventShort[i];
        if (d.eventShort[i].empty())
            d.eventShort[i] = d.eventName[i];
        scratch.clear();
    }
}

// Nothing is kept in the shared data here; the names are converted only to report what became
// U+FFFD.
void affiliationTexts(const SiteData &d, opendata::Replacements &replaced)
{
    std::string scratch;
    TTarsaRec t;
    for (std::int64_t i = 0; i < d.src.rk.count(); ++i) {
        load(t, d.src.rk.raw(i));
        replaced.add(TextFile::RKT, i, column(RktColumn::Name), appendText(scratch, t.Name.view()));
        scratch.clear();
    }
}

void matchTexts(const SiteData &d, opendata::Replacements &replaced)
{
    // The matches' two texts, in pieces side by side, noted in record order.
    const auto n = static_cast<std::size_t>(d.src.mk.count());
    const std::size_t pieces = pieceCount(n, 16384, 1);
    // Each piece notes into its own list, so the threads share nothing they write. Joining the
    // lists by piece number afterwards gives the same report however the threads ran.
    std::vector<opendata::Replacements> found(pieces);
    parallelPieces(n, pieces, [&](std::size_t p, std::size_t from, std::size_t to) {
        std::string s;
        TMatchRec m;
        for (std::size_t i = from; i < to; ++i) {
            const auto r = static_cast<std::int64_t>(i);
            load(m, d.src.mk.raw(r));
            found[p].add(TextFile::MKT, r, column(MktColumn::WinCD), appendText(s, m.WinCD.view()));
            found[p].add(TextFile::MKT, r, column(MktColumn::Biko), appendText(s, m.Biko.view()));
            s.clear();
        }
    });
    for (const opendata::Replacements &f : found)
        replaced.append(f);
}

void fighterList(SiteData &d)
{
    const FighterList list = FighterList::build(d.src.sk, d.options.order, d.options.locale);
    // Two kinds of index meet here: listOrder and listRow go by place in the sorted list, rowOf by
    // fighter record number. Sizing rowOf by the list's length therefore needs every fighter
    // number in the list to be below that length. Slots start in the last kana row until the loop
    // sets them.
    d.rowOf.assign(static_cast<std::size_t>(list.size()), KanaRows - 1);
    for (int e = 0; e < list.size(); ++e) {
        const int row = kanaRowOf(list.name(e));
        d.listOrder.push_back(list.fighter(e));
        d.listRow.push_back(row);
        d.rowOf[list.fighter(e)] = row;
    }
}

void eventsByDate(SiteData &d)
{
    const RecordImage &tk = d.src.tk;
    // The record number comes last in the key, so no two events compare equal. std::sort does not
    // keep the order of equals, and without it events of one day could change places from build to
    // build, and their pages with them.
    const auto key = [&](std::uint32_t n) {
        return std::make_tuple(tk.u16(n, TTaikaiRec::At::Year), tk.raw(n)[TTaikaiRec::At::Month],
                               tk.raw(n)[TTaikaiRec::At::Day], n);
    };
    d.byDate.resize(static_cast<std::size_t>(tk.count()));
    for (std::size_t i = 0; i < d.byDate.size(); ++i)
        d.byDate[i] = static_cast<std::uint32_t>(i);
    std::sort(d.byDate.begin(), d.byDate.end(), [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
    for (const std::uint32_t t : d.byDate) {
        const int y = tk.u16(t, TTaikaiRec::At::Year);
        // The events are already in order of year, so comparing with the last year is enough to
        // list each year once, ascending.
        if (d.years.empty() || d.years.back() != y)
            d.years.push_back(y);
        // Filled from byDate, so the events within a year are in date order as well.
        d.ofYear[y].push_back(t);
    }
}

// A note's text with every line ended by LF, escaped; what became U+FFFD
// counted.
std::size_t noteText(const QByteArray &bytes, std::string &out)
{
    std::string plain;
    // The result is never longer than the input, since line ends only shrink or stay the same
    // length.
    plain.reserve(static_cast<std::size_t>(bytes.size()));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // CR LF and a lone CR both become one LF: "a\r\nb\rc" gives "a\nb\nc". In code page 932
        // the second byte of a character is 0x40 or above, so a byte equal to CR, LF or 0x1A is
        // never half of one.
        if (c == '\r') {
            plain.push_back('\n');
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else if (c == '\x1A' && i + 1 == bytes.size()) {
            break; // the DOS end of file
        } else {
            // A 0x1A anywhere but at the very end is kept like other bytes.
            plain.push_back(c);
        }
    }
    return appendText(out, plain);
}

void readNotes(SiteData &d)
{
    const QString review = QDir(d.options.dataFolder).filePath(u"Review"_s);
    // A missing Review folder gives an empty list, so the site is built without notes and without
    // an error. Sorting by name keeps the order of the reported lines steady.
    const QStringList folders = QDir(review).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    const auto read = [&](NoteKind kind, int record, std::vector<Note> &into) {
        const QString folder = noteFolder(d.options.dataFolder, record);
        for (const QString &name : listNotes(folder, kind, record)) {
            const QString path = QDir(folder).filePath(name);
            QFile f(path);
            // A note that is listed but cannot be opened raises an error and ends the build, so no
            // site is made that silently lacks it.
            if (!f.open(QIODevice::ReadOnly))
                throwErrno(EACCES, path);
            Note note{name, {}};
            // Unreadable characters do not drop the note: it is still added below, and the line
            // here tells the user which file to look at.
            if (const std::size_t bad = noteText(f.readAll(), note.text); bad != 0)
                d.notesReplaced << u"%1: 読めない文字 %2 個を U+FFFD（\uFFFD）で書きました"_s
                                       .arg(QDir::toNativeSeparators(path))
                                       .arg(bad);
            into.push_back(std::move(note));
        }
    };
    // A folder's number can mean a match and an event at once, so both kinds are looked for in it.
    // With 100 matches and 20 events, folder 12 may give notes to both, folder 50 only to a match,
    // and folder 300 is passed over.
    for (const QString &name : folders) {
        const std::optional<int> record = parseNoteFolder(name);
        if (!record)
            continue;
        const auto r = static_cast<std::uint32_t>(*record);
        if (r < d.src.mk.count()) {
            std::vector<Note> notes;
            read(NoteKind::Match, *record, notes);
            // Only records that have notes get an entry, so finding one means there is at least
            // one note to show.
            if (!notes.empty())
                d.matchNotes[r] = std::move(notes);
        }
        if (r < d.src.tk.count()) {
            std::vector<Note> notes;
            read(NoteKind::Event, *record, notes);
            if (!notes.empty())
                d.eventNotes[r] = std::move(notes);
        }
    }
}

} // namespace

// The source and options are stored first because the helpers below read them from d, and the grid
// is set before the records are computed from it. The replaced characters are added to the
// caller's list, which is not cleared here.
SiteData SiteData::build(const opendata::Source &src, const Options &options, opendata::Replacements &replaced)
{
    SiteData d;
    d.src = src;
    d.options = options;
    d.grid = {src.mk, src.tk, src.sk};
    appendEscaped(d.title, options.title.toStdString());
    d.matches = MatchIndex::build(src.mk, src.sk.count(), src.tk.count());
    d.records = Records::compute(d.grid);
    // Noted in the order of the CSV export: affiliations, fighters, events,
    // matches.
    affiliationTexts(d, replaced);
    // Events and matches note into lists of their own, which are appended after the fighters'
    // notes to give the order above.
    opendata::Replacements events, matches;
    fighterTexts(d, replaced);
    eventTexts(d, events);
    matchTexts(d, matches);
    replaced.append(events);
    replaced.append(matches);
    fighterList(d);
    eventsByDate(d);
    if (options.notes)
        readNotes(d);
    return d;
}

} // namespace movrek::site
