// The organisation's results site: export-site.

#include "cli/cli.h"

#include "core/site/ranking.h"
#include "core/site/site.h"

using namespace Qt::StringLiterals;

namespace movrek::cli {

int exportSiteCommand(Context &c)
{
    const QString target = c.args.front();
    site::Options options;
    if (c.has(u"title"_s)) {
        // Trimmed first, so a title of nothing but blanks is refused like an empty one. Without
        // --title the default of site::Options stays.
        options.title = c.value(u"title"_s).trimmed();
        if (options.title.isEmpty()) {
            c.err.line(u"--title にサイトの名前を指定してください"_s);
            return Failed;
        }
    }
    options.notes = c.has(u"notes"_s);
    options.dataFolder = c.dataFolder;
    options.order = settingsNameOrder(c.dataFolder);
    options.locale = collationLocale();
    DataStore store(c.dataFolder);
    return runExport(c, [&] {
        if (!openForReading(c, store))
            return Failed;
        // The target is checked before the ranking is computed and before writeSite() puts
        // anything there.
        opendata::refuseDatabaseFolder(c.dataFolder, target);
        // The ranking as `ratings --top 20` gives it.
        site::setRanking(options, std::make_shared<const Ratings>(Ratings::compute(GridSource::of(store))));
        const site::Result r = site::writeSite(opendata::Source::of(store), target, options);
        if (!r.wroteAnything()) {
            c.err.lines(opendata::problemLines(r.data));
            return Failed;
        }
        c.out.lines(site::countLines(r));
        // Output is buffered: without this flush the counts could appear after the messages on
        // standard error when both go to one terminal.
        c.out.flush();
        c.err.lines(site::unshownLines(r));
        // The site has been written in both cases; Found tells a script that something was left
        // out of it.
        return r.allShown() ? Ok : Found;
    });
}

} // namespace movrek::cli
