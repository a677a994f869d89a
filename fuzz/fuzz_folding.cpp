// The name folding and the filters over lists of every size.
//
// The input: a line of what is typed (UTF-8), then the names, one Shift-JIS
// name a line; its first byte says how many times the names are repeated
// (1 to 64), so that lists reach the sizes at which the work is cut into
// many pieces. Checked:
// - the names folded together are each name folded alone, at every size;
// - nothing typed is found in every name, and a name is found in itself;
// - hiragana typed finds what the same text in katakana finds;
// - the fighter list keeps exactly the fighters one of whose three names
//   holds the text, in the list's order, and all of them for nothing typed;
// - the all-matches filter by event keeps exactly the matches of the events
//   whose name or short name holds it, in file order.

#include "core/base/codec.h"
#include "core/views/matchfilter.h"
#include "core/views/namelists.h"
#include "core/wording/textfold.h"
#include "fuzz/support.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace movrek;

namespace {

std::vector<std::string> splitLines(std::string_view bytes)
{
    std::vector<std::string> out;
    while (!bytes.empty()) {
        const std::size_t nl = bytes.find('\n');
        out.emplace_back(bytes.substr(0, nl));
        if (nl == std::string_view::npos)
            break;
        bytes.remove_prefix(nl + 1);
    }
    return out;
}

// Katakana for hiragana, the iteration marks among them.
QString katakana(QString text)
{
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x3041 && u <= 0x3096) || u == 0x309D || u == 0x309E)
            c = QChar(static_cast<char16_t>(u + 0x60));
    }
    return text;
}

bool found(const FoldedNeedle &needle, std::string_view sjis)
{
    return needle.foundIn(fold(codec::toDisplay(sjis)));
}

void folding(const std::vector<std::string> &names, const QString &typed)
{
    const std::size_t n = names.size();
    const FoldedTexts all = FoldedTexts::ofSjis(n, [&](std::size_t i) { return std::string_view(names[i]); });
    FUZZ_CHECK(all.size() == n);
    const FoldedNeedle nothing;
    const FoldedNeedle needle(typed);
    const FoldedNeedle asKatakana(katakana(typed));
    for (std::size_t i = 0; i < n; ++i) {
        const FoldedText one = fold(codec::toDisplay(names[i]));
        FUZZ_CHECK_MSG(std::equal(one.begin(), one.end(), all[i].begin(), all[i].end()),
                       "name " + std::to_string(i) + " of " + std::to_string(n) + ": " + fuzz::escaped(names[i]));
        FUZZ_CHECK(nothing.foundIn(all[i]));
        FUZZ_CHECK(FoldedNeedle(codec::toDisplay(names[i])).foundIn(all[i]));
        FUZZ_CHECK_MSG(needle.foundIn(all[i]) == asKatakana.foundIn(all[i]), fuzz::escaped(names[i]));
    }
}

void fighterList(const std::vector<std::string> &names, const QString &typed)
{
    const std::size_t n = std::min<std::size_t>(names.size(), 65535);
    std::vector<TBatlerRec> fighters(n);
    for (std::size_t i = 0; i < n; ++i) {
        fighters[i].NipName.assign(names[i]);
        fighters[i].IndexName.assign(names[(i + 1) % n]);
        fighters[i].AlpName.assign(names[(i + 2) % n]);
        fighters[i].TarsaNo = static_cast<std::uint16_t>(i % 3);
    }
    const FighterList list = FighterList::build(imageOf(fighters), NameOrder::IndexName, QLocale(QLocale::Japanese));
    const std::vector<int> every = list.entries(-1);
    FUZZ_CHECK(every.size() == n);
    const FoldedNeedle needle(typed);
    const std::vector<int> kept = list.entries(-1, needle);
    FUZZ_CHECK(std::includes(every.begin(), every.end(), kept.begin(), kept.end()));
    std::vector<bool> keptFighter(n);
    for (const int e : kept)
        keptFighter[list.fighter(e)] = true;
    for (std::size_t i = 0; i < n; ++i) {
        const TBatlerRec &b = fighters[i];
        const bool want =
            found(needle, b.NipName.view()) || found(needle, b.IndexName.view()) || found(needle, b.AlpName.view());
        FUZZ_CHECK_MSG(keptFighter[i] == want, "fighter " + std::to_string(i) + " of " + std::to_string(n));
    }
}

void matchFilter(const std::vector<std::string> &names, const QString &typed)
{
    const std::size_t n = std::min<std::size_t>(names.size(), 65535);
    std::vector<TTaikaiRec> events(n);
    std::vector<TMatchRec> matches(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        events[i].TaikaiName.assign(names[i]);
        events[i].ShortName.assign(names[n - 1 - i]);
        for (std::size_t k = 0; k < 2; ++k)
            matches[2 * i + k].TaikaiNo = static_cast<std::uint16_t>((i + k) % n);
    }
    const GridSource src{imageOf(matches), imageOf(events), imageOf(std::vector<TBatlerRec>(2))};
    MatchFilter f;
    f.event = typed;
    const std::vector<std::uint32_t> kept = MatchFinder(src).keep(f);
    FUZZ_CHECK(std::is_sorted(kept.begin(), kept.end()));
    const FoldedNeedle needle(typed);
    std::vector<std::uint32_t> want;
    for (std::size_t m = 0; m < matches.size(); ++m) {
        const TTaikaiRec &t = events[matches[m].TaikaiNo];
        if (found(needle, t.TaikaiName.view()) || found(needle, t.ShortName.view()))
            want.push_back(static_cast<std::uint32_t>(m));
    }
    FUZZ_CHECK_MSG(kept == want, "events: " + std::to_string(n));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t repeat = 1 + data[0] % 64;
    std::vector<std::string> lines = splitLines(std::string_view(reinterpret_cast<const char *>(data + 1), size - 1));
    if (lines.empty())
        return 0;
    const QString typed = QString::fromUtf8(lines.front().data(), static_cast<qsizetype>(lines.front().size()));
    std::vector<std::string> names;
    for (std::size_t r = 0; r < repeat; ++r)
        names.insert(names.end(), lines.begin() + 1, lines.end());
    folding(names, typed);
    if (!names.empty()) {
        fighterList(names, typed);
        matchFilter(names, typed);
    }
    return 0;
}
