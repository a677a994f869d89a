// movrek-gendb: writes a generated database as the four text files.

#include "core/base/ioerror.h"
#include "core/store/textfiles.h"
#include "tools/generator.h"

#include <QDir>
#include <QFile>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr const char *kUsage = "usage: movrek-gendb --out DIR [--preset sample|large|ceiling]\n"
                               "                    [--tarsa N] [--fighters N] [--events N] [--matches N] [--seed S]\n"
                               "                    [--spread] [--skill] [--skill-w2 X]\n"
                               "\n"
                               "Writes RKT.TXT, SKT.TXT, TKT.TXT and MKT.TXT (Shift-JIS, CR LF) into DIR.\n"
                               "Presets: sample   10 affiliations, 80 fighters, 40 events, 400 matches (the default)\n"
                               "         large    100, 10000, 15000, 100000\n"
                               "         ceiling  200, 65535, 65535, 1000000\n"
                               "The counts given override the preset's. The same sizes and seed (default 1)\n"
                               "always give the same files.\n"
                               "Each fighter's career runs over a stretch of the events, as in life, so that a\n"
                               "match's two fighters stand near each other in SKT.TXT; --spread scatters every\n"
                               "fighter over all the events instead (the harder case for the record caches).\n"
                               "--skill decides the matches by hidden strengths, as the ratings' own model has\n"
                               "them: each fighter's strength on their first day drawn from the logistic\n"
                               "distribution (of the whole-history rating's virtual win and loss against 1500),\n"
                               "then a random walk of variance w2 (--skill-w2, Elo points^2 per day, default 14)\n"
                               "times the days from one of the fighter's days to the next; a match not drawn is\n"
                               "won with the model's chance 1 / (1 + e^(r_B - r_A)) (draws stay as without\n"
                               "--skill). The true strengths go into truth.csv beside the text files:\n"
                               "fighter,day,strength (record number, YYYY-MM-DD, Elo points) for every day\n"
                               "a fighter fought.\n";

// Reads the whole text as one number. The end pointer must reach the last character, so "12x", "
// 5" and an empty text all give false. from_chars goes by the type of out: a minus sign is
// accepted for the signed counts and refused for the unsigned seed. On false, out may already have
// been changed ("12x" leaves 12 in it), so callers must stop there.
template <class T>
bool parseNumber(std::string_view text, T &out)
{
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// Returns 2, which main passes on as the exit status of a wrong command line. Failures while
// creating the folder or writing the files end with 1, so a script can tell the two apart.
int usageError(const std::string &why)
{
    std::fprintf(stderr, "movrek-gendb: %s\n\n%s", why.c_str(), kUsage);
    return 2;
}

} // namespace

// Settles and checks every option before the disk is touched, so that a mistaken command line
// leaves no folder and no file behind.
int main(int argc, char **argv)
{
    using namespace movrek;
    std::string out;
    std::string preset = "sample";
    // -1 marks a count that was not given and leaves the preset's number in place. Zero is a real
    // choice: "--matches 0" passes the >= 0 test below and replaces the preset's count.
    std::int64_t tarsa = -1, fighters = -1, events = -1, matches = -1;
    std::uint64_t seed = 1;
    gen::Careers careers = gen::Careers::Clustered;
    std::optional<gen::Skill> skill;
    double skillW2 = gen::Skill().w2;

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Options without a value have to be handled above the line that fetches the value;
        // further down they would swallow the next argument.
        if (arg == "--spread") {
            careers = gen::Careers::Spread;
            continue;
        }
        if (arg == "--skill") {
            skill = gen::Skill();
            continue;
        }
        if (i + 1 >= argc)
            return usageError("missing value after " + std::string(arg));
        const std::string_view value = argv[++i];
        bool ok = true;
        if (arg == "--out")
            out = value;
        else if (arg == "--preset")
            preset = value;
        else if (arg == "--tarsa")
            ok = parseNumber(value, tarsa);
        else if (arg == "--fighters")
            ok = parseNumber(value, fighters);
        else if (arg == "--events")
            ok = parseNumber(value, events);
        else if (arg == "--matches")
            ok = parseNumber(value, matches);
        else if (arg == "--seed")
            ok = parseNumber(value, seed);
        else if (arg == "--skill-w2")
            ok = parseNumber(value, skillW2) && skillW2 > 0 && std::isfinite(skillW2);
        else
            return usageError("unknown option " + std::string(arg));
        // from_chars also reads "inf" and "nan" into a double, hence the further tests on
        // --skill-w2: nan fails > 0, inf fails isfinite, and both end here.
        if (!ok)
            return usageError("not a number: " + std::string(arg) + " " + std::string(value));
    }
    if (out.empty())
        return usageError("--out DIR is required");
    // The preset is looked up after the loop, so its place among the options does not matter:
    // "--events 500 --preset large" still gives 500 events, with the other counts from large.
    auto sizes = gen::presetSizes(preset);
    if (!sizes)
        return usageError("unknown preset " + preset);
    if (tarsa >= 0)
        sizes->tarsa = tarsa;
    if (fighters >= 0)
        sizes->fighters = fighters;
    if (events >= 0)
        sizes->events = events;
    if (matches >= 0)
        sizes->matches = matches;
    // Checked only now, since a preset and an override can clash: large with "--events 100" leaves
    // 100000 matches for 100 * 255 = 25500 places and is refused.
    if (const std::string why = gen::checkSizes(*sizes); !why.empty())
        return usageError(why);
    // Applied after the loop so that --skill and --skill-w2 may come in either order. The variance
    // alone does not switch the hidden strengths on.
    if (skill)
        skill->w2 = skillW2;

    const QString folder = QFile::decodeName(QByteArray(out.data(), static_cast<qsizetype>(out.size())));
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "movrek-gendb: cannot create the folder %s\n", out.c_str());
        return 1;
    }
    try {
        const gen::Written w = gen::writeDatabase(folder, *sizes, seed, careers, skill);
        for (const TextFile f : AllTextFiles) {
            // The enum value serves as the index into records and bytes, which writeDatabase fills
            // in the order RKT, SKT, TKT, MKT.
            const auto k = static_cast<std::size_t>(f);
            std::printf("%-8s %9lld records %12lld bytes\n", textFileName(f).toUtf8().constData(),
                        static_cast<long long>(w.records[k]), static_cast<long long>(w.bytes[k]));
        }
        if (skill)
            std::printf("%s: the true strengths (w2 %g Elo points^2 per day)\n", gen::TruthFileName, skill->w2);
    } catch (const IoError &e) {
        std::fprintf(stderr, "movrek-gendb: %s: %s\n", e.path().toLocal8Bit().constData(),
                     e.text().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
