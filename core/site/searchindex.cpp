// The search index script: every name and its search form, made on every core.

#include "site/searchindex.h"

#include "site/html.h"
#include "site/searchform.h"
#include "store/codec.h"
#include "store/parallel.h"

namespace movrek::site {

namespace {

constexpr char kUnit = '\x1F';

void appendForm(std::string &out, std::string_view sjis)
{
    out += searchForm(codec::toDisplay(sjis)).toStdString();
}

// Lines 0 .. n - 1 of a list, each made by line(i, out), joined by LF into
// one JavaScript string.
template <class Line>
std::string joinedLines(std::size_t n, bool unitsAllowed, Line &&line)
{
    const std::size_t pieces = pieceCount(n, 1024, 4);
    std::vector<std::string> parts(pieces);
    parallelPieces(n, pieces, [&](std::size_t p, std::size_t from, std::size_t to) {
        std::string &s = parts[p];
        for (std::size_t i = from; i < to; ++i) {
            if (i != 0)
                s.push_back('\n');
            // A line end or a unit separator in a name would split it.
            const std::size_t at = s.size();
            line(i, s);
            for (std::size_t k = at; k < s.size(); ++k)
                if (s[k] == '\n' || (s[k] == kUnit && !unitsAllowed))
                    s[k] = ' ';
        }
    });
    std::string all;
    for (const std::string &p : parts)
        all += p;
    std::string literal;
    literal.reserve(all.size() + all.size() / 8 + 2);
    appendJsString(literal, all);
    return literal;
}

} // namespace

std::string searchIndexScript(const SiteData &d)
{
    const RecordImage &sk = d.src.sk;
    const RecordImage &tk = d.src.tk;
    const auto fighters = static_cast<std::size_t>(sk.count());
    const auto events = static_cast<std::size_t>(tk.count());

    std::string sub;
    for (const auto &[from, to] : typedSubstitutes())
        sub += QString(from).toStdString() + QString(to).toStdString();

    std::string s = "movrekSearch({sub:";
    appendJsString(s, sub);
    s += ",\nfighters:{name:";
    s += joinedLines(fighters, false, [&](std::size_t i, std::string &out) {
        codec::appendUtf8(out, sk.at<TBatlerRec>(static_cast<std::int64_t>(i)).NipName.view());
    });
    s += ",\nkey:";
    s += joinedLines(fighters, true, [&](std::size_t i, std::string &out) {
        const TBatlerRec b = sk.at<TBatlerRec>(static_cast<std::int64_t>(i));
        appendForm(out, b.NipName.view());
        out.push_back(kUnit);
        appendForm(out, b.IndexName.view());
        out.push_back(kUnit);
        appendForm(out, b.AlpName.view());
    });
    s += "},\nevents:{name:";
    s += joinedLines(events, false, [&](std::size_t i, std::string &out) {
        const TTaikaiRec e = tk.at<TTaikaiRec>(static_cast<std::int64_t>(i));
        out += d.eventDate[i];
        out.push_back(' ');
        codec::appendUtf8(out, e.TaikaiName.view());
    });
    s += ",\nkey:";
    s += joinedLines(events, true, [&](std::size_t i, std::string &out) {
        const TTaikaiRec e = tk.at<TTaikaiRec>(static_cast<std::int64_t>(i));
        appendForm(out, e.TaikaiName.view());
        out.push_back(kUnit);
        appendForm(out, e.ShortName.view());
    });
    s += "}});\n";
    return s;
}

} // namespace movrek::site
