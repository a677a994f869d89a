/*
 * Turns the record tables into CSV text and puts the result in a folder as one set. Control starts
 * in writeCsv, which stops at dangling record numbers before it touches the disk, then runs one
 * writer per file against a FolderSwap and commits the swap last. The table writers format blocks
 * of rows in parallel into separate buffers, which are written out in record order. The joined
 * result list first builds lookup texts for fighters and events, which its row formatters then
 * only read.
 */
#include "core/opendata/csv.h"

#include "core/base/codec.h"
#include "core/base/ioerror.h"
#include "core/base/parallel.h"
#include "core/base/savefile.h"
#include "core/opendata/datapackage.h"
#include "core/opendata/folderswap.h"
#include "core/wording/timeedit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <functional>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace movrek::opendata {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kRowEnd = "\r\n";

void appendNumber(std::string &out, std::uint64_t v)
{
    // The largest 64-bit value, 18446744073709551615, has 20 digits, so to_chars cannot run out of
    // room. It writes no terminating NUL; r.ptr marks the end.
    char digits[20];
    const auto r = std::to_chars(digits, digits + sizeof digits, v);
    out.append(digits, r.ptr);
}

// A field of UTF-8 text: in double quotes when it holds a comma, a double
// quote, CR or LF, each double quote doubled.
void appendField(std::string &out, std::string_view utf8)
{
    // Empty text holds none of the four characters either, so it becomes an empty field without
    // quotes.
    if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(utf8);
        return;
    }
    // For example, the four characters a,"b become "a,""b".
    out.push_back('"');
    for (const char c : utf8) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

// The fields of one row, for visitRow(); what was written as U+FFFD is noted
// against the record and column.
struct RowSink {
    std::string &out;
    std::string &scratch;
    Replacements &replaced;
    TextFile file;
    std::int64_t record;
    // A sink serves one row: writeTable makes a new one for each record, so this starts as true
    // again and no row begins with a comma.
    bool first = true;

    void separate()
    {
        if (!first)
            out.push_back(',');
        first = false;
    }
    void number(std::uint64_t v)
    {
        separate();
        appendNumber(out, v);
    }
    void text(int column, std::string_view sjis)
    {
        separate();
        scratch.clear();
        // The conversion appends to scratch, hence the clear before it. Quoting has to come after
        // the conversion, because appendField looks at UTF-8 text.
        replaced.add(file, record, column, codec::appendUtf8Text(scratch, sjis));
        appendField(out, scratch);
    }
    // Digits, a date: nothing to quote; empty for none.
    void derived(std::string_view ascii)
    {
        separate();
        out.append(ascii);
    }
};

// A string field as a CSV field, without noting anything.
void appendTextField(std::string &out, std::string &scratch, std::string_view sjis)
{
    scratch.clear();
    codec::appendUtf8Text(scratch, sjis);
    appendField(out, scratch);
}

void appendHeader(std::string &out, Table t)
{
    out.append(kBom);
    bool first = true;
    for (const Column &c : columns(t)) {
        if (!first)
            out.push_back(',');
        first = false;
        out.append(c.name);
    }
    out.append(kRowEnd);
}

// Writes the rows [0, n) to out: ranges of rows are formatted on every core,
// each into a buffer of its own, and written in order.
template <class Format>
void writeRows(SaveFile &out, std::int64_t n, Replacements &replaced, Format &&format)
{
    // Only one round of blocks, at most 8192 rows per worker, is held as text at a time, so memory
    // does not grow with the table.
    constexpr std::int64_t kRows = 8192;
    const auto workers = static_cast<std::int64_t>(workerCount());
    std::vector<std::string> bufs(static_cast<std::size_t>(workers));
    std::vector<Replacements> found(static_cast<std::size_t>(workers));
    for (std::int64_t from = 0; from < n; from += kRows * workers) {
        // Rounds up so that a short last block gets a part. With n = 20000 and 4 workers, (20000 +
        // 8191) / 8192 gives 3 parts: rows 0 to 8191, 8192 to 16383 and 16384 to 19999.
        const std::int64_t parts = std::min(workers, (n - from + kRows - 1) / kRows);
        // Part i touches only bufs[i] and found[i], so the parts need no lock. Clearing both first
        // drops what the previous round left there.
        parallelFor(static_cast<std::size_t>(parts), [&](std::size_t i) {
            bufs[i].clear();
            found[i] = {};
            const std::int64_t a = from + static_cast<std::int64_t>(i) * kRows;
            format(a, std::min(n, a + kRows), bufs[i], found[i]);
        });
        for (std::size_t i = 0; i < static_cast<std::size_t>(parts); ++i) {
            out.write(bufs[i]);
            replaced.append(found[i]);
        }
    }
}

