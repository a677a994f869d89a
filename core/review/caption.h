#pragma once
// The caption of the review log for the notes of a record: an event's date
// and short name, a match's two fighters.

#include "core/review/notes.h"
#include "core/store/recordfile.h"

#include <string>

namespace movrek {

// Shift-JIS: for an event "%4.4d/%2.2d/%2.2d %-10.10s" of its date and short
// name (one blank between them); for a match the index names of its two
// fighters, "A VS B". IoError (ReadPastEnd) for a record that is not there.
std::string noteCaption(NoteKind kind, int record, const RecordImage &tk, const RecordImage &mk, const RecordImage &sk);

} // namespace movrek
