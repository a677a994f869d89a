// Columns people widen: a drag on a header edge and a double-click on it (a
// fit to the widest text), in every window with a string grid; the widths
// kept in the settings file across a restart, with the column switches, at
// another font size, and from bad keys; the fit of a million-row grid.

#include "core/settings/columnwidths.h"
#include "tests/support/analysisdb.h"
#include "tests/support/registry.h"
#include "tests/support/searchdb.h"
#include "ui/kit/fittext.h"
#include "ui/kit/fonts.h"
#include "ui/kit/gridmodel.h"
#include "ui/kit/messages.h"
#include "ui/kit/stringgrid.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace movrek;
using namespace movrek::test;
using namespace movrek::ui;
using namespace Qt::StringLiterals;

namespace {

// The windows over the analysis database, or over a database of the caller's.
struct App {
    QTemporaryDir dir;
    std::unique_ptr<SearchDb> db;
    std::unique_ptr<Forms> forms;

    App() { writeAnalysisDb(dir.path()); }
    explicit App(std::unique_ptr<SearchDb> own) : db(std::move(own)) { db->write(); }

    QString folder() const { return db ? db->path() : dir.path(); }
    QString ini() const { return folder() + u"/movrek.INI"_s; }
    void start()
    {
        using W = test::Window;
        forms =
            startWindows({folder(), ini(), {}}, {W::ZenkenG, W::BatlerD, W::BatlerG, W::TaikaiD, W::TaikaiG, W::MatchD,
                                                 W::Env, W::Analysis, W::HeadToHead, W::Records, W::Ratings});
    }
    // Ends the run: every window writes its place and its widths.
    void stop() { forms.reset(); }
    void restart()
    {
        stop();
        start();
    }
    void setSettings(const std::function<void(IniFile &)> &edit)
    {
        IniFile f(ini());
        edit(f);
        forms->fmMain->IniLoad();
    }
    QString value(QStringView section, const QString &key) const
    {
        return IniFile(ini()).readString(section, key, u"(none)");
    }

    // Fills the window and shows the grid: its tab made the current one.
    QTableView *open(const QString &window, const QString &grid)
    {
        QWidget *w = nullptr;
        if (window == u"fmZenkenG") {
            forms->fmZenkenG->DataSet();
            w = forms->fmZenkenG;
        } else if (window == u"fmBatlerG") {
            TSensekiRec s;
            forms->fmBatlerG->DataSet(0, s);
            w = forms->fmBatlerG;
        } else if (window == u"fmTaikaiG") {
            forms->fmTaikaiG->DataSet(0);
            w = forms->fmTaikaiG;
        } else if (window == u"fmHeadToHead") {
            forms->fmHeadToHead->DataSet(0, 1);
            w = forms->fmHeadToHead;
        } else if (window == u"fmAnalysis") {
            forms->fmAnalysis->DataSet(0);
            w = forms->fmAnalysis;
        } else if (window == u"fmRatings") {
            forms->fmRatings->DataSet();
            w = forms->fmRatings;
        } else {
            forms->fmRecords->DataSet();
            w = forms->fmRecords;
        }
        auto *g = w->findChild<QTableView *>(grid);
        // A page of a tab widget stands in the tab widget's stack.
        for (QWidget *page = g; page && page != w; page = page->parentWidget())
            if (QWidget *stack = page->parentWidget())
                if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
                    tabs->setCurrentWidget(page);
        if (!QTest::qWaitForWindowExposed(w))
            return nullptr;
        return g;
    }
    // Makes w the active window, after another of the program's windows.
    bool activate(QWidget *w)
    {
        forms->fmMain->show();
        forms->fmMain->activateWindow();
        if (!QTest::qWaitForWindowActive(forms->fmMain))
            return false;
        w->show();
        w->activateWindow();
        return QTest::qWaitForWindowActive(w);
    }
};

int rowHeight(const QTableView *grid)
{
    return grid->verticalHeader()->defaultSectionSize();
}

QList<int> widths(const QTableView *grid)
{
    QList<int> out;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        out << (grid->isColumnHidden(c) ? 0 : grid->columnWidth(c));
    return out;
}

// The point on the header over the right edge of a column.
QPoint edgeOf(const QTableView *grid, int column)
{
    const QHeaderView *top = grid->horizontalHeader();
    return {top->sectionViewportPosition(column) + top->sectionSize(column) - 1, top->height() / 2};
}

// The mouse drags a column's right edge dx pixels.
void dragEdge(QTableView *grid, int column, int dx)
{
    QWidget *v = grid->horizontalHeader()->viewport();
    const QPoint at = edgeOf(grid, column);
    QTest::mousePress(v, Qt::LeftButton, {}, at);
    QTest::mouseMove(v, at + QPoint(dx / 2, 0));
    QTest::mouseMove(v, at + QPoint(dx, 0));
    QTest::mouseRelease(v, Qt::LeftButton, {}, at + QPoint(dx, 0));
}

// A double-click on a column's right edge, as the window system delivers it.
void doubleClickEdge(QTableView *grid, int column)
{
    QWidget *v = grid->horizontalHeader()->viewport();
    const QPoint at = edgeOf(grid, column);
    QTest::mousePress(v, Qt::LeftButton, {}, at);
    QTest::mouseRelease(v, Qt::LeftButton, {}, at);
    QTest::mouseDClick(v, Qt::LeftButton, {}, at);
    QTest::mouseRelease(v, Qt::LeftButton, {}, at);
}

// The widths a column fit gives a column: its widest text in the grid's font,
// 2 pixels on either side and the grid line, or the header's own need.
int fitted(const QTableView *grid, int column, const QStringList &texts)
{
    int w = 0;
    for (const QString &t : texts)
        w = std::max(w, textWidth(QFontMetrics(grid->font()), t) + 2 * 2 + 1);
    return std::max(w, grid->horizontalHeader()->sectionSizeHint(column));
}

QString tip(const QTableView *grid, int row, int column)
{
    return grid->model()->index(row, column).data(Qt::ToolTipRole).toString();
}

void setListFont(App &app, int points)
{
    app.setSettings([&](IniFile &ini) {
        ini.writeString(keys::ListFont, keys::Name, u"IPAPGothic");
        ini.writeInteger(keys::ListFont, keys::Size, points);
    });
}

} // namespace