// The header comes from columns(t) and the fields from visitRow, so the two must agree in number
// and order. R must be the record type that the image holds.
template <class R>
void writeTable(SaveFile &out, Table t, const RecordImage &records, Replacements &replaced)
{
    appendHeader(out.buffer(), t);
    writeRows(out, records.count(), replaced,
              [&](std::int64_t from, std::int64_t to, std::string &buf, Replacements &rep) {
                  // Scratch and record belong to one range, so ranges running at the same time
                  // share neither.
                  std::string scratch;
                  R rec{};
                  for (std::int64_t n = from; n < to; ++n) {
                      load(rec, records.raw(n));
                      RowSink sink{buf, scratch, rep, TextFileOf<R>::value, n};
                      visitRow(sink, n, rec);
                      buf.append(kRowEnd);
                  }
              });
}

// Texts that results.csv repeats for every match, made once per record: each
// fighter's name as a field, and each event's five columns from the date to
// the venue.
class Fields {
public:
    // Make appends the text of record i to bytes_, and at_ notes where each text starts. Texts of
    // 3, 0 and 2 bytes give the offsets 0, 3, 3, 5: the extra last offset closes the final text,
    // so an empty text needs no special case.
    template <class Make>
    Fields(std::int64_t n, Make &&make)
    {
        at_.reserve(static_cast<std::size_t>(n) + 1);
        std::string scratch;
        for (std::int64_t i = 0; i < n; ++i) {
            at_.push_back(bytes_.size());
            make(i, bytes_, scratch);
        }
        at_.push_back(bytes_.size());
    }
    // There is no range check: i must be below the n given to the constructor. The view points
    // into bytes_ and is valid only while this object lives.
    std::string_view operator[](std::size_t i) const
    {
        return std::string_view(bytes_).substr(at_[i], at_[i + 1] - at_[i]);
    }

private:
    std::string bytes_;
    std::vector<std::size_t> at_;
};

void writeResults(SaveFile &out, const Source &src)
{
    // Built completely before writeRows starts; after that the workers only read it. The names are
    // already quoted where needed, so rows append them as they are.
    const Fields names(src.sk.count(), [&](std::int64_t n, std::string &b, std::string &scratch) {
        TBatlerRec f;
        load(f, src.sk.raw(n));
        appendTextField(b, scratch, f.NipName.view());
    });
    const Fields events(src.tk.count(), [&](std::int64_t n, std::string &b, std::string &scratch) {
        TTaikaiRec e;
        load(e, src.tk.raw(n));
        appendIsoDate(b, e);
        b.push_back(',');
        appendNumber(b, static_cast<std::uint64_t>(n));
        b.push_back(',');
        appendTextField(b, scratch, e.ShortName.view());
        b.push_back(',');
        appendTextField(b, scratch, e.TaikaiName.view());
        b.push_back(',');
        appendTextField(b, scratch, e.Kaijo.view());
    });
    appendHeader(out.buffer(), Table::Results);
    // The matches' own texts were counted in matches.csv.
    Replacements counted;
    writeRows(out, src.mk.count(), counted, [&](std::int64_t from, std::int64_t to, std::string &b, Replacements &) {
        std::string scratch;
        TMatchRec m;
        for (std::int64_t n = from; n < to; ++n) {
            load(m, src.mk.raw(n));
            appendNumber(b, static_cast<std::uint64_t>(n));
            b.push_back(',');
            // One append fills five columns, since the commas between them are part of the stored
            // text. The record number indexes directly, which relies on writeCsv having turned
            // away dangling references.
            b.append(events[m.TaikaiNo]);
            b.push_back(',');
            appendNumber(b, m.BatlerA);
            b.push_back(',');
            b.append(names[m.BatlerA]);
            b.push_back(',');
            appendNumber(b, m.BatlerB);
            b.push_back(',');
            b.append(names[m.BatlerB]);
            b.push_back(',');
            b.push_back(m.Draw ? '1' : '0');
            b.push_back(',');
            // The kind and timing names bypass appendField, so they must hold no comma, double
            // quote or line break.
            b.append(kindName(m.MatchKind));
            b.push_back(',');
            b.append(timingName(m.RoundSys));
            b.push_back(',');
            appendShortFinish(b, m);
            b.push_back(',');
            appendTextField(b, scratch, m.WinCD.view());
            b.push_back(',');
            appendTextField(b, scratch, m.Biko.view());
            b.push_back(',');
            // Each branch writes exactly one comma, so the row keeps both columns: 75 seconds in
            // round 2 gives "75,2", round 0 gives "75,", and no finish gives ",".
            if (const auto finish = finishOf(m)) {
                appendNumber(b, static_cast<std::uint64_t>(finish->seconds));
                b.push_back(',');
                if (finish->round != 0)
                    appendNumber(b, static_cast<std::uint64_t>(finish->round));
            } else {
                b.push_back(',');
            }
            b.append(kRowEnd);
        }
    });
}

} // namespace

