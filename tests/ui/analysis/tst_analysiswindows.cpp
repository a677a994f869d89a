// The analysis windows on the database of analysisdb.h: the fighter's
// analysis opened from the fighter detail and from the results grid, the
// head-to-head reached from its opponent list and from the match rows of the
// grids, the records from the main window's menu, and the year chart.

#include "tests/support/analysisdb.h"
#include "tests/support/registry.h"
#include "ui/analysis/textgrid.h"
#include "ui/analysis/yearchart.h"
#include "ui/kit/fonts.h"
#include "ui/kit/messages.h"
#include "ui/kit/stringgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace movrek;
using namespace movrek::test;
using namespace movrek::ui;
using namespace Qt::StringLiterals;

namespace {

// A database in a temporary directory and the windows opened on it. The directory is declared
// first and so destroyed last, which keeps it in place while the windows shut down and write their
// settings.
struct App {
    QTemporaryDir dir;
    std::unique_ptr<Forms> forms;
    App() { writeAnalysisDb(dir.path()); }
    // Can be called again on the same directory to act as a restart of the program. The assignment
    // builds the new windows before it destroys the old ones, so reset forms first if the old
    // settings have to be on disk by then.
    void start()
    {
        using W = test::Window;
        forms = startWindows({dir.path(), dir.filePath(u"movrek.INI"_s), {}},
                             {W::ZenkenG, W::BatlerD, W::BatlerG, W::TaikaiD, W::TaikaiG, W::MatchD, W::Analysis,
                              W::HeadToHead, W::Records});
    }
};

// Sends the full sequence of a real double-click to the viewport, whose coordinates visualRect
// uses. The window must be exposed and the cell on the visible tab. If the rectangle is invalid,
// the check leaves only this helper: the test is marked as failed but carries on.
void doubleClickCell(QTableView *grid, int row, int column)
{
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    QVERIFY2(r.isValid(), "the cell is not on screen");
    QWidget *v = grid->viewport();
    QTest::mousePress(v, Qt::LeftButton, {}, r.center());
    QTest::mouseRelease(v, Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(v, Qt::LeftButton, {}, r.center());
    QTest::mouseRelease(v, Qt::LeftButton, {}, r.center());
}

// A cell outside the model has no data and reads as an empty string, so a missing row shows up as
// a failed text comparison.
QString cell(const QTableView *grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

// Looks an action up by its exact text, including the & of the shortcut, and returns nullptr when
// none matches. The menu doesn't have to be open.
QAction *item(const QWidget *w, const QString &text)
{
    for (QAction *a : w->findChild<QMenu *>(u"popup"_s)->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// The centre is taken to stay clear of borders and rounded edges.
QColor colourAt(const QImage &image, const QRect &r)
{
    return image.pixelColor(r.center());
}

} // namespace

class TestAnalysisWindows : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test and every data row, and pairs with cleanup, which fails the test if a
    // message was recorded and not taken.
    void init() { msg::setTestMode(true); }
    void cleanup() { QCOMPARE(msg::takeRecords().size(), 0); }
    void analysisReachesTheHeadToHead_data();
    void analysisReachesTheHeadToHead();
    void headToHeadFromMatchRows_data();
    void headToHeadFromMatchRows();
    void records();
    void yearChart();
};

void TestAnalysisWindows::analysisReachesTheHeadToHead_data()
{
    QTest::addColumn<QString>("from"); // the window whose 分析(&A) is pressed
    QTest::addColumn<bool>("byEnter"); // the head-to-head by Enter rather than a double-click
    QTest::newRow("fighter detail, double-click") << u"fmBatlerD"_s << false;
    QTest::newRow("fighter results grid, double-click") << u"fmBatlerG"_s << false;
    QTest::newRow("fighter results grid, Enter") << u"fmBatlerG"_s << true;
}

void TestAnalysisWindows::analysisReachesTheHeadToHead()
{
    QFETCH(QString, from);
    QFETCH(bool, byEnter);
    App app;
    app.start();
    Forms &f = *app.forms;
    // Serves both starting windows. The test row only decides in which of them the button is
    // pressed.
    f.openFighter(0);
    QWidget *source = from == u"fmBatlerD" ? static_cast<QWidget *>(f.fmBatlerD) : f.fmBatlerG;
    auto *button = source->findChild<QPushButton *>(u"bbAnalysis"_s);
    QVERIFY(button);
    QCOMPARE(button->text(), u"分析(&A)"_s);
    QVERIFY(!button->toolTip().isEmpty());
    QTest::mouseClick(button, Qt::LeftButton);

    TfmAnalysis *a = f.fmAnalysis;
    QVERIFY(a->isVisible());
    QCOMPARE(a->fighter(), 0);
    QCOMPARE(a->windowTitle(), u"選手分析"_s);
    QCOMPARE(a->edNipName->text(), u"山田　太郎"_s);
    // The rate leaves draws out: 7 of 9 decided matches is 77.8%, while 7 of all 11 would be
    // 63.6%.
    QCOMPARE(a->laResult->text(), u"11 戦 7 勝 2 敗 2 分　勝率 77.8%"_s);
    QCOMPARE(a->pcAnalysis->count(), 5);
    QCOMPARE(cell(a->sgSummary, 0, 1), u"3連勝中"_s);
    QCOMPARE(a->chYear->years().size(), std::size_t(4));
    // The grids take the list font of the settings, as the result grids do.
    const QFont list = listFont(f, a);
    QCOMPARE(a->sgOpponent->font().family(), list.family());
    // Row height follows the font at two pixels more, so a 12 pixel list font gives rows of 14.
    QCOMPARE(a->sgOpponent->verticalHeader()->defaultSectionSize(), std::abs(list.pixelSize()) + 2);

    // The grid's parent is its tab page. Until that page is in front, the cells have no place on
    // screen to click.
    a->pcAnalysis->setCurrentWidget(a->sgOpponent->parentWidget());
    QVERIFY(QTest::qWaitForWindowExposed(a));
    QCOMPARE(cell(a->sgOpponent, 1, 0), u"あんとん"_s);
    if (byEnter) {
        a->sgOpponent->setFocus();
        // Enter acts on the current cell, so row 1 is made current first. The double-click path
        // reaches the same row by position.
        a->sgOpponent->setCurrentIndex(a->sgOpponent->model()->index(1, 3));
        QTest::keyClick(a->sgOpponent, Qt::Key_Return);
    } else {
        doubleClickCell(a->sgOpponent, 1, 3);
    }

    TfmHeadToHead *h = f.fmHeadToHead;
    QVERIFY(h->isVisible());
    QCOMPARE(h->grid().first(), 0);
    QCOMPARE(h->grid().second(), 2);
    QCOMPARE(h->edBatlerA->text(), u"山田　太郎"_s);
    QCOMPARE(h->edBatlerB->text(), u"アントン"_s);
    // Two wins, one draw and one loss add up to the four rows checked next.
    QCOMPARE((QStringList{h->laWinsA->text(), h->laDraws->text(), h->laWinsB->text()}),
             (QStringList{u"2 勝"_s, u"1 分"_s, u"1 勝"_s}));
    QCOMPARE(h->sg01->model()->rowCount(), 4);
    QCOMPARE(cell(h->sg01, 1, 1), u"×"_s);

    // From a row to the match detail, as in the other grids: m6 of 2021/03/03.
    QVERIFY(QTest::qWaitForWindowExposed(h));
    doubleClickCell(h->sg01, 1, 2);
    QVERIFY(f.fmMatchD->isVisible());
    QCOMPARE(f.fmMatchD->findChild<QLabel *>(u"laDate"_s)->text(), u"2021/03/03"_s);
    // Seen from the other side.
    QTest::mouseClick(h->bbSwap, Qt::LeftButton);
    // Swapping exchanges the fighters and turns each result round: the win count on the left
    // becomes 1, and the loss in row 1 is now shown as a win.
    QCOMPARE(h->grid().first(), 2);
    QCOMPARE(h->laWinsA->text(), u"1 勝"_s);
    QCOMPARE(cell(h->sg01, 1, 1), u"○"_s);
}

void TestAnalysisWindows::headToHeadFromMatchRows_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("matches");
    // m1: 2 beat 3; seen from fighter 2 in its results; m12 of event 5: 1 beat 2.
    QTest::newRow("all matches: A and B") << u"zenken"_s << 1 << 2 << 3 << 1;
    // Here the pair starts with the fighter whose results are open, whatever side he had in the
    // match. Fighters 2 and 0 have four matches, the same number the analysis test finds from the
    // other side.
    QTest::newRow("fighter results: the fighter and the opponent") << u"batler"_s << 2 << 2 << 0 << 4;
    QTest::newRow("event results: A and B") << u"taikai"_s << 2 << 1 << 2 << 1;
}

void TestAnalysisWindows::headToHeadFromMatchRows()
{
    QFETCH(QString, grid);
    QFETCH(int, row);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, matches);
    App app;
    app.start();
    Forms &f = *app.forms;
    QWidget *w = nullptr;
    QTableView *view = nullptr;
    // Each grid is filled in its own way, but from here on the three cases share the same steps:
    // pick a row, trigger the menu entry, look at the pair.
    if (grid == u"zenken") {
        f.fmZenkenG->DataSet();
        w = f.fmZenkenG;
        view = f.fmZenkenG->sg01;
    } else if (grid == u"batler") {
        f.openFighter(2);
        w = f.fmBatlerG;
        view = f.fmBatlerG->sg01;
    } else {
        f.openEventResults(5);
        w = f.fmTaikaiG;
        view = f.fmTaikaiG->sg01;
    }
    // The menu entry works on the current row, so it has to be set before the trigger.
    view->setCurrentIndex(view->model()->index(row, 0));
    QAction *h2h = item(w, u"対戦成績(&H)"_s);
    QVERIFY(h2h);
    h2h->trigger();
    QVERIFY(f.fmHeadToHead->isVisible());
    QCOMPARE(f.fmHeadToHead->grid().first(), first);
    QCOMPARE(f.fmHeadToHead->grid().second(), second);
    QCOMPARE(f.fmHeadToHead->grid().rows(), matches);
}

void TestAnalysisWindows::records()
{
    App app;
    app.start();
    Forms &f = *app.forms;
    f.fmMain->KR1->trigger();
    TfmRecords *r = f.fmRecords;
    QVERIFY(r->isVisible());
    QCOMPARE(r->windowTitle(), u"歴代記録"_s);
    QCOMPARE(f.fmMain->KR1->text(), u"歴代記録(&R)"_s);
    QCOMPARE(r->pcRecords->count(), 7);
    QCOMPARE(r->pcRecords->tabText(6), u"最多対戦(&7)"_s);
    QCOMPARE(cell(r->grid(RecordTable::Matches), 0, 1), u"山田　太郎"_s);
    QCOMPARE(cell(r->grid(RecordTable::Matches), 0, 2), u"11"_s);
    // Nobody has the ten decided matches of the default: the blank row.
    QCOMPARE(r->edMinDecided->value(), 10);
    // Counts the rows of the table behind the grid. An empty table is still shown with one blank
    // line, so the grid's own row count would not tell.
    QCOMPARE(r->grid(RecordTable::WinRate)->table().rows(), 0);
    r->edMinDecided->setValue(4);
    // Lowering the limit to 4 refills the table at once, without opening the window again.
    QCOMPARE(r->grid(RecordTable::WinRate)->table().rows(), 4);
    QCOMPARE(cell(r->grid(RecordTable::WinRate), 1, 2), u"50.0%"_s);

    // A double-click opens the fighter, on 最多対戦 the head-to-head.
    QVERIFY(QTest::qWaitForWindowExposed(r));
    doubleClickCell(r->grid(RecordTable::Matches), 1, 1);
    QVERIFY(f.fmBatlerG->isVisible());
    QCOMPARE(f.fmBatlerG->grid().fighter(), 2);
    // The first tab lists single fighters, so there is no pair to open. The button becomes
    // available on the tab at index 6, whose rows hold two.
    QVERIFY(!r->bbHeadToHead->isEnabled());
    r->pcRecords->setCurrentIndex(6);
    QVERIFY(r->bbHeadToHead->isEnabled());
    doubleClickCell(r->grid(RecordTable::Meetings), 1, 1);
    QVERIFY(f.fmHeadToHead->isVisible());
    QCOMPARE(f.fmHeadToHead->grid().first(), 0);
    QCOMPARE(f.fmHeadToHead->grid().second(), 2);

    // The least number is kept in the settings file with the window's place.
    app.forms.reset();
    // The fallback of 0 differs from the saved 4 and from the initial 10, so a missing entry can't
    // pass for a saved one.
    QCOMPARE(IniFile(app.dir.filePath(u"movrek.INI"_s)).readInteger(u"fmRecords", u"MinDecided", 0), 4);
    app.start();
    QCOMPARE(app.forms->fmRecords->edMinDecided->value(), 4);
}

void TestAnalysisWindows::yearChart()
{
    // Fighter 0's years: 2019 1-0-0, 2020 2-0-1, 2021 2-2-1, 2022 2-0-0.
    App app;
    app.start();
    TfmAnalysis *a = app.forms->fmAnalysis;
    a->DataSet(0);
    a->pcAnalysis->setCurrentWidget(a->chYear->parentWidget());
    QVERIFY(QTest::qWaitForWindowExposed(a));
    TYearChart *c = a->chYear;
    QVERIFY(c->isVisible() && c->height() > 60);
    // The axis reaches the largest yearly total, 2 + 2 + 1 = 5 matches in 2021.
    QCOMPARE(c->axisTop(), 5);
    // Years are indexed from the oldest, so 2 is 2021, the one year here with all three outcomes.
    const QRect wins = c->segment(2, Outcome::Win);
    const QRect draws = c->segment(2, Outcome::Draw);
    const QRect losses = c->segment(2, Outcome::Loss);
    // Wins at the bottom, then draws, then losses, without gaps, in proportion.
    QCOMPARE(draws.bottom() + 1, wins.top());
    QCOMPARE(losses.bottom() + 1, draws.top());
    QVERIFY(std::abs(wins.height() - 2 * draws.height()) <= 2); // each end rounded
    QVERIFY(std::abs(losses.height() - wins.height()) <= 1);
    // 2020 also has two wins, so equal heights show that all years share one scale.
    QCOMPARE(c->segment(1, Outcome::Win).height(), wins.height());
    // 2019 had no loss, and an outcome without matches gets an empty rectangle, not a thin line.
    QVERIFY(c->segment(0, Outcome::Loss).isEmpty());
    QVERIFY(c->segment(3, Outcome::Win).left() > c->segment(2, Outcome::Win).right());
    // In the gauges' colours.
    const QImage image = c->grab().toImage();
    QCOMPARE(colourAt(image, wins), QColor(0, 0, 255));
    QCOMPARE(colourAt(image, draws), QColor(255, 255, 0));
    QCOMPARE(colourAt(image, losses), QColor(255, 0, 0));
}

QTEST_MAIN(TestAnalysisWindows)
#include "tst_analysiswindows.moc"