class TestGridColumns : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutions(); }
    void init() { msg::setTestMode(true); }
    void cleanup() { QCOMPARE(msg::takeRecords().size(), 0); }
    void keptAcrossARestart_data();
    void keptAcrossARestart();
    void doubleClickFitsTheWidestText();
    void fitOfAMillionRows();
    void badKeys_data();
    void badKeys();
    void hiddenColumnKeepsItsWidth();
    void newFontSizeScalesTheWidths();
    void menuGivesTheDesignedWidthsBack();
};

void TestGridColumns::keptAcrossARestart_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("key"); // the grid's name in the keys
    QTest::newRow("全試合検索") << u"fmZenkenG"_s << u"sg01"_s << 2 << QString();
    QTest::newRow("選手別戦績") << u"fmBatlerG"_s << u"sg01"_s << 0 << QString();
    QTest::newRow("大会結果一覧") << u"fmTaikaiG"_s << u"sg01"_s << 1 << QString();
    QTest::newRow("対戦成績") << u"fmHeadToHead"_s << u"sg01"_s << 3 << QString();
    QTest::newRow("選手分析, opponents") << u"fmAnalysis"_s << u"sgOpponent"_s << 0 << u"sgOpponent"_s;
    QTest::newRow("選手分析, summary") << u"fmAnalysis"_s << u"sgSummary"_s << 1 << u"sgSummary"_s;
    QTest::newRow("歴代記録, wins") << u"fmRecords"_s << u"sgRecords1"_s << 1 << u"sgRecords1"_s;
    QTest::newRow("格付け") << u"fmRatings"_s << u"sg01"_s << 2 << QString();
}

void TestGridColumns::keptAcrossARestart()
{
    QFETCH(QString, window);
    QFETCH(QString, grid);
    QFETCH(int, column);
    QFETCH(QString, key);
    App app;
    app.start();
    QTableView *g = app.open(window, grid);
    QVERIFY(g);
    const QList<int> designed = widths(g);
    const int h = rowHeight(g);
    dragEdge(g, column, 40);
    QList<int> widened = designed;
    widened[column] += 40;
    QCOMPARE(widths(g), widened);
    app.stop();

    // The window's section holds the column's width and the row height it was set at.
    QStringList entries(designed.size(), QString());
    entries[column] = QString::number(widened[column]);
    QCOMPARE(app.value(window, columnWidthsKey(key)), entries.join(u','));
    QCOMPARE(app.value(window, columnRowHeightKey(key)), QString::number(h));

    // A run that does not open the window keeps them.
    app.start();
    app.stop();
    QCOMPARE(app.value(window, columnWidthsKey(key)), entries.join(u','));

    app.start();
    g = app.open(window, grid);
    QVERIFY(g);
    QCOMPARE(widths(g), widened);
    // The other grids of the window keep their designed widths and write nothing.
    for (const QTableView *other : g->window()->findChildren<QTableView *>())
        if (other != g)
            QCOMPARE(
                app.value(window, columnWidthsKey(other->objectName() == u"sg01" ? QString() : other->objectName())),
                u"(none)"_s);
}