QString csvFileName(Table t)
{
    return tableName(t) + u".csv"_s;
}

Written writeCsv(const Source &src, const QString &folder)
{
    Written w;
    // This comes before the FolderSwap is made, so a refused export leaves the folder untouched
    // and w.counts unfilled.
    w.problems = danglingReferences(src);
    if (!w.problems.empty())
        return w;
    // The names in this list also define the set for FolderSwap, which rejects a folder holding
    // other files. The writers capture w and src by reference and must not outlive this call.
    const std::pair<QString, std::function<void(SaveFile &)>> files[] = {
        {csvFileName(Table::Affiliations),
         [&](SaveFile &f) { writeTable<TTarsaRec>(f, Table::Affiliations, src.rk, w.replaced); }},
        {csvFileName(Table::Fighters),
         [&](SaveFile &f) { writeTable<TBatlerRec>(f, Table::Fighters, src.sk, w.replaced); }},
        {csvFileName(Table::Events),
         [&](SaveFile &f) { writeTable<TTaikaiRec>(f, Table::Events, src.tk, w.replaced); }},
        {csvFileName(Table::Matches),
         [&](SaveFile &f) { writeTable<TMatchRec>(f, Table::Matches, src.mk, w.replaced); }},
        {csvFileName(Table::Results), [&](SaveFile &f) { writeResults(f, src); }},
        {dataPackageFileName(),
         [](SaveFile &f) {
             const QByteArray package = dataPackageJson(exportTime());
             f.write(std::string_view(package.constData(), static_cast<std::size_t>(package.size())));
         }},
    };
    QStringList names;
    for (const auto &[name, write] : files)
        names << name;
    // Declared outside the try so that the handler can still ask it how far things got. It is
    // empty there when the constructor itself threw.
    std::optional<FolderSwap> swap;
    try {
        swap.emplace(folder, names);
        // All six are written whole into the new folder, and only then does it
        // take the old one's place.
        for (const auto &[name, write] : files) {
            SaveFile out(swap->stagedPath(name));
            write(out);
            // Each file has to be committed before swap->commit(), which expects the new files to
            // be whole on disk.
            out.commit();
        }
        swap->commit();
    } catch (const IoError &e) {
        using Left = ExportFailed::Left;
        const bool existed = swap ? swap->existed() : QFileInfo::exists(folder);
        // Replaced is tested first, because syncing the parent folder can still fail after the new
        // set is in place. Otherwise a folder that was there keeps its old set, and where there
        // was none, none was made.
        const Left left = swap && swap->replaced() ? Left::Replaced : existed ? Left::Unchanged : Left::NothingMade;
        // Failures while writing name a path in the temporary folder, which is removed when swap
        // is destroyed; finalPath turns it into the path the user asked for.
        throw ExportFailed(e.code(), swap ? swap->finalPath(e.path()) : e.path(), left);
    }
    w.counts = src.counts();
    return w;
}

} // namespace movrek::opendata
