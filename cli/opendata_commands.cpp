// The database for other programs: export-csv and export-sqlite.

#include "cli/cli.h"

#include "core/opendata/csv.h"
#include "core/opendata/sqlite.h"

using namespace Qt::StringLiterals;

namespace movrek::cli {

namespace {

// Writes the open data under the folder's shared lock, from record files
// that are a complete import, as the views read them. Standard output gets
// the count lines of the text export; standard error where bytes were
// written as U+FFFD (exit 1), or the record numbers that name no record,
// when nothing is written (exit 2); a failed write names its file and what
// became of the old ones (exit 2).
template <class Write>
int writeOpenData(Context &c, Write &&write)
{
    const QString target = c.args.front();
    DataStore store(c.dataFolder);
    return runExport(c, [&] {
        try {
            if (!openForReading(c, store))
                return Failed;
            const opendata::Written w = write(opendata::Source::of(store), target);
            if (!w.written()) {
                c.err.lines(opendata::problemLines(w));
                return Failed;
            }
            c.out.lines(exportMessageLines(w.counts));
            c.out.flush();
            c.err.lines(opendata::replacementLines(w.replaced));
            return w.replaced.empty() ? Ok : Found;
        } catch (const opendata::ForeignFile &e) {
            c.err.line(e.text());
            c.err.line(u"置き換えるときは --force を付けてください"_s);
            return Failed;
        }
    });
}

} // namespace

int exportCsvCommand(Context &c)
{
    return writeOpenData(c, [&](const opendata::Source &src, const QString &dir) {
        opendata::refuseDatabaseFolder(c.dataFolder, dir);
        return opendata::writeCsv(src, dir);
    });
}

int exportSqliteCommand(Context &c)
{
    return writeOpenData(c, [&](const opendata::Source &src, const QString &file) {
        opendata::refuseDatabaseFile(c.dataFolder, file);
        return opendata::writeSqlite(src, file,
                                     c.has(u"force"_s) ? opendata::Replace::Anything : opendata::Replace::OnlyOurs);
    });
}

} // namespace movrek::cli