void TestGridColumns::doubleClickFitsTheWidestText()
{
    auto db = std::make_unique<SearchDb>();
    db->tarsa(u"フリー");
    db->fighter(u"アレクサンドル・ヴォルコフ", u"ヴォルコフスキー"); // shown by its 8 katakana
    db->fighter(u"山田", u"やまだ");
    db->fighter(u"ミハイル・イワノフ", u"イワノフ");
    db->event(2021, 1, 16, u"新春");
    db->match({.taikai = 0, .a = 1, .b = 0});
    db->match({.taikai = 0, .a = 2, .b = 1});
    db->match({.taikai = 0, .a = 0, .b = 2});
    App app(std::move(db));
    app.start();
    setListFont(app, 12);
    QTableView *g = app.open(u"fmZenkenG"_s, u"sg01"_s);
    QVERIFY(g);
    QCOMPARE(g->font().family(), u"IPAPGothic"_s);
    QCOMPARE(tip(g, 2, 2), u"ヴォルコフスキー"_s);
    const QList<int> before = widths(g);

    // 選手A holds 山田, イワノフ and ヴォルコフスキー: the fit takes the widest, in the grid's font.
    doubleClickEdge(g, 2);
    const int fit = fitted(g, 2, {u"山田"_s, u"イワノフ"_s, u"ヴォルコフスキー"_s});
    QVERIFY(fit > before[2]);
    QList<int> after = before;
    after[2] = fit;
    QCOMPARE(widths(g), after);
    QCOMPARE(tip(g, 2, 2), QString());
    // A mark column fits its mark, narrower than designed.
    doubleClickEdge(g, 1);
    after[1] = fitted(g, 1, {u"○"_s});
    QCOMPARE(widths(g), after);
    QVERIFY(after[1] < before[1]);
    app.stop();
    QCOMPARE(app.value(u"fmZenkenG", columnWidthsKey({})), u",%1,%2,,,,"_s.arg(after[1]).arg(after[2]));
}

void TestGridColumns::fitOfAMillionRows()
{
    // A million rows, a long text far from the top and a longer one at the top.
    constexpr int kRows = 1'000'000;
    constexpr int kShown = 500'000;
    int asked = 0;
    std::vector<int> askedRows;
    GridModel::Source source{2,
                             0,
                             {u"A"_s, u"B"_s},
                             [] { return kRows; },
                             [&](int row, int column) -> std::string {
                                 ++asked;
                                 askedRows.push_back(row);
                                 if (column == 0 && row == 0)
                                     return "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
                                 if (column == 0 && row == kShown + 3)
                                     return "WWWWWWWWWWWWWWWW";
                                 return "ab";
                             },
                             [](int, int) { return 0u; }};
    QWidget window;
    GridModel model(source);
    QTableView *grid = stringGrid(&window, &model);
    (new QVBoxLayout(&window))->addWidget(grid);
    window.resize(300, 300);
    const QFont font = pixelFont(u"IPAPGothic"_s, 13);
    applyGridMetrics(grid, font, 15, {60, 60});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    grid->scrollTo(model.index(kShown, 0), QAbstractItemView::PositionAtTop);
    QCoreApplication::processEvents();
    asked = 0;
    askedRows.clear();
    emit grid->horizontalHeader()->sectionHandleDoubleClicked(0);
    // The rows on screen and those nearest them, no more than kFitRows.
    QVERIFY(asked > 0 && asked <= kFitRows);
    const auto [lo, hi] = std::minmax_element(askedRows.begin(), askedRows.end());
    QVERIFY(*lo >= kShown - kFitRows && *hi <= kShown + kFitRows);
    QCOMPARE(grid->columnWidth(0), textWidth(QFontMetrics(font), u"WWWWWWWWWWWWWWWW"_s) + 5);
    QCOMPARE(grid->columnWidth(1), 60);
}

