// Saves pictures of the analysis windows and of 格付け on the sample
// database for the documentation. Run under an X display:
//   xvfb-run -a analysis_screenshot docs/screenshots
#include "core/views/analysis.h"
#include "tests/support/screenshot.h"
#include "ui/analysis/analysis.h"
#include "ui/analysis/headtohead.h"
#include "ui/analysis/ratingchart.h"
#include "ui/analysis/records.h"
#include "ui/ratings/ratingswindow.h"

#include <QApplication>
#include <QTabWidget>

#include <cstdio>

using namespace movrek;
using namespace movrek::ui;
using namespace Qt::StringLiterals;
using movrek::test::savePicture;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString out = test::setUpPictures(argc, argv);

    test::SampleWindows windows;
    Forms &forms = windows.forms;
    forms.adopt(forms.fmAnalysis, new TfmAnalysis(forms));
    forms.adopt(forms.fmHeadToHead, new TfmHeadToHead(forms));
    forms.adopt(forms.fmRecords, new TfmRecords(forms));
    forms.adopt(forms.fmRatings, new TfmRatings(forms));

    // The fighter with the most matches (the first of the records' top row),
    // and the pair that met most often.
    const Records records = Records::compute(GridSource::of(forms.store()));
    const RecordRow busiest = records.table(RecordTable::Matches, 1, 1).front();
    const RecordRow pair = records.table(RecordTable::Meetings, 1, 1).front();
    std::printf("fighter %u with %lld matches; %u and %u met %lld times\n", busiest.fighter,
                static_cast<long long>(busiest.value), pair.fighter, pair.other, static_cast<long long>(pair.value));

    TfmAnalysis *a = forms.fmAnalysis;
    a->DataSet(static_cast<int>(busiest.fighter));
    // The rating curve once the ratings are ready.
    bool ok = QTest::qWaitFor([a] { return a->chRating->curve() != nullptr; }, 10000);
    const char *pages[] = {"analysis-summary", "analysis-years", "analysis-techniques", "analysis-opponents",
                           "analysis-ratings"};
    for (int i = 0; i < a->pcAnalysis->count(); ++i) {
        a->pcAnalysis->setCurrentIndex(i);
        ok = savePicture(a, out + u'/' + QLatin1StringView(pages[i]) + u".png"_s) && ok;
    }
    a->hide();

    forms.openHeadToHead(static_cast<int>(pair.fighter), static_cast<int>(pair.other));
    ok = savePicture(forms.fmHeadToHead, out + u"/headtohead.png"_s) && ok;
    forms.fmHeadToHead->hide();

    forms.openRecords();
    ok = savePicture(forms.fmRecords, out + u"/records.png"_s) && ok;
    forms.fmRecords->pcRecords->setCurrentIndex(static_cast<int>(RecordTable::Meetings));
    ok = savePicture(forms.fmRecords, out + u"/records-meetings.png"_s) && ok;
    forms.fmRecords->hide();

    forms.openRatings();
    ok = QTest::qWaitFor([&] { return !forms.fmRatings->computing(); }, 10000) && ok;
    ok = savePicture(forms.fmRatings, out + u"/ratings.png"_s) && ok;
    return ok ? 0 : 1;
}
