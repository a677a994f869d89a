#pragma once
// The command-line tool's commands.

#include "cli/options.h"
#include "cli/output.h"
#include "core/base/ioerror.h"
#include "core/opendata/opendata.h"
#include "core/store/datastore.h"
#include "core/views/matchindex.h"
#include "core/views/namelists.h"
#include "core/views/resultgrids.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace movrek::cli {

enum Exit { Ok = 0, Found = 1, Failed = 2 };

class Context {
public:
    Context(QString folder, Parsed parsed, Output &o, Output &e)
        : dataFolder(std::move(folder)), args(std::move(parsed.arguments)), out(o), err(e),
          values_(std::move(parsed.values))
    {}
    QString dataFolder;
    QStringList args; // the command's arguments that are not options
    Output &out;
    Output &err;

    // Whether the option (its name without the dashes) was given.
    bool has(const QString &option) const { return values_.contains(option); }
    // Its value (the last one given), or empty.
    QString value(const QString &option) const { return values_.value(option); }

private:
    QHash<QString, QString> values_;
};

// Every command, in the order of the tool's help.
const std::vector<Command> &commands();

// The value of an option that names one of a few choices, into out; false,
// with "--kind は all か ranking か tournament です: X" written, when it names
// none. Not given: out is left as it is.
template <class T>
bool choice(Context &c, const QString &option, std::initializer_list<std::pair<const char16_t *, T>> choices, T &out)
{
    if (!c.has(option))
        return true;
    const QString v = c.value(option);
    QStringList names;
    for (const auto &[name, value] : choices) {
        if (v == QStringView(name)) {
            out = value;
            return true;
        }
        names << QString::fromUtf16(name);
    }
    c.err.line(QStringLiteral("--") + option + QStringLiteral(" は ") + names.join(QStringLiteral(" か "))
               + QStringLiteral(" です: ") + v);
    return false;
}

// Writes an I/O error's text, and the file it happened on, as a line.
void report(Output &err, const IoError &e);

// Takes the data folder's lock; false, with the busy message written, when
// another process has it.
bool lockFolder(Context &c, DataStore &store, FolderLock::Mode mode);

// Takes the folder's shared lock and opens the record files to be read;
// false, with the reason written, when another process holds the lock or the
// files are not a complete import. Raises the IoError of a file that cannot
// be opened.
bool openForReading(Context &c, DataStore &store);

// The data folder's kept index of every fighter's and event's matches (see
// keptMatchIndex); nullopt where there can be none (a match naming a record
// that is not there: a pass over MK.Dat then meets it as it always has).
std::optional<MatchIndex> keptIndex(const Context &c, const GridSource &src);
// Fighter n's matches in record order from that index, or from a pass over
// MK.Dat when there is none.
std::vector<std::uint32_t> matchesOf(const Context &c, const GridSource &src, int n);

// Runs a view over the record files opened by openForReading; an I/O error
// prints its text, and nothing of the view, and exits 2.
template <class F>
int view(Context &c, DataStore &store, F &&body)
{
    try {
        if (!openForReading(c, store))
            return Failed;
        body();
        return Ok;
    } catch (const IoError &e) {
        report(c.err, e);
        return Failed;
    }
}

// Runs a writer of files for other programs (export-csv, export-sqlite,
// export-site): a failed write prints its file and what became of the old
// one, an I/O error its text and file, any other refusal its text; each
// exits 2.
template <class F>
int runExport(Context &c, F &&body)
{
    try {
        return body();
    } catch (const opendata::ExportFailed &e) {
        c.err.lines(e.lines());
    } catch (const IoError &e) {
        report(c.err, e);
    } catch (const Error &e) {
        c.err.line(e.text());
    }
    return Failed;
}

// Runs the tool on its arguments (without the program name). userFolder is
// the user's data folder, taken when no folder is given and the current one
// holds no database.
int run(const QStringList &arguments, Output &out, Output &err, bool &sjis, const QString &userFolder);

// The tool's own --help.
QString toolHelp();

// The store's commands: import, export, check.
int importCommand(Context &c);
int exportCommand(Context &c);
int checkCommand(Context &c);

// Entries into the master copy: add, set.
int addCommand(Context &c);
int setCommand(Context &c);

// The browsing views: matches, fighter, event, match, fighters, events.
int matchesCommand(Context &c);
int fighterCommand(Context &c);
int eventCommand(Context &c);
int matchCommand(Context &c);
int fightersCommand(Context &c);
int eventsCommand(Context &c);

// Beyond the record: stats, h2h, records.
int statsCommand(Context &c);
int h2hCommand(Context &c);
int recordsCommand(Context &c);

// Ratings from every match: ratings (and ratings --evaluate), rating.
int ratingsCommand(Context &c);
int ratingCommand(Context &c);

// The review notes: notes, note.
int notesCommand(Context &c);
int noteCommand(Context &c);

// The database for other programs: export-csv, export-sqlite.
int exportCsvCommand(Context &c);
int exportSqliteCommand(Context &c);

// The organisation's results site: export-site.
int exportSiteCommand(Context &c);

// The name order of the settings file in the data folder, else index names.
NameOrder settingsNameOrder(const QString &folder);

} // namespace movrek::cli
