/*
 * Moves data between the text files and the record files of the data folder, and checks the text
 * files. Each command takes the folder lock first and gives up if it is busy: import and export
 * hold it exclusively, check shares it. Results go to standard output and problems to standard
 * error. The exit code separates a failure (Failed) from something the user has to look at
 * (Found).
 */
#include "cli/cli.h"

#include "core/store/check.h"
#include "core/store/datastore.h"
#include "core/store/export.h"

using namespace Qt::StringLiterals;

namespace movrek::cli {

// The lock belongs to the store, so the store must live as long as the folder is to stay locked.
bool lockFolder(Context &c, DataStore &store, FolderLock::Mode mode)
{
    if (store.folderLock().lock(mode))
        return true;
    c.err.line(FolderLock::busyText(c.dataFolder));
    return false;
}

int importCommand(Context &c)
{
    DataStore store(c.dataFolder);
    try {
        if (!lockFolder(c, store, FolderLock::Exclusive))
            return Failed;
        store.setOpenAfterImport(false);
        const ImportAllResult all = importAll(store, ImportMode::Startup);
        c.out.lines(importMessageLines(all.counts));
        c.out.lines(encodingLines(all.encodings));
        // Puts the counts ahead of the problems when both streams reach the same terminal.
        c.out.flush();
        c.err.lines(importProblemLines(all));
        // A record file that could not be written is an I/O error; a line that
        // could not be imported is the user's to mend.
        if (all.writeFailed())
            return Failed;
        return all.stoppedEarly() ? Found : Ok;
    } catch (const IoError &e) {
        report(c.err, e);
        return Failed;
    }
}

int exportCommand(Context &c)
{
    const bool force = c.has(u"force"_s);
    DataStore store(c.dataFolder);
    try {
        if (!lockFolder(c, store, FolderLock::Exclusive))
            return Failed;
        // Set before openAll(), the call that opens the files it applies to.
        store.setMapRecordFiles(true);
        store.openAll();
        const ExportResult r = exportAll(store, force);
        // Looked at before r.written, since these problems are reported one by one and --force is
        // not offered as a way round them.
        if (!r.problems.empty()) {
            for (const ExportProblem &p : r.problems)
                c.err.line(describe(p));
            c.err.line(u"レコードファイルにテキストファイルへ書き出せないものがあるため、何も書き出していません。"_s);
            return Failed;
        }
        // Two reasons to hold back: the record files do not match the present text files, or lines
        // after a certain point would be lost. Each gets its own advice, and both end with Found.
        if (!r.written) {
            c.err.lines(r.readiness.lines());
            c.err.line(r.readiness.stale()
                           ? u"レコードファイルは今のテキストファイルを最後まで取り込んだものではないため、"
                             u"書き出すとテキストファイルの内容が失われることがあります。何も書き出していません。"
                             u"movrek-cli import で取り込み直すか、--force を付けて書き出してください。"_s
                           : u"書き出すと、この行から後がテキストファイルから失われます。何も書き出していません。"
                             u"ファイルを直して movrek-cli import し直すか、--force を付けて書き出してください。"_s);
            return Found;
        }
        c.out.lines(exportMessageLines(r.counts));
        // The text files are written by now, so the counts have been told; only the stamp is
        // lacking, and the command still ends with Failed.
        if (r.stampError) {
            c.err.line(stampNotWrittenText(r));
            return Failed;
        }
        return Ok;
    } catch (const TextChangedDuringExport &e) {
        // Saved by an editor while the export ran: the export is to be run again.
        c.err.line(e.text());
        return Found;
    } catch (const IoError &e) {
        report(c.err, e);
        return Failed;
    }
}

int checkCommand(Context &c)
{
    DataStore store(c.dataFolder);
    if (!lockFolder(c, store, FolderLock::Shared))
        return Failed;
    const CheckReport rep = checkTextFiles(c.dataFolder);
    c.out.lines(reportLines(rep));
    // Asked before clean(), so that a file that cannot be read gives Failed and not Found.
    if (rep.unreadable())
        return Failed;
    return rep.clean() ? Ok : Found;
}

} // namespace movrek::cli
