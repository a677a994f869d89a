// movrek-bench-opendata: how long the CSV and SQLite exports take on a large
// database, in the core and as the whole movrek-cli command.

#include "bench/benchjobs.h"
#include "core/opendata/csv.h"
#include "core/opendata/sqlite.h"
#include "core/store/datastore.h"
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

// Both aims hold for the whole movrek-cli command, process start included. The writers timed
// inside this process have no aim of their own.
constexpr double kCsvAimMs = 2000;
constexpr double kSqliteAimMs = 5000;

// Ends with status 1, the same status main returns when an aim is missed. The message on stderr
// tells the two apart.
[[noreturn]] void die(const std::string &why)
{
    std::fprintf(stderr, "movrek-bench-opendata: %s\n", why.c_str());
    std::exit(1);
}

bench::DatabaseOptions parse(int argc, char **argv)
{
    bench::DatabaseOptions o = bench::databaseOptions(argv[0]);
    for (int i = 1; i < argc; ++i)
        if (!bench::readDatabaseOption(argc, argv, i, o))
            die("usage: movrek-bench-opendata [--preset sample|large|ceiling] [--data DIR] [--runs N] [--seed S] "
                "[--tmp DIR] [--cli PATH]");
    return o;
}

// The size in units of 1,000,000 bytes, so 80,000,000 bytes give 80.0. For a folder it adds up the
// files directly inside and does not go down into subfolders.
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

// An aim of 0 means there is none and leaves the last column empty. A time equal to its aim counts
// as over: 2000.0 ms against 2000 is OVER THE AIM.
void row(const char *what, double ms, double aim)
{
    std::printf("| %-46s | %9.1f ms | %s |\n", what, ms, aim > 0 ? (ms < aim ? "under the aim" : "OVER THE AIM") : "");
}

} // namespace

int main(int argc, char **argv)
{
    const bench::DatabaseOptions o = parse(argc, argv);
    // Declared before the store, so on return the store is destroyed first and the folder with the
    // database and the exports is removed after it.
    QTemporaryDir tmp(o.parent + u"/movrek-bench-opendata-XXXXXX"_s);
    if (!tmp.isValid())
        die("cannot make a temporary folder");
    const QString data = bench::preparedDatabase(o, tmp.filePath(u"data"_s), "movrek-bench-opendata");

    DataStore store(data);
    store.setMapRecordFiles(true);
    store.openAll();
    const opendata::Source src = opendata::Source::of(store);
    std::printf("%lld affiliations, %lld fighters, %lld events, %lld matches; best of %d runs\n\n",
                static_cast<long long>(src.rk.count()), static_cast<long long>(src.sk.count()),
                static_cast<long long>(src.tk.count()), static_cast<long long>(src.mk.count()), o.runs);

    const QString csv = tmp.filePath(u"csv"_s);
    const QString db = tmp.filePath(u"tarsa.sqlite"_s);
    // Shared by both exports and overwritten by each run, so the checks after each timing look at
    // its last run.
    opendata::Written w;
    const double csvMs = best(o.runs, [&] {
        const auto t0 = std::chrono::steady_clock::now();
        w = opendata::writeCsv(src, csv);
        return msSince(t0);
    });
    // The fourth count is the matches. Comparing it with the store keeps an incomplete export from
    // being reported as a fast one.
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
        // A run that fails ends the benchmark, so its time can't enter the best.
        return best(o.runs, [&] {
            const bench::ChildRun r = bench::runChild(o.cli, {u"--data"_s, data, name, target});
            if (r.exitCode != 0 || !r.error.isEmpty())
                die(name.toStdString() + " failed: " + r.error.toStdString());
            return r.ms;
        });
    };
    // The commands write to the same paths as the runs above, so the sizes printed at the end are
    // those of the files the commands left.
    const double csvCli = command(u"export-csv"_s, csv);
    const double sqliteCli = command(u"export-sqlite"_s, db);

    std::printf("| %-46s | %12s | %s |\n", "", "time", "aim");
    std::printf("|---|---:|---|\n");
    row("CSV: writeCsv, five files (fdatasync, rename)", csvMs, 0);
    row("CSV: movrek-cli export-csv", csvCli, kCsvAimMs);
    row("SQLite: writeSqlite (one transaction, fsync)", sqliteMs, 0);
    row("SQLite: movrek-cli export-sqlite", sqliteCli, kSqliteAimMs);
    std::printf("\nCSV files %.1f MB, SQLite file %.1f MB\n", megabytes(csv), megabytes(db));
    // Status 0 needs both commands strictly under their aims. The in-process times don't count.
    return csvCli < kCsvAimMs && sqliteCli < kSqliteAimMs ? 0 : 1;
}
