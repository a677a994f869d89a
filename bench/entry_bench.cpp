// movrek-bench-entry: entries into the master copy on the ceiling database. A
// card of ten matches saved by movrek-cli add and one match corrected by
// movrek-cli set, whole processes, cold (the data folder's pages dropped from
// the cache first) and warm; the same saves in the program's own way (the
// record files held in memory, EntryHistory::save and undo); and the import
// of the text files saved as Shift-JIS and as UTF-8.

#include "bench/benchjobs.h"
#include "core/base/codec.h"
#include "core/store/entry.h"
#include "tools/generator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace movrek;
using namespace movrek::bench;
using namespace Qt::StringLiterals;

namespace {

// What one run yields: wall time and the child's peak memory, kept together so that sorting by
// time doesn't part them.
struct Figure {
    double ms = 0;
    long rssKb = 0;
};

Figure median(int runs, bool cold, const QString &folder, const std::function<Figure()> &job)
{
    // Needs at least one run, which main sees to. With an even number the upper of the two middle
    // runs is taken: of 4 runs, the third fastest.
    std::vector<Figure> f;
    for (int i = 0; i < runs; ++i) {
        // The pages are dropped before every cold run, since the run before has brought them back.
        // The job times itself, so neither this nor the pause is counted.
        if (cold) {
            evictFolder(folder);
            ::usleep(200000);
        }
        f.push_back(job());
    }
    std::sort(f.begin(), f.end(), [](const Figure &a, const Figure &b) { return a.ms < b.ms; });
    return f[f.size() / 2];
}

Figure child(const QString &program, const QStringList &args, const QByteArray &input)
{
    const ChildRun r = runChild(program, args, {}, input);
    // A failed child ends the benchmark, so a median is made of successful runs only.
    if (!r.error.isEmpty()) {
        std::fprintf(stderr, "movrek-bench-entry: %s\n", qPrintable(r.error));
        std::exit(1);
    }
    return {r.ms, r.maxRssKb};
}

void row(const char *what, const Figure &cold, const Figure &warm)
{
    // One memory figure stands for both cases, the larger of the two, turned from KB into MB.
    std::printf("  %-52s %9.1f ms %9.1f ms %8.0f MB\n", what, cold.ms, warm.ms,
                std::max(cold.rssKb, warm.rssKb) / 1024.0);
}

// A card of ten matches of the last event, as a results keeper types it.
QByteArray cardLines(std::int64_t event)
{
    // The first line is match 1 of the event, fighter 100 against 200, ended in minute 3 of 30;
    // the tenth is match 10, fighter 109 against 209, minute 12. The batch in main is built from
    // the same numbers, so that both ways of saving can be compared.
    QByteArray card;
    for (int i = 0; i < 10; ++i)
        card += u"0,0,%1,%2,%3,%4,0,0,30,0,0,腕ひしぎ逆十字固め,0,%5,15,0,0,0,\n"_s.arg(event)
                    .arg(i + 1)
                    .arg(100 + i)
                    .arg(200 + i)
                    .arg(i + 3)
                    .toUtf8();
    return card;
}

double importMs(const QString &dir)
{
    DataStore store(dir);
    // Set before the clock starts, so the figure is the import alone, without opening the store
    // afterwards.
    store.setOpenAfterImport(false);
    const auto t0 = std::chrono::steady_clock::now();
    const ImportAllResult all = importAll(store, ImportMode::Startup);
    const double ms = msSince(t0);
    // An import that stopped early or could not write would look fast, so it ends the benchmark
    // instead of giving a time.
    if (all.stoppedEarly() || all.writeFailed()) {
        std::fprintf(stderr, "movrek-bench-entry: the import of %s stopped\n", qPrintable(dir));
        std::exit(1);
    }
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    QString parent = QDir::tempPath();
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        // An option without its value falls through to the usage message and exit status 2. A run
        // count that is not a number reads as 0 and is raised to 1, which the medians need.
        if (args[i] == u"--runs" && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == u"--tmp" && i + 1 < args.size())
            parent = args[++i];
        else {
            std::fprintf(stderr, "usage: movrek-bench-entry [--runs N] [--tmp DIR]\n");
            return 2;
        }
    }
    const QString cli = QCoreApplication::applicationDirPath() + u"/../cli/movrek-cli"_s;
    // The folder is made under --tmp, so that option also chooses the disk the cold runs read
    // from.
    QTemporaryDir root(parent + u"/movrek-bench-entry-XXXXXX"_s);
    const QString dir = root.path();
    const auto sizes = *gen::presetSizes("ceiling");
    gen::writeDatabase(dir, sizes, 1, gen::Careers::Clustered);
    std::printf("ceiling database: %lld matches, MKT.TXT %lld bytes (%s)\n", static_cast<long long>(sizes.matches),
                static_cast<long long>(QFileInfo(QDir(dir).filePath(u"MKT.TXT"_s)).size()), qPrintable(dir));
    std::printf("  %-52s %12s %12s %11s\n", "job (median of runs)", "cold", "warm", "peak RSS");
    // Not timed: add and set are to be measured on a folder that already has its record files.
    child(cli, {u"--data"_s, dir, u"import"_s}, {});

