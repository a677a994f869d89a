// Saves pictures of the searches and the result grids on the sample database
// for the documentation. Run under an X display:
//   xvfb-run -a search_screenshot docs/screenshots
#include "app/forms.h"
#include "app/mainwindow.h"
#include "kit/fonts.h"
#include "detail/batlerd.h"
#include "detail/matchd.h"
#include "detail/taikaid.h"
#include "search/batler.h"
#include "search/batlerg.h"
#include "search/taikai.h"
#include "search/taikaig.h"
#include "search/zenkeng.h"
#include "testutil.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QListWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <map>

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
    // Without a window manager a window may never become active; the picture
    // is taken all the same.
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
    forms.adopt(forms.fmZenkenG, new TfmZenkenG(forms));
    forms.adopt(forms.fmBatler, new TfmBatler(forms))->FormCreate();
    forms.adopt(forms.fmBatlerD, new TfmBatlerD(forms));
    forms.adopt(forms.fmBatlerG, new TfmBatlerG(forms));
    forms.adopt(forms.fmTaikai, new TfmTaikai(forms))->FormCreate();
    forms.adopt(forms.fmTaikaiD, new TfmTaikaiD(forms));
    forms.adopt(forms.fmTaikaiG, new TfmTaikaiG(forms));
    forms.adopt(forms.fmMatchD, new TfmMatchD(forms));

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
    ok = save(forms.fmZenkenG, out + u"/zenkeng.png"_s) && ok;
    // Filtered: the matches of the two 山口 (やまぐち, ヤマグチ) that were decided.
    forms.fmZenkenG->edBatler->setText(u"やまぐち"_s);
    forms.fmZenkenG->cbResult->setCurrentIndex(1);
    ok = save(forms.fmZenkenG, out + u"/zenkeng-filter.png"_s) && ok;
    forms.fmZenkenG->hide();

    ok = save(forms.fmBatler, out + u"/batler.png"_s) && ok;
    // The same two found by their names however typed.
    forms.fmBatler->edFind->setText(u"ﾔﾏｸﾞﾁ"_s);
    ok = save(forms.fmBatler, out + u"/batler-find.png"_s) && ok;
    forms.fmBatler->hide();

    TSensekiRec s;
    forms.fmBatlerG->DataSet(busiest, s);
    ok = save(forms.fmBatlerG, out + u"/batlerg.png"_s) && ok;
    forms.fmBatlerG->hide();

    ok = save(forms.fmTaikai, out + u"/taikai.png"_s) && ok;
    forms.fmTaikai->hide();

    forms.fmTaikaiG->DataSet(drawEvent);
    ok = save(forms.fmTaikaiG, out + u"/taikaig.png"_s) && ok;
    return ok ? 0 : 1;
}
