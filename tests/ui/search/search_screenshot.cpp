// Saves pictures of the searches and the result grids on the sample database
// for the documentation. Run under an X display:
//   xvfb-run -a search_screenshot docs/screenshots
#include "tests/support/screenshot.h"
#include "ui/search/batler.h"
#include "ui/search/taikai.h"
#include "ui/search/zenkeng.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

#include <cstdio>
#include <map>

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
    forms.adopt(forms.fmZenkenG, new TfmZenkenG(forms));
    forms.adopt(forms.fmBatler, new TfmBatler(forms))->FormCreate();
    forms.adopt(forms.fmTaikai, new TfmTaikai(forms))->FormCreate();

    // The fighter with the most matches, and the first event with a draw.
    const RecordImage mk = forms.store().MK().snapshot();
    std::map<int, int> matches;
    int drawEvent = -1;
    for (std::int64_t m = 0; m < mk.count(); ++m) {
        const auto r = mk.at<TMatchRec>(m);
        ++matches[r.BatlerA];
        ++matches[r.BatlerB];
        if (r.Draw && drawEvent < 0)
            drawEvent = r.TaikaiNo;
    }
    int busiest = 0;
    for (const auto &[n, count] : matches)
        if (count > matches[busiest])
            busiest = n;
    std::printf("fighter %d with %d matches, event %d with a draw\n", busiest, matches[busiest], drawEvent);

    bool ok = true;
    forms.fmZenkenG->DataSet();
    ok = savePicture(forms.fmZenkenG, out + u"/zenkeng.png"_s) && ok;
    // The event and both names fitted to their texts, as double-clicks on the
    // header's edges fit them, in a wider window; then the designed widths again.
    {
        const QSize designed = forms.fmZenkenG->size();
        QHeaderView *top = forms.fmZenkenG->sg01->horizontalHeader();
        for (const int c : {0, 2, 4})
            emit top->sectionHandleDoubleClicked(c);
        forms.fmZenkenG->resize(640, designed.height());
        ok = savePicture(forms.fmZenkenG, out + u"/zenkeng-widths.png"_s) && ok;
        forms.fmZenkenG->sg01->findChild<QAction *>(u"resetColumnWidths"_s)->trigger();
        forms.fmZenkenG->resize(designed);
    }
    // Filtered: the matches of the two 山口 (やまぐち, ヤマグチ) that were decided.
    forms.fmZenkenG->edBatler->setText(u"やまぐち"_s);
    forms.fmZenkenG->cbResult->setCurrentIndex(1);
    ok = savePicture(forms.fmZenkenG, out + u"/zenkeng-filter.png"_s) && ok;
    forms.fmZenkenG->hide();

    ok = savePicture(forms.fmBatler, out + u"/batler.png"_s) && ok;
    // The same two found by their names however typed.
    forms.fmBatler->edFind->setText(u"ﾔﾏｸﾞﾁ"_s);
    ok = savePicture(forms.fmBatler, out + u"/batler-find.png"_s) && ok;
    forms.fmBatler->hide();

    TSensekiRec s;
    forms.fmBatlerG->DataSet(busiest, s);
    ok = savePicture(forms.fmBatlerG, out + u"/batlerg.png"_s) && ok;
    forms.fmBatlerG->hide();

    ok = savePicture(forms.fmTaikai, out + u"/taikai.png"_s) && ok;
    forms.fmTaikai->hide();

    forms.fmTaikaiG->DataSet(drawEvent);
    ok = savePicture(forms.fmTaikaiG, out + u"/taikaig.png"_s) && ok;
    return ok ? 0 : 1;
}