void TestGridColumns::badKeys_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("storedRowHeight"); // empty: no key
    QTest::addColumn<int>("shown");               // the width of column 2 (選手A); 0: designed
    QTest::addColumn<QString>("written");         // what the end of the run leaves
    QTest::newRow("letters") << u"abc"_s << u""_s << 0 << u"abc"_s;
    QTest::newRow("fewer columns") << u"90,40"_s << u""_s << 0 << u"90,40"_s;
    QTest::newRow("more columns") << u",,150,,,,,,"_s << u""_s << 0 << u",,150,,,,,,"_s;
    QTest::newRow("a bad entry") << u",,abc,,,,"_s << u""_s << 0 << u",,abc,,,,"_s;
    QTest::newRow("negative") << u",,-5,,,,"_s << u""_s << 0 << u",,-5,,,,"_s;
    QTest::newRow("too narrow") << u",,1,,,,"_s << u""_s << MinColumnWidth << u",,8,,,,"_s;
    QTest::newRow("too wide") << u",,99999,,,,"_s << u""_s << MaxColumnWidth << u",,4000,,,,"_s;
    QTest::newRow("no row height") << u",,150,,,,"_s << u""_s << 150 << u",,150,,,,"_s;
    QTest::newRow("row height of letters") << u",,150,,,,"_s << u"abc"_s << 150 << u",,150,,,,"_s;
    QTest::newRow("row height of 0") << u",,150,,,,"_s << u"0"_s << 150 << u",,150,,,,"_s;
    QTest::newRow("blanks around") << u" , , 150 , , , , "_s << u""_s << 150 << u",,150,,,,"_s;
}

void TestGridColumns::badKeys()
{
    QFETCH(QString, stored);
    QFETCH(QString, storedRowHeight);
    QFETCH(int, shown);
    QFETCH(QString, written);
    App app;
    {
        IniFile ini(app.ini());
        ini.writeString(u"fmZenkenG", u"ColWidths", stored);
        if (!storedRowHeight.isEmpty())
            ini.writeString(u"fmZenkenG", u"ColWidthsRowHeight", storedRowHeight);
    }
    app.start();
    QTableView *g = app.open(u"fmZenkenG"_s, u"sg01"_s);
    QVERIFY(g);
    const int h = rowHeight(g);
    // The designed widths (event, marks, names; no time, no technique).
    QList<int> expected{9 * h, 2 * h, 6 * h, 2 * h, 6 * h, 0, 0};
    if (shown != 0)
        expected[2] = shown;
    QCOMPARE(widths(g), expected);
    // Nothing to say: a bad key gives the designed width, as every key of the file does.
    app.stop();
    QCOMPARE(app.value(u"fmZenkenG", u"ColWidths"_s), written);
}

void TestGridColumns::hiddenColumnKeepsItsWidth()
{
    App app;
    app.start();
    // 決め技 shown, through the settings dialog.
    const auto switchTechnique = [&](bool on) {
        TfmEnv *env = app.forms->fmEnv;
        env->show();
        QVERIFY(QTest::qWaitForWindowExposed(env));
        env->ceZWinCD->setChecked(on);
        QTest::mouseClick(env->BitBtn1, Qt::LeftButton);
        QVERIFY(!env->isVisible());
        app.forms->fmMain->IniLoad();
        QVERIFY(app.activate(app.forms->fmZenkenG));
    };
    switchTechnique(true);
    QTableView *g = app.open(u"fmZenkenG"_s, u"sg01"_s);
    QVERIFY(g);
    // Wide enough for every column's edge to be on screen.
    app.forms->fmZenkenG->resize(1000, 300);
    const int h = rowHeight(g);
    QCOMPARE(g->columnWidth(6), 10 * h);
    dragEdge(g, 6, 50);
    QCOMPARE(g->columnWidth(6), 10 * h + 50);

    // Switched off: hidden; on again: as wide as it was made.
    switchTechnique(false);
    QVERIFY(g->isColumnHidden(6));
    dragEdge(g, 2, 30);
    switchTechnique(true);
    QCOMPARE(widths(g), (QList<int>{9 * h, 2 * h, 6 * h + 30, 2 * h, 6 * h, 0, 10 * h + 50}));

    // Kept across a run that ends with the column hidden.
    switchTechnique(false);
    app.restart();
    g = app.open(u"fmZenkenG"_s, u"sg01"_s);
    QVERIFY(g);
    app.forms->fmZenkenG->resize(1000, 300);
    QVERIFY(g->isColumnHidden(6));
    QCOMPARE(app.value(u"fmZenkenG", u"ColWidths"_s), u",,%1,,,,%2"_s.arg(6 * h + 30).arg(10 * h + 50));
    switchTechnique(true);
    QCOMPARE(g->columnWidth(6), 10 * h + 50);
    // The time column, never widened, comes at its designed width.
    app.forms->fmEnv->show();
    app.forms->fmEnv->ceZTime->setChecked(true);
    QTest::mouseClick(app.forms->fmEnv->BitBtn1, Qt::LeftButton);
    app.forms->fmMain->IniLoad();
    QVERIFY(app.activate(app.forms->fmZenkenG));
    QCOMPARE(g->columnWidth(5), 4 * h);
}

