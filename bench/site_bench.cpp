// movrek-bench-site: how long movrek-cli export-site takes on a large
// database, as whole processes: the first build into a new folder, cold and
// warm, on every core and on two; a rebuild with nothing changed, cold and
// warm; and the site's size and file count. With chromium installed it then
// runs bench/site_search_bench.py on the site: how fast the search box answers.

#include "bench/benchjobs.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

using namespace movrek;
using namespace Qt::StringLiterals;

namespace {

// Limits in milliseconds for the best run of a row. row() prints the verdict, and main() derives
// the exit code from the warm first build, the two-core build and the warm rebuild.
constexpr double kBuildAimMs = 10000;
constexpr double kTwoCoresAimMs = 30000;
constexpr double kRebuildAimMs = 3000;

[[noreturn]] void die(const std::string &why)
{
    std::fprintf(stderr, "movrek-bench-site: %s\n", why.c_str());
    std::exit(1);
}

// Extends the shared database options, so the common functions can fill the base part and this
// program adds only its own switch.
struct Options : bench::DatabaseOptions {
    bool browser = true;
};

Options parse(int argc, char **argv)
{
    Options o;
    // Assigns only the base part, so browser keeps its default of true.
    static_cast<bench::DatabaseOptions &>(o) = bench::databaseOptions(argv[0]);
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--no-browser")
            o.browser = false;
        else if (!bench::readDatabaseOption(argc, argv, i, o))
            die("usage: movrek-bench-site [--preset sample|large|ceiling] [--data DIR] [--runs N] [--seed S] "
                "[--tmp DIR] [--cli PATH] [--no-browser]");
    }
    return o;
}

struct Size {
    std::int64_t bytes = 0;
    std::int64_t files = 0;
};

// Adds up the regular files at every depth below dir, or below one subfolder of it when under is
// given. QDir::Files alone passes over hidden files.
Size sizeOf(const QString &dir, const QString &under = {})
{
    Size s;
    for (QDirIterator it(under.isEmpty() ? dir : dir + u'/' + under, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        s.bytes += QFileInfo(it.next()).size();
        ++s.files;
    }
    return s;
}

// An aim of 0 means there is none and leaves the last column blank. A time equal to the aim counts
// as over it. The peak memory comes in KB: 204800 is shown as 200 MB.
void row(const char *what, const bench::ChildRun &r, double aim)
{
    std::printf("| %-52s | %9.0f ms | %7.0f MB | %s |\n", what, r.ms, static_cast<double>(r.maxRssKb) / 1024.0,
                aim > 0 ? (r.ms < aim ? "under the aim" : "OVER THE AIM") : "");
}

} // namespace

