#pragma once
// The way from a detail window's 記 button to the review notes of its record.

#include <QChar>

namespace movrek::ui {

class Forms;

// Shows the review log window on the notes of record number (kind 'M' for a
// match, 'T' for an event).
void openReviewLog(Forms &forms, int number, QChar kind);

} // namespace movrek::ui
