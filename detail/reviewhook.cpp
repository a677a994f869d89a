#include "detail/reviewhook.h"

#include "app/forms.h"
#include "review/logv.h"

#include <QString>

namespace movrek::ui {

// Until the review log window is created (fmLogV stays empty) the button has
// nothing to open.
void openReviewLog(Forms &forms, int number, QChar kind)
{
    if (!forms.fmLogV)
        return;
    forms.fmLogV->DataSet(number, QString(kind));
}

} // namespace movrek::ui
