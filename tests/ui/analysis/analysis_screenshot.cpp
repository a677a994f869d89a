// Saves pictures of the analysis windows on the sample database for the
// documentation. Run under an X display:
//   xvfb-run -a analysis_screenshot docs/screenshots
#include "analysis/analysis.h"
#include "analysis/headtohead.h"
#include "analysis/records.h"
#include "app/forms.h"
#include "app/mainwindow.h"
#include "detail/batlerd.h"
#include "detail/matchd.h"
#include "detail/taikaid.h"
#include "kit/fonts.h"
#include "search/batlerg.h"
#include "search/taikaig.h"
#include "testutil.h"
#include "views/analysis.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace movrek;
using namespace movrek::ui;
using namespace Qt::StringLiterals;

namespace {

bool save(QWidget *w, const QString &path)
{
    w->show();
    w->raise();
    w->activateWindow();
    if (!QTest::qWaitForWindowExposed(w))
        return false;
    if (!QTest::qWaitForWindowActive(w))
        std::printf("%s did not become active\n", qPrintable(w->objectName()));
    QTest::qWait(200);
    const bool ok = w->grab().save(path);
    std::printf("%s %s\n", qPrintable(path), ok ? "saved" : "NOT saved");
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installFontSubstitutions();
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();

    QTemporaryDir dir;
    test::copySample(dir.path());
    Forms forms({dir.path(), dir.filePath(u"movrek.INI"_s), {}});
    forms.adopt(forms.fmMain, new TfmMain(forms))->FormCreate();
    forms.adopt(forms.fmBatlerD, new TfmBatlerD(forms));
    forms.adopt(forms.fmBatlerG, new TfmBatlerG(forms));
    forms.adopt(forms.fmTaikaiD, new TfmTaikaiD(forms));
    forms.adopt(forms.fmTaikaiG, new TfmTaikaiG(forms));
    forms.adopt(forms.fmMatchD, new TfmMatchD(forms));
    forms.adopt(forms.fmAnalysis, new TfmAnalysis(forms));
    forms.adopt(forms.fmHeadToHead, new TfmHeadToHead(forms));
    forms.adopt(forms.fmRecords, new TfmRecords(forms));

    // The fighter with the most matches (the first of the records' top row),
    // and the pair that met most often.
    const Records records = Records::compute(GridSource::of(forms.store()));
    const RecordRow busiest = records.table(RecordTable::Matches, 1, 1).front();
    const RecordRow pair = records.table(RecordTable::Meetings, 1, 1).front();
    std::printf("fighter %u with %lld matches; %u and %u met %lld times\n", busiest.fighter,
                static_cast<long long>(busiest.value), pair.fighter, pair.other, static_cast<long long>(pair.value));

    bool ok = true;
    TfmAnalysis *a = forms.fmAnalysis;
    a->DataSet(static_cast<int>(busiest.fighter));
    const char *pages[] = {"analysis-summary", "analysis-years", "analysis-techniques", "analysis-opponents"};
    for (int i = 0; i < a->pcAnalysis->count(); ++i) {
        a->pcAnalysis->setCurrentIndex(i);
        ok = save(a, out + u'/' + QLatin1StringView(pages[i]) + u".png"_s) && ok;
    }
    a->hide();

    forms.openHeadToHead(static_cast<int>(pair.fighter), static_cast<int>(pair.other));
    ok = save(forms.fmHeadToHead, out + u"/headtohead.png"_s) && ok;
    forms.fmHeadToHead->hide();

    forms.openRecords();
    ok = save(forms.fmRecords, out + u"/records.png"_s) && ok;
    forms.fmRecords->pcRecords->setCurrentIndex(static_cast<int>(RecordTable::Meetings));
    ok = save(forms.fmRecords, out + u"/records-meetings.png"_s) && ok;
    return ok ? 0 : 1;
}
