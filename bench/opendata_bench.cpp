// movrek-bench-opendata: how long the CSV and SQLite exports take on a large
// database, in the core and as the whole movrek-cli command.

#include "core/opendata/csv.h"
#include "core/opendata/sqlite.h"
#include "core/store/datastore.h"
#include "bench/benchjobs.h"
#include "tools/generator.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace movrek;
using namespace Qt::StringLiterals;
using movrek::bench::best;
using movrek::bench::msSince;

namespace {

constexpr double kCsvAimMs = 2000;
constexpr double kSqliteAimMs = 5000;

struct Options {
    std::string preset = "ceiling";
    int runs = 3;
    std::uint64_t seed = 1;
    QString data;    // an imported data folder to use instead of a generated one
    QString parent;  // where the temporary folder goes
    QString cli;     // movrek-cli
};

[[noreturn]] void die(const std::string &why)
{
    std::fprintf(stderr, "movrek-bench-opendata: %s\n", why.c_str());
    std::exit(1);
}

Options parse(int argc, char **argv)
{
    Options o;
    o.parent = QDir::tempPath();
    o.cli = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath() + u"/../cli/movrek-cli"_s;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--preset" && more)
            o.preset = argv[++i];
        else if (a == "--runs" && more)
            o.runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--seed" && more)
            o.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--data" && more)
            o.data = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--tmp" && more)
            o.parent = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--cli" && more)
            o.cli = QString::fromLocal8Bit(argv[++i]);
        else
            die("usage: movrek-bench-opendata [--preset sample|large|ceiling] [--data DIR] [--runs N] [--seed S] "
                "[--tmp DIR] [--cli PATH]");
    }
    return o;
}

double megabytes(const QString &path)
{
    std::int64_t bytes = 0;
    if (QFileInfo(path).isDir()) {
        for (QDirIterator it(path, QDir::Files); it.hasNext();)
            bytes += QFileInfo(it.next()).size();
    } else {
        bytes = QFileInfo(path).size();
    }
    return static_cast<double>(bytes) / 1e6;
}

void row(const char *what, double ms, double aim)
{
    std::printf("| %-46s | %9.1f ms | %s |\n", what, ms,
                aim > 0 ? (ms < aim ? "under the aim" : "OVER THE AIM") : "");
}

} // namespace

int main(int argc, char **argv)
{
    const Options o = parse(argc, argv);
    QTemporaryDir tmp(o.parent + u"/movrek-bench-opendata-XXXXXX"_s);
    if (!tmp.isValid())
        die("cannot make a temporary folder");
    QString data = o.data;
    if (data.isEmpty()) {
        const auto sizes = gen::presetSizes(o.preset);
        if (!sizes)
            die("no such preset: " + o.preset);
        data = tmp.filePath(u"data"_s);
        QDir().mkpath(data);
        std::fprintf(stderr, "generating the %s database…\n", o.preset.c_str());
        gen::writeDatabase(data, *sizes, o.seed);
        DataStore gen(data);
        gen.setOpenAfterImport(false);
        importAll(gen, ImportMode::Startup);
    }

    DataStore store(data);
    store.setMapRecordFiles(true);
    store.openAll();
    const opendata::Source src = opendata::Source::of(store);
    std::printf("%lld affiliations, %lld fighters, %lld events, %lld matches; best of %d runs\n\n",
                static_cast<long long>(src.rk.count()), static_cast<long long>(src.sk.count()),
                static_cast<long long>(src.tk.count()), static_cast<long long>(src.mk.count()), o.runs);

    const QString csv = tmp.filePath(u"csv"_s);
    const QString db = tmp.filePath(u"tarsa.sqlite"_s);
    opendata::Written w;
    const double csvMs = best(o.runs, [&] {
        const auto t0 = std::chrono::steady_clock::now();
        w = opendata::writeCsv(src, csv);
        return msSince(t0);
    });
    if (!w.written() || w.counts[3] != src.mk.count())
        die("the CSV export did not write every match");
    const double sqliteMs = best(o.runs, [&] {
        const auto t0 = std::chrono::steady_clock::now();
        w = opendata::writeSqlite(src, db);
        return msSince(t0);
    });
    if (!w.written() || w.counts[3] != src.mk.count())
        die("the SQLite export did not write every match");

    // The whole command: start, lock, map and check the record files, write.
    auto command = [&](const QString &name, const QString &target) {
        return best(o.runs, [&] {
            const bench::ChildRun r = bench::runChild(o.cli, {u"--data"_s, data, name, target});
            if (r.exitCode != 0 || !r.error.isEmpty())
                die(name.toStdString() + " failed: " + r.error.toStdString());
            return r.ms;
        });
    };
    const double csvCli = command(u"export-csv"_s, csv);
    const double sqliteCli = command(u"export-sqlite"_s, db);

    std::printf("| %-46s | %12s | %s |\n", "", "time", "aim");
    std::printf("|---|---:|---|\n");
    row("CSV: writeCsv, five files (fdatasync, rename)", csvMs, 0);
    row("CSV: movrek-cli export-csv", csvCli, kCsvAimMs);
    row("SQLite: writeSqlite (one transaction, fsync)", sqliteMs, 0);
    row("SQLite: movrek-cli export-sqlite", sqliteCli, kSqliteAimMs);
    std::printf("\nCSV files %.1f MB, SQLite file %.1f MB\n", megabytes(csv), megabytes(db));
    return csvCli < kCsvAimMs && sqliteCli < kSqliteAimMs ? 0 : 1;
}
