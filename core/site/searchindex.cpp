// The search index: every name and its search form, made on every core and
// cut into parts.

#include "core/site/searchindex.h"

#include "core/base/codec.h"
#include "core/base/parallel.h"
#include "core/site/html.h"
#include "core/site/searchform.h"

#include <algorithm>
#include <functional>

namespace movrek::site {

namespace {

// A part holds records until its texts pass this many bytes.
constexpr std::size_t kPartBytes = 1'200'000;

// The bytes are decoded, folded as UTF-16 and appended as UTF-8, so the index and a typed text
// pass through the same searchForm.
void appendForm(std::string &out, std::string_view sjis)
{
    out += searchForm(codec::toDisplay(sjis)).toStdString();
}

// A record's name and keys, each a line without its end.
struct Entry {
    std::string name;
    std::vector<std::string> keys;
};

// One list cut into parts: "search/" + letter + number + ".js".
void parts(std::vector<std::pair<std::string, std::string>> &files, const char *kind, char letter, std::size_t n,
           std::size_t per, const std::function<void(std::size_t, Entry &)> &make)
{
    // Each record has its own slot before the threads start, so they write without a lock and the
    // order does not depend on which finishes first. The callback make runs on several threads at
    // once and must change nothing but its entry.
    std::vector<Entry> entries(n);
    parallelPieces(n, pieceCount(n, 1024, 4), [&](std::size_t, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            make(i, entries[i]);
            // A line end in a name would split it.
            for (std::string *s : {&entries[i].name})
                std::replace(s->begin(), s->end(), '\n', ' ');
            // Keys are found by counting lines, so one stray line end would shift the keys of
            // every later record in the part.
            for (std::string &k : entries[i].keys)
                std::replace(k.begin(), k.end(), '\n', ' ');
        }
    });
    // An empty list makes no part. Otherwise each part takes at least one record, because its
    // texts start empty, so the loop moves on even when a single record is larger than the limit.
    for (std::size_t from = 0, part = 0; from < n; ++part) {
        std::string names, keys;
        std::size_t to = from;
        // The size is tested before a record is added, so a part can pass the limit by its last
        // record. It counts the texts before they are escaped for JavaScript.
        while (to < n && names.size() + keys.size() < kPartBytes) {
            // The test is on the record number and not on names being empty: a first record with
            // an empty name still owns a line, and the next one needs its separator.
            if (to != from) {
                names.push_back('\n');
                keys.push_back('\n');
            }
            names += entries[to].name;
            for (std::size_t k = 0; k < per; ++k) {
                if (k != 0)
                    keys.push_back('\n');
                keys += entries[to].keys[k];
            }
            ++to;
        }
        std::string s = "movrekSearchPart({kind:\"";
        s += kind;
        s += "\",from:";
        appendNumber(s, static_cast<std::int64_t>(from));
        s += ",per:";
        appendNumber(s, static_cast<std::int64_t>(per));
        s += ",\nname:";
        appendJsString(s, names);
        s += ",\nkey:";
        appendJsString(s, keys);
        s += "});\n";
        std::string path = "search/";
        path.push_back(letter);
        appendNumber(path, static_cast<std::int64_t>(part));
        path += ".js";
        files.emplace_back(std::move(path), std::move(s));
        from = to;
    }
}

} // namespace

std::vector<std::pair<std::string, std::string>> searchIndexFiles(const SiteData &d)
{
    const RecordImage &sk = d.src.sk;
    const RecordImage &tk = d.src.tk;
    // Slot 0 is held for search-index.js, which must come first but can be written only when the
    // paths of all parts are known.
    std::vector<std::pair<std::string, std::string>> files(1);
    parts(files, "fighters", 'f', static_cast<std::size_t>(sk.count()), 3, [&](std::size_t i, Entry &e) {
        const TBatlerRec b = sk.at<TBatlerRec>(static_cast<std::int64_t>(i));
        codec::appendUtf8(e.name, b.NipName.view());
        e.keys.resize(3);
        appendForm(e.keys[0], b.NipName.view());
        appendForm(e.keys[1], b.IndexName.view());
        appendForm(e.keys[2], b.AlpName.view());
    });
    parts(files, "events", 'e', static_cast<std::size_t>(tk.count()), 2, [&](std::size_t i, Entry &e) {
        const TTaikaiRec t = tk.at<TTaikaiRec>(static_cast<std::int64_t>(i));
        // The date goes into the name alone and into no key. It comes from the shared data, so
        // eventDate must be filled before the index is made.
        e.name = d.eventDate[i];
        e.name.push_back(' ');
        codec::appendUtf8(e.name, t.TaikaiName.view());
        e.keys.resize(2);
        appendForm(e.keys[0], t.TaikaiName.view());
        appendForm(e.keys[1], t.ShortName.view());
    });

    std::string sub;
    // The pairs run together without separators: characters 0 and 1 are the first pair, 2 and 3
    // the second. Each is a single UTF-16 unit, so the script can step by two.
    for (const auto &[from, to] : typedSubstitutes())
        sub += QString(from).toStdString() + QString(to).toStdString();
    std::string head = "movrekSearch({sub:";
    appendJsString(head, sub);
    head += ",parts:[";
    // Starts at 1 to pass over the slot held for this file itself.
    for (std::size_t i = 1; i < files.size(); ++i) {
        if (i != 1)
            head.push_back(',');
        appendJsString(head, files[i].first);
    }
    head += "]});\n";
    files[0] = {"search-index.js", std::move(head)};
    return files;
}

} // namespace movrek::site