void TestGridColumns::newFontSizeScalesTheWidths()
{
    App app;
    app.start();
    setListFont(app, 10);
    QTableView *g = app.open(u"fmZenkenG"_s, u"sg01"_s);
    QVERIFY(g);
    const int h10 = rowHeight(g);
    dragEdge(g, 2, 37);
    const int w = 6 * h10 + 37;
    QCOMPARE(g->columnWidth(2), w);

    // 16 points: every column in proportion to the row height.
    setListFont(app, 16);
    QVERIFY(app.activate(app.forms->fmZenkenG));
    const int h16 = rowHeight(g);
    QVERIFY(h16 > h10);
    const int scaled = (w * h16 + h10 / 2) / h10;
    QCOMPARE(widths(g), (QList<int>{9 * h16, 2 * h16, scaled, 2 * h16, 6 * h16, 0, 0}));

    // The file keeps them at the size they were set at; the next run shows the same.
    app.restart();
    QCOMPARE(app.value(u"fmZenkenG", u"ColWidths"_s), u",,%1,,,,"_s.arg(w));
    QCOMPARE(app.value(u"fmZenkenG", u"ColWidthsRowHeight"_s), QString::number(h10));
    g = app.open(u"fmZenkenG"_s, u"sg01"_s);
    QVERIFY(g);
    QCOMPARE(g->columnWidth(2), scaled);
    // Set again at 16 points: all of them are kept at that size.
    dragEdge(g, 0, 20);
    app.stop();
    QCOMPARE(app.value(u"fmZenkenG", u"ColWidths"_s), u"%1,,%2,,,,"_s.arg(9 * h16 + 20).arg(scaled));
    QCOMPARE(app.value(u"fmZenkenG", u"ColWidthsRowHeight"_s), QString::number(h16));
}

void TestGridColumns::menuGivesTheDesignedWidthsBack()
{
    App app;
    app.start();
    QTableView *g = app.open(u"fmTaikaiG"_s, u"sg01"_s);
    QVERIFY(g);
    const QList<int> designed = widths(g);
    dragEdge(g, 1, 40);
    QVERIFY(widths(g) != designed);
    auto *menu = g->findChild<QMenu *>(u"columnMenu"_s);
    QVERIFY(menu);
    // The header's own menu, not the rows' popup.
    const QPoint at = g->horizontalHeader()->viewport()->rect().center();
    emit g->horizontalHeader()->customContextMenuRequested(at);
    QTRY_VERIFY(menu->isVisible());
    QAction *reset = menu->findChild<QAction *>(u"resetColumnWidths"_s);
    QCOMPARE(reset->text(), u"列の幅を元に戻す(&R)"_s);
    QVERIFY(reset->isEnabled());
    menu->hide();
    reset->trigger();
    QCOMPARE(widths(g), designed);
    app.stop();
    QCOMPARE(app.value(u"fmTaikaiG", u"ColWidths"_s), QString());
    app.start();
    g = app.open(u"fmTaikaiG"_s, u"sg01"_s);
    QVERIFY(g);
    QCOMPARE(widths(g), designed);
    menu = g->findChild<QMenu *>(u"columnMenu"_s);
    emit g->horizontalHeader()->customContextMenuRequested(at);
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(!menu->findChild<QAction *>(u"resetColumnWidths"_s)->isEnabled());
    menu->hide();
}

QTEST_MAIN(TestGridColumns)
#include "tst_gridcolumns.moc"