int main(int argc, char **argv)
{
    const Options o = parse(argc, argv);
    QTemporaryDir tmp(o.parent + u"/movrek-bench-site-XXXXXX"_s);
    if (!tmp.isValid())
        die("cannot make a temporary folder");
    const QString data = bench::preparedDatabase(o, tmp.filePath(u"data"_s), "movrek-bench-site");
    const QString site = tmp.filePath(u"site"_s);
    const QString taskset = QStandardPaths::findExecutable(u"taskset"_s);

    // The best of the runs of one build, with its peak memory: cold drops
    // the cached pages of the data (and of the old site) first; fresh removes
    // the old site first (neither is timed).
    auto measured = [&](bool fresh, bool cold, bool twoCores) {
        // Receives the first run unconditionally, because its initial values are no measurement.
        // The memory printed belongs to the fastest run and is not the highest of all runs.
        bench::ChildRun bestRun;
        for (int i = 0; i < o.runs; ++i) {
            // Without fresh, the run builds over the site that the previous call left in place.
            if (fresh)
                QDir(site).removeRecursively();
            if (cold) {
                // Cold means that the files have to come from the disk again. For a rebuild this
                // includes the old site, whose folders are named one by one.
                bench::evictFolder(data);
                if (!fresh)
                    for (const QString &sub : {QString(), u"events"_s, u"fighters"_s, u"search"_s})
                        bench::evictFolder(site + u'/' + sub);
            }
            QStringList args{u"--data"_s, data, u"export-site"_s, site};
            QString program = o.cli;
            if (twoCores) {
                // taskset becomes the program and the real command its arguments: taskset -c 0,1
                // movrek-cli --data DIR export-site SITE.
                args = QStringList{u"-c"_s, u"0,1"_s, o.cli} + args;
                program = taskset;
            }
            const bench::ChildRun r = bench::runChild(program, args);
            // A failed build ends the program, so no row can show the time of an incomplete site.
            if (r.exitCode != 0 || !r.error.isEmpty())
                die("export-site failed: " + r.error.toStdString());
            if (i == 0 || r.ms < bestRun.ms)
                bestRun = r;
        }
        return bestRun;
    };

    std::printf("%s database; %u cores; best of %d runs\n\n", o.data.isEmpty() ? o.preset.c_str() : "given",
                std::thread::hardware_concurrency(), o.runs);
    std::printf("| %-52s | %12s | %10s | %s |\n", "movrek-cli export-site", "time", "peak RSS", "aim");
    std::printf("|---|---:|---:|---|\n");
    const bench::ChildRun first = measured(true, false, false);
    row("first build, new folder, warm", first, kBuildAimMs);
    row("first build, new folder, cold", measured(true, true, false), kBuildAimMs);
    // Keeps its initial values without taskset; the exit code below looks at it only when taskset
    // was found.
    bench::ChildRun two;
    if (!taskset.isEmpty()) {
        two = measured(true, false, true);
        row("first build, new folder, 2 cores (taskset -c 0,1)", two, kTwoCoresAimMs);
    }
    // Rebuilds over the site the last fresh build left, so the rebuild rows have to come after the
    // fresh ones.
    const bench::ChildRun again = measured(false, false, false);
    row("rebuild, nothing changed, warm", again, kRebuildAimMs);
    row("rebuild, nothing changed, cold", measured(false, true, false), 0);
    if (!taskset.isEmpty())
        row("rebuild, nothing changed, 2 cores", measured(false, false, true), 0);

    // Counted after the last rebuild, on the site as the browser script below will find it.
    const Size all = sizeOf(site);
    const Size fighters = sizeOf(site, u"fighters"_s);
    const Size events = sizeOf(site, u"events"_s);
    const Size search = sizeOf(site, u"search"_s);
    std::printf("\nsite: %lld files, %.1f MB (fighters %lld files %.1f MB, events %lld files %.1f MB, "
                "search index %lld files %.1f MB)\n",
                static_cast<long long>(all.files), static_cast<double>(all.bytes) / 1e6,
                static_cast<long long>(fighters.files), static_cast<double>(fighters.bytes) / 1e6,
                static_cast<long long>(events.files), static_cast<double>(events.bytes) / 1e6,
                static_cast<long long>(search.files + 1), static_cast<double>(search.bytes) / 1e6);

    // The cold rows and the two-core rebuild are shown for information and have no influence on
    // the code.
    int exit =
        first.ms < kBuildAimMs && again.ms < kRebuildAimMs && (taskset.isEmpty() || two.ms < kTwoCoresAimMs) ? 0 : 1;
    if (o.browser) {
        std::printf("\n");
        // The script writes straight to the same output, so what is still buffered here has to go
        // out first to keep the order.
        std::fflush(stdout);
        // Located through the path this source had when it was compiled, so the source tree has to
        // be there still when the program runs.
        const QString script = QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + u"/site_search_bench.py"_s;
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(u"python3"_s, {script, u"--site"_s, site});
        // No time limit. The site lies in tmp, which exists until main() returns.
        p.waitForFinished(-1);
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            exit = 1;
    }
    return exit;
}
