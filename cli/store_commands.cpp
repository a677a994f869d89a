#include "cli/cli.h"

#include "store/check.h"
#include "store/datastore.h"

using namespace Qt::StringLiterals;

namespace movrek::cli {

namespace {


} // namespace

int importCommand(Context &c)
{
    if (!c.args.isEmpty()) {
        c.err.line(u"import は引数を取りません: "_s + c.args.join(u' '));
        return Failed;
    }
    DataStore store(c.dataFolder);
    try {
        const ImportAllResult all = importAll(store, 0);
        c.out.lines(importMessageLines(all.counts));
        c.out.flush();
        c.err.lines(stoppedImportLines(all.failures));
        return all.stoppedEarly() ? Found : Ok;
    } catch (const IoError &e) {
        report(c.err, e);
        return Failed;
    }
}

int exportCommand(Context &c)
{
    bool force = false;
    for (const QString &a : c.args) {
        if (a == u"--force") {
            force = true;
        } else {
            c.err.line(u"export の引数が違います: "_s + a);
            return Failed;
        }
    }
    DataStore store(c.dataFolder);
    try {
        store.openAll();
        if (!force) {
            // A record file rebuilt from a text file that stopped its import holds
            // only the records before the failing line; writing it out would cut
            // the master copy short.
            const CheckReport rep = checkTextFiles(c.dataFolder);
            bool refuse = false;
            for (const FileCheck &fc : rep.files) {
                if (fc.faults.empty())
                    continue;
                const LineFailure &f = fc.faults.front();
                c.err.line(describe(f));
                c.err.line(u"  → "_s + textFileName(f.file)
                           + u" はこの行で取り込みが止まるため、書き出すとこの行から後が失われます。"_s);
                refuse = true;
            }
            if (refuse) {
                c.err.line(u"何も書き出していません。ファイルを直して import し直すか、--force を付けて書き出してください。"_s);
                return Found;
            }
        }
        c.out.lines(exportMessageLines(exportAll(store)));
        return Ok;
    } catch (const IoError &e) {
        report(c.err, e);
        return Failed;
    }
}

int checkCommand(Context &c)
{
    if (!c.args.isEmpty()) {
        c.err.line(u"check は引数を取りません: "_s + c.args.join(u' '));
        return Failed;
    }
    const CheckReport rep = checkTextFiles(c.dataFolder);
    c.out.lines(reportLines(rep));
    if (rep.unreadable())
        return Failed;
    return rep.clean() ? Ok : Found;
}

} // namespace movrek::cli
