/*
 * Looks a note's record number up in tk for an event or in mk for a match, and builds the caption
 * text from what it finds.
 */
#include "core/review/caption.h"

#include "core/wording/texts.h"

namespace movrek {

std::string noteCaption(NoteKind kind, int record, const RecordImage &tk, const RecordImage &mk, const RecordImage &sk)
{
    std::string out;
    if (kind == NoteKind::Event) {
        appendEventLine(out, tk.at<TTaikaiRec>(record), " ");
        return out;
    }
    const TMatchRec m = mk.at<TMatchRec>(record);
    // BatlerA and BatlerB are themselves record numbers into sk, so each name takes a second
    // lookup.
    out = sk.at<TBatlerRec>(m.BatlerA).IndexName.view();
    out += " VS ";
    out += sk.at<TBatlerRec>(m.BatlerB).IndexName.view();
    return out;
}

} // namespace movrek
