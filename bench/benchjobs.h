#pragma once
// What the benchmarks share: the sqlite3 yardstick's scripts over the same
// text files, and child processes timed as a whole with their peak memory.

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace movrek::bench {

double msSince(std::chrono::steady_clock::time_point t0);

// The best of `runs` timings of fn; fn times itself (so that set-up and checks
// stay outside) and returns milliseconds.
double best(int runs, const std::function<double()> &fn);

// Wall time of a child process, start to end, its output thrown away and
// stdinText written to its input. When it does not end well (a crash, an exit
// status other than 0) the benchmark stops: "NAME failed: " and the child's
// standard error, NAME being name or else the program.
double timeProcess(const QString &program, const QStringList &args, const QString &stdinText = {},
                   const QString &name = {});

// sqlite3 importing the four text files into four tables (.mode csv, .import);
// not durable: without its journal and syncs.
QString sqliteImportScript(const QString &textDir, bool durable);
// The four tables keyed by record number, indexed on both fighters of a match.
QString sqliteLoadScript(const QString &textDir);
// The all-matches grid's rows as a join (event text on the first match of a
// run of one event, marks, both fighters by the name rule, end time, technique,
// the record numbers).
QString sqliteAllMatches();
// One fighter's matches with the opponents.
QString sqliteOneFighter(int n);

struct ChildRun {
    double ms = 0;     // wall time, start to end (or to the line waited for)
    long maxRssKb = 0; // peak resident memory of the child
    int exitCode = -1;
    QString error; // what went wrong, empty when all went well
};

// Runs a program with its output thrown away, waits for its end, and says how
// long it took and how much memory it held at most. With untilLine, the time
// is taken when the child writes that line to its output, and the child is
// then stopped.
ChildRun runChild(const QString &program, const QStringList &args, const QStringList &env = {},
                  const QByteArray &input = {}, const QByteArray &untilLine = {});

// Drops the file system's cached pages of every file in the folder, so that
// the next run reads them from the disk: a cold start after a pause.
void evictFolder(const QString &folder);

// What the benchmarks over one generated (or given) database take:
// --preset NAME, --runs N, --seed S, --data DIR, --tmp DIR, --cli PATH.
struct DatabaseOptions {
    std::string preset = "ceiling";
    int runs = 3;
    std::uint64_t seed = 1;
    QString data;   // an imported data folder to use instead of a generated one
    QString parent; // where the temporary folder goes
    QString cli;    // movrek-cli
};
// The defaults: the system's temporary folder, the movrek-cli of this build
// (beside argv0's folder).
DatabaseOptions databaseOptions(const char *argv0);
// Takes argv[i] (and its value, moving i on) when it is one of those options.
bool readDatabaseOption(int argc, char **argv, int &i, DatabaseOptions &o);
// The data folder to measure: o.data, or the preset generated and imported
// into folder (stopping with "PROGRAM: no such preset" for an unknown one).
QString preparedDatabase(const DatabaseOptions &o, const QString &folder, const char *program);

} // namespace movrek::bench
