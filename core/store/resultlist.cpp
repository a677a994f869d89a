/*
 * Takes snapshots of the record files and turns each match into one line of text, joining in its
 * event and its fighters' names. resultListSource comes first; its result must outlive the
 * RowsFile made from it, whose format callback keeps a reference. The callback only reads the
 * source and starts each range of rows with its own state, so the ranges do not depend on one
 * another.
 */
#include "core/store/resultlist.h"

#include "core/base/codec.h"
#include "core/store/datastore.h"
#include "core/wording/timeedit.h"

namespace movrek {

// The rows of TARSA.TXT: every match with its event, fighters, marks and end time.
RowsFile resultListRows(QString path, const ResultListSource &src)
{
    RowsFile f;
    f.path = std::move(path);
    f.rows = src.mk.count();
    f.chunkRows = chunkRowsFor(140);
    f.format = [&src](std::int64_t from, std::int64_t to, std::string &buf) {
        static const std::string draw = codec::encodeLiteral(u"△");
        static const std::string win = codec::encodeLiteral(u"○");
        static const std::string loss = codec::encodeLiteral(u"×");
        const NameColumns &names = *src.names;
        // Matches come in runs of one event: its four columns are joined once a run.
        text::LineBuilder eventColumns;
        // No 16-bit event number equals -1, so the first row of a range reads its event.
        std::int64_t lastEvent = -1;
        text::LineBuilder line;
        std::string time;
        TMatchRec m;
        TTaikaiRec ev;
        for (std::int64_t row = from; row < to; ++row) {
            load(m, src.mk.raw(row));
            if (m.TaikaiNo != lastEvent) {
                // An event number past the end of the file raises code 100 here.
                src.tk.read(m.TaikaiNo, ev);
                eventColumns.clear();
                eventColumns.put(',');
                eventColumns.number(ev.Year, true);
                eventColumns.put('/');
                eventColumns.number(ev.Month, true);
                eventColumns.put('/');
                eventColumns.number(ev.Day, true);
                eventColumns.text(ev.Kaijo.view());
                eventColumns.text(ev.TaikaiName.view());
                eventColumns.text(ev.ShortName.view());
                lastEvent = m.TaikaiNo;
            }
            time.clear();
            appendShortFinish(time, m);
            line.clear();
            line.number(static_cast<std::uint64_t>(row), true);
            line.raw(eventColumns.view());
            line.number(m.MatchNo);
            line.text(m.Draw ? draw : win);
            line.put(',');
            // The name was quoted when NameColumns was built, so it goes in raw; a fighter number
            // past the end raises IoError.
            line.raw(names[m.BatlerA]);
            line.put(',');
            line.raw(names[m.BatlerB]);
            line.text(m.Draw ? draw : loss);
            line.text(time);
            line.text(m.WinCD.view());
            buf.append(line.view());
            buf.append(text::LineEnd);
        }
    };
    return f;
}

ResultListSource resultListSource(DataStore &store)
{
    ResultListSource src;
    store.MK().seek(0);
    src.mk = store.MK().snapshot();
    // Without matches no event or fighter is looked up, so those files are not touched.
    if (src.mk.count() > 0) {
        src.tk = store.TK().snapshot();
        src.sk = store.SK().snapshot();
    }
    // Built after src.sk is set, and also when that is empty, since resultListRows dereferences
    // it.
    src.names.emplace(src.sk);
    return src;
}

} // namespace movrek