    // Records are numbered from 0, so the last event is the count less one.
    const QByteArray card = cardLines(sizes.events - 1);
    const auto add = [&] { return child(cli, {u"--data"_s, dir, u"add"_s, u"MKT.TXT"_s}, card); };
    // The cold runs come first and leave the files in the cache for the warm ones. Nothing is
    // taken back in between, so every run saves the card once more.
    const Figure addCold = median(runs, true, dir, add);
    const Figure addWarm = median(runs, false, dir, add);
    const QByteArray fix = u"0,0,0,1,1,2,1,1,0,3,5,判定,0,0,0,5,3,0,再試合\n"_s.toUtf8();
    const auto set = [&] { return child(cli, {u"--data"_s, dir, u"set"_s, u"MKT.TXT"_s, u"17"_s}, fix); };
    const Figure setCold = median(runs, true, dir, set);
    const Figure setWarm = median(runs, false, dir, set);
    row("movrek-cli add MKT.TXT: a card of ten matches", addCold, addWarm);
    row("movrek-cli set MKT.TXT 17: one match corrected", setCold, setWarm);

    // The program's way: the record files in memory (a copy of MK.Dat's
    // image for each save, so that the windows' snapshots keep theirs).
    {
        // The block ends the store and its history before the imports below work on the same
        // folder.
        DataStore store(dir);
        // The lock is taken before openAll, so that the record files are read under it.
        store.folderLock().lock(FolderLock::Shared);
        store.openAll();
        EntryHistory history(store);
        std::vector<double> save, undo;
        for (int i = 0; i < runs; ++i) {
            // A new batch is filled for each run before the clock starts, so the figure is save()
            // alone.
            EntryBatch batch(store);
            for (int k = 0; k < 10; ++k) {
                TMatchRec m;
                // The record holds the event in 16 bits; the last of 65,535 events is number
                // 65,534 and still fits.
                m.TaikaiNo = static_cast<std::uint16_t>(sizes.events - 1);
                m.MatchNo = static_cast<std::uint8_t>(k + 1);
                m.BatlerA = static_cast<std::uint16_t>(100 + k);
                m.BatlerB = static_cast<std::uint16_t>(200 + k);
                m.MatchMin = 30;
                m.FinMin = static_cast<std::uint8_t>(k + 3);
                m.WinCD.assign(codec::encodeLiteral(u"腕ひしぎ逆十字固め"));
                batch.add(m);
            }
            auto t0 = std::chrono::steady_clock::now();
            history.save(batch);
            save.push_back(msSince(t0));
            t0 = std::chrono::steady_clock::now();
            // Undoing the card within the same run keeps the saves from piling up, so later runs
            // don't work on more matches than the first.
            history.undo();
            undo.push_back(msSince(t0));
        }
        // The two lists are sorted apart, so the median save and the median undo may come from
        // different runs.
        std::sort(save.begin(), save.end());
        std::sort(undo.begin(), undo.end());
        std::printf("  %-52s %22.1f ms (warm)\n", "EntryHistory::save of a card, records in memory",
                    save[save.size() / 2]);
        std::printf("  %-52s %22.1f ms (warm)\n", "EntryHistory::undo of it", undo[undo.size() / 2]);
    }

    // The import of the same text files saved as Shift-JIS and as UTF-8.
    std::vector<double> sjisMs, utf8Ms;
    for (int i = 0; i < runs; ++i)
        sjisMs.push_back(importMs(dir));
    QTemporaryDir utf8Dir(parent + u"/movrek-bench-entry-utf8-XXXXXX"_s);
    // The copies are made after the adds and the corrections above, so both imports read the same
    // matches and differ in encoding alone. Each copy keeps its file name, by which the import
    // finds it.
    for (const TextFile f : AllTextFiles) {
        QFile in(QDir(dir).filePath(textFileName(f)));
        in.open(QIODevice::ReadOnly);
        const QByteArray bytes = in.readAll();
        std::string out;
        // The converted text is built in memory and written in one go. This happens outside
        // importMs and adds nothing to its times.
        codec::appendUtf8(out, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        QFile o(utf8Dir.filePath(textFileName(f)));
        o.open(QIODevice::WriteOnly);
        o.write(out.data(), static_cast<qint64>(out.size()));
    }
    for (int i = 0; i < runs; ++i)
        utf8Ms.push_back(importMs(utf8Dir.path()));
    std::sort(sjisMs.begin(), sjisMs.end());
    std::sort(utf8Ms.begin(), utf8Ms.end());
    std::printf("  %-52s %22.1f ms (warm)\n", "import, the text files in Shift-JIS", sjisMs[sjisMs.size() / 2]);
    std::printf("  %-52s %22.1f ms (warm)\n", "import, the same saved as UTF-8", utf8Ms[utf8Ms.size() / 2]);
    // The verdict uses the median of the cold runs. It is only printed: the exit status is 0
    // whether the aim is met or not.
    std::printf("\n  a card saved by movrek-cli add, cold: %.0f ms (aim < 300 ms: %s)\n", addCold.ms,
                addCold.ms < 300 ? "met" : "NOT met");
    return 0;
}
