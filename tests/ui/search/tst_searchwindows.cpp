/*
 * Drives the search and result windows end to end. Apart from model(), which works on the grid
 * model alone, the tests fill a small database of fighters, events and matches, start the windows
 * on it through App, act on them by mouse, keyboard or direct call, and check rows, visible
 * windows, recorded messages and the settings file. The data must be filled in before App starts,
 * because starting writes the files the windows read. Records count from 0 in the order they are
 * added, and the expected numbers rest on that. Places and scroll positions are read back after
 * App::stop().
 */
#include "tests/support/registry.h"
#include "tests/support/searchdb.h"
#include "ui/app/forms.h"
#include "ui/app/mainwindow.h"
#include "ui/detail/batlerd.h"
#include "ui/detail/matchd.h"
#include "ui/detail/taikaid.h"
#include "ui/kit/fonts.h"
#include "ui/kit/gridmodel.h"
#include "ui/kit/messages.h"
#include "ui/search/batler.h"
#include "ui/search/batlerg.h"
#include "ui/search/gridwindow.h"
#include "ui/search/taikai.h"
#include "ui/search/taikaig.h"
#include "ui/search/zenkeng.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolTip>

using namespace movrek;
using namespace movrek::test;
using namespace movrek::ui;
using namespace Qt::StringLiterals;

namespace {

// Affiliation 3 has no fighters; fighters 5 and 6 and event 2 have no matches.
const QList<std::tuple<QString, QString, int>> kFighters = {
    {u"山田　太郎"_s, u"やまだ"_s, 1}, {u"鈴木　一郎"_s, u"すずき"_s, 2}, {u"ガッツ石松"_s, u"がっつ"_s, 1},
    {u"MIKE"_s, u"まいく"_s, 2},       {u"青木"_s, u"あおき"_s, 0},       {u"Mike"_s, u"みけ"_s, 0},
    {u"加藤　健"_s, u"カトウ"_s, 0}};

// Adds the records whose order the expected values depend on, so a new record belongs at the end
// of its kind. Matches 0, 1 and 4 are of event 0, and matches 2 and 3 of event 1; match 4 comes
// after event 1's matches on purpose, so that the rows of event 0 are not one run of numbers.
// Match 1, between fighters 2 and 3, is the only draw. The extra events have no matches and only
// lengthen the event list.
void standardDb(SearchDb &db, int extraEvents = 0)
{
    for (const char16_t *t : {u"フリー", u"ダイナマイト道場", u"チーム・ブル", u"空き道場"})
        db.tarsa(t);
    // The third member is the position of an affiliation added just above: fighter 0 has 1 and so
    // belongs to ダイナマイト道場, and the three fighters with 0 belong to フリー.
    for (const auto &[nip, index, tarsa] : kFighters)
        db.fighter(nip, index, tarsa);
    db.event(2021, 1, 16, u"新春21");
    db.event(2021, 2, 13, u"ＦＳ1水戸");
    db.event(2021, 4, 10, u"闘魂1");
    for (int i = 0; i < extraEvents; ++i)
        db.event(2022, 1 + i % 12, 1 + i, u"追加");
    db.match({.taikai = 0, .a = 0, .b = 1});
    db.match({.taikai = 0, .a = 2, .b = 3, .draw = true});
    db.match({.taikai = 1, .a = 1, .b = 0});
    db.match({.taikai = 1, .a = 3, .b = 2});
    db.match({.taikai = 0, .a = 4, .b = 0});
}

// The program's windows on a test database, created in the registry's order.
struct App {
    // Holds the records and the directory the run works in. The settings file lies in the same
    // directory, so each App has its own settings and nothing passes from one to another unless a
    // test copies the file.
    SearchDb db;
    // Null until start() and again after stop(). The window accessors below go through it without
    // a check, so they may be called only between the two.
    std::unique_ptr<Forms> forms;

    QString ini() const { return db.dir.filePath(u"movrek.INI"_s); }
    void start()
    {
        // The files have to be on disk before the windows are created, since these read them while
        // starting. Records added to db after this point reach the program only through
        // reimport().
        db.write();
        using W = test::Window;
        forms = test::startWindows({db.path(), ini(), {}}, {W::ZenkenG, W::Batler, W::BatlerD, W::BatlerG, W::Taikai,
                                                            W::TaikaiD, W::TaikaiG, W::MatchD});
    }
    void startStandard(int extraEvents = 0)
    {
        standardDb(db, extraEvents);
        start();
    }
    // Ends the run: every window writes its place.
    void stop() { forms.reset(); }
    // Opens the settings file as it is on disk. What the windows write at the end of a run is
    // there only once stop() has been called.
    IniFile settings() const { return IniFile(ini()); }
    void setSettings(const std::function<void(IniFile &)> &edit)
    {
        // Changes the file of a running program and then has the main window load it again. It
        // needs the windows, so a setting that must be there while they are being created is
        // written to ini() before start() instead, as topIndex() does.
        IniFile f(ini());
        edit(f);
        forms->fmMain->IniLoad();
    }
    // Replaces a text file and runs the menu's import.
    void reimport(QStringView file, const SearchDb &from)
    {
        // The other database writes its files into its own directory, and only the one named file
        // is carried over, so the rest of the running program's data stays as it was.
        // QFile::copy() does not overwrite, which is why the old file is removed first.
        from.write();
        const QString name = file.toString();
        QFile::remove(db.dir.filePath(name));
        QVERIFY(QFile::copy(from.dir.filePath(name), db.dir.filePath(name)));
        importAll(forms->fmMain->store(), ImportMode::Menu);
    }

    TfmMain *main() const { return forms->fmMain; }
    TfmZenkenG *zenken() const { return forms->fmZenkenG; }
    TfmBatler *batler() const { return forms->fmBatler; }
    TfmBatlerG *batlerG() const { return forms->fmBatlerG; }
    TfmBatlerD *batlerD() const { return forms->fmBatlerD; }
    TfmTaikai *taikai() const { return forms->fmTaikai; }
    TfmTaikaiG *taikaiG() const { return forms->fmTaikaiG; }
    TfmTaikaiD *taikaiD() const { return forms->fmTaikaiD; }
    TfmMatchD *matchD() const { return forms->fmMatchD; }

    // The windows a command may open, by name, that are on screen.
    QStringList visible() const
    {
        // The names come in the fixed order of the list below, not in the order the windows were
        // opened. Some tests compare against that order directly, others sort both sides first.
        // The main window and the two search windows are left out, so an empty result means that
        // no result window is open.
        QStringList out;
        for (QWidget *w :
             std::initializer_list<QWidget *>{zenken(), batlerG(), batlerD(), taikaiG(), taikaiD(), matchD()})
            if (w->isVisible())
                out << w->objectName();
        return out;
    }
};

// Makes w the active window, after another of the program's windows.
bool activate(App &app, QWidget *w)
{
    // The main window is activated first so that w gets a real change of activation even if it was
    // active before. The windows take up a changed list font at that moment, and the fighter
    // search disables its button again, so tests of either need this detour.
    app.main()->show();
    app.main()->activateWindow();
    if (!QTest::qWaitForWindowActive(app.main()))
        return false;
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// Gives null for a window without a grid, such as the two searches; controls() uses that to tell
// the kinds apart.
QTableView *gridOf(QWidget *w)
{
    return w->findChild<QTableView *>(u"sg01"_s);
}

// Separators become "-", so that their place among the items is compared as well.
QStringList menuTexts(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions())
        out << (a->isSeparator() ? u"-"_s : a->text());
    return out;
}

// A double-click as the window system delivers it: press, release, then the
// second press as a double-click, and its release.
void doubleClickAt(QWidget *target, QPoint at)
{
    QTest::mousePress(target, Qt::LeftButton, {}, at);
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
    QTest::mouseDClick(target, Qt::LeftButton, {}, at);
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
}

// A hidden column has no visible rectangle, so the check fails for it, and callers skip such
// columns. A failed check here leaves only this helper: the test is marked as failed, and its
// caller goes on with the next statement.
void doubleClickCell(QTableView *grid, int row, int column)
{
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    QVERIFY2(r.isValid(), "the cell is not on screen");
    doubleClickAt(grid->viewport(), r.center());
}

// A line of a list box (the event search's list widget, the fighter search's
// list view).
QRect lineRect(const QAbstractItemView *list, int row)
{
    return list->visualRect(list->model()->index(row, 0));
}

void clickLine(QAbstractItemView *list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, lineRect(list, row).center());
}

void doubleClickLine(QAbstractItemView *list, int row)
{
    doubleClickAt(list->viewport(), lineRect(list, row).center());
}

// Reads the model and not the screen, so lines scrolled out of view are included. The position in
// the result is the row that clickLine() and doubleClickLine() take.
QStringList lines(const QAbstractItemView *list)
{
    QStringList out;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        out << list->model()->index(i, 0).data().toString();
    return out;
}

// Looks at the selection, not at the current line. The two can differ: a list that gets the
// keyboard by Tab may have a current line while nothing is selected, which gives -1 here.
int selectedLine(const QAbstractItemView *list)
{
    const QModelIndexList rows = list->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Gives each recorded message as its kind, a colon and its text, so one comparison covers both.
// The records are taken out in doing so, and a test that expects silence compares with an empty
// list.
QStringList messages()
{
    QStringList out;
    for (const msg::Record &r : msg::takeRecords())
        out << QString::number(r.kind) + u':' + r.text;
    return out;
}

// The message expected when a fill meets a number beyond the end of a file, here that of fighter
// 99 among seven fighters.
QString errorText100()
{
    return QString::number(msg::Record::Error) + u":ﾌｧｲﾙの末尾以降を読み込みました."_s;
}

// The first hidden number of a row in an event's grid is its match number. Comparing these numbers
// shows which matches the grid holds and in what order, without relying on the texts.
std::vector<std::uint32_t> matchNumbers(const TaikaiGrid &g)
{
    std::vector<std::uint32_t> out;
    for (int r = 0; r < g.rows(); ++r)
        out.push_back(g.hidden(r)[0]);
    return out;
}

} // namespace

// The test cases as private slots, which Qt Test runs in the order declared here. A slot ending in
// _data supplies the rows for the slot of the same name, which then runs once for each row. Every
// run builds its own database, so the cases do not depend on one another.
class TestSearchWindows : public QObject {
    Q_OBJECT
private slots:
    // The default locale is set once, before any window exists, because the fighter list is
    // compared with an order sorted by QLocale(), the default one. Another locale could sort kana
    // and kanji differently.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan)); }
    // Runs before every test function and again before every data row, so that messages are
    // recorded for messages() to check.
    void init() { msg::setTestMode(true); }
    void model();
    void controls_data();
    void controls();
    void routes_data();
    void routes();
    void blankRowOpensNothing_data();
    void blankRowOpensNothing();
    void failedFillKeepsTheOldRows();
    void failedFillStopsTheCommand_data();
    void failedFillStopsTheCommand();
    void closingChains_data();
    void closingChains();
    void fighterSearchGoButton();
    void eventSearchGoButton();
    void affiliationAndShow();
    void fighterListSortedAndLookedUp();
    void fighterGoneAfterImport();
    void noFighterSelected();
    void eventSearchWithoutSelection_data();
    void eventSearchWithoutSelection();
    void topIndex();
    void topIndexAtTheEndOfTheList_data();
    void topIndexAtTheEndOfTheList();
    void gridFontAndWidths_data();
    void gridFontAndWidths();
    void searchFonts();
    void comboFollowsTheWidth();
    void positions_data();
    void positions();
    void enterInTheSearches_data();
    void enterInTheSearches();
    void enterInAGrid_data();
    void enterInAGrid();
    void cutCellsHaveTheirTextAsTooltip();
    void fighterSearchFindsAsTyped();
    void filterBarNarrowsTheGrid();
    void filterPassOffTheWindowsThread();
};

// Follows GridModel through three states: not filled, filled, and filled from a database without
// matches. The model refers to the grid variable, so a change of the grid has to go through
// replace(), which puts the reset signals around it. The model tester listens all the while and
// fails the test if the signals and the row counts do not agree.
void TestSearchWindows::model()
{
    SearchDb db;
    standardDb(db);
    const auto store = db.open();
    ZenkenGrid grid;
    GridModel m(GridModel::over(grid));
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);

    // Nothing filled yet: the blank row.
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.columnCount(), 7);
    // With no rows in the grid the model still shows one, with empty texts and no hidden numbers.
    // Code that acts on a row therefore has to ask for the hidden numbers and cannot go by the row
    // count.
    QVERIFY(m.blank());
    for (int c = 0; c < 7; ++c) {
        QCOMPARE(m.index(0, c).data().toString(), QString());
        QVERIFY(!m.index(0, c).data(GridModel::HiddenRole).isValid());
    }
    QVERIFY(!m.hiddenAt<4>(m.index(0, 0)));

    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
    // The fill runs inside the reset, and the spy must see exactly one: views drop their old
    // indexes once and read the five new rows.
    m.replace([&] { grid = ZenkenGrid::fill(GridSource::of(*store)); });
    QCOMPARE(reset.size(), 1);
    QCOMPARE(m.rowCount(), 5);
    QVERIFY(!m.blank());
    QStringList headers;
    for (int c = 0; c < 7; ++c)
        headers << m.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers,
             (QStringList{u"大会"_s, QString(), u"選手A"_s, QString(), u"選手B"_s, u"試合時間"_s, u"決め技"_s}));
    QCOMPARE(m.index(0, 0).data().toString(), u"2021/01/16   新春21    "_s);
    // Row 1 is match 1, of the same event as row 0 above it, so its event cell stays empty. The
    // hidden numbers still name the event.
    QCOMPARE(m.index(1, 0).data().toString(), QString());
    QCOMPARE(m.index(1, 1).data().toString(), u"△"_s);
    QCOMPARE(m.index(2, 2).data().toString(), u"鈴木　一郎"_s);
    // Fighter 2 appears under the index name, while fighter 1 in the row below appears under the
    // full name.
    QCOMPARE(m.index(1, 2).data().toString(), u"がっつ"_s);
    // Row 2 is match 2 of event 1, in which fighter 1 met fighter 0. Its hidden numbers are
    // therefore 1, 2, 1 and 0: event, match, fighter A, fighter B. They are read from column 5
    // here and from column 6 below, because they belong to the row and not to a cell.
    for (int k = 0; k < 4; ++k)
        QCOMPARE(m.index(2, 5).data(GridModel::HiddenRole + k).toUInt(), (std::array<unsigned, 4>{1, 2, 1, 0})[k]);
    // The row has four hidden numbers, at offsets 0 to 3, so the next role has no value.
    QVERIFY(!m.index(2, 5).data(GridModel::HiddenRole + 4).isValid());
    QCOMPARE(m.hiddenAt<4>(m.index(2, 6)), (std::optional<std::array<std::uint32_t, 4>>{{1, 2, 1, 0}}));
    QVERIFY(!m.hiddenAt<4>(QModelIndex()));
    QVERIFY(!(m.flags(m.index(0, 0)) & Qt::ItemIsEditable));

    // An empty result: the blank row again.
    SearchDb empty;
    empty.fighter(u"山田", u"やまだ");
    const auto none = empty.open();
    m.replace([&] { grid = ZenkenGrid::fill(GridSource::of(*none)); });
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.index(0, 2).data().toString(), QString());
    QVERIFY(!m.hiddenAt<4>(m.index(0, 2)));
}

// The captions are listed from left to right, the order into which controls() sorts the buttons it
// finds. A window without a popup menu has an empty list there, which is also what controls()
// makes of a missing menu.
void TestSearchWindows::controls_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("buttons"); // caption|hint, left to right
    QTest::addColumn<QStringList>("popup");
    QTest::addColumn<bool>("helpButton");
    QTest::newRow("all matches") << u"fmZenkenG"_s << u"全試合検索"_s
                                 << QStringList{u"試合内容(&M)|試合の内容を表示します"_s,
                                                u"大会(&T)|大会の内容を表示します"_s,
                                                u"選手A(&A)|選手Aの戦績を表示します"_s,
                                                u"選手B(&B)|選手Bの戦績を表示します"_s}
                                 << QStringList{u"試合内容"_s,     u"大会"_s, u"選手A"_s, u"選手B"_s,
                                                u"対戦成績(&H)"_s, u"-"_s,    u"閉じる"_s}
                                 << false;
    QTest::newRow("fighter results") << u"fmBatlerG"_s << u"選手別戦績"_s
                                     << QStringList{u"試合内容(&M)|試合内容を検索します"_s,
                                                    u"大会(&T)|大会の内容を検索します"_s,
                                                    u"選手B(&B)|対戦相手の戦績を検索します"_s,
                                                    u"分析(&A)|この選手の戦績を分析します"_s}
                                     << QStringList{u"大会(&T)"_s,     u"試合(&M)"_s, u"対戦相手(&B)"_s,
                                                    u"対戦成績(&H)"_s, u"-"_s,        u"閉じる(&C)"_s}
                                     << false;
    QTest::newRow("event results") << u"fmTaikaiG"_s << u"大会結果一覧"_s
                                   << QStringList{u"試合内容(&M)|試合内容を表示します"_s,
                                                  u"選手A(&A)|選手Aの戦績を表示します"_s,
                                                  u"選手B(&B)|選手Bの戦績を表示します"_s}
                                   << QStringList{u"試合"_s,         u"選手A"_s, u"選手B"_s,
                                                  u"対戦成績(&H)"_s, u"-"_s,     u"閉じる"_s}
                                   << true;
    QTest::newRow("fighter search") << u"fmBatler"_s << u"選手名検索"_s
                                    << QStringList{u"実行(&G)|この選手の成績を検索します"_s,
                                                   u"閉じる(&C)|処理を終了してメニューに戻ります（Ctrl+W）"_s}
                                    << QStringList{} << false;
    QTest::newRow("event search") << u"fmTaikai"_s << u"大会名検索"_s
                                  << QStringList{u"実行(&G)|大会の内容を検索します"_s,
                                                 u"閉じる(&C)|処理を終了してメニューに戻ります（Ctrl+W）"_s}
                                  << QStringList{} << false;
}

void TestSearchWindows::controls()
{
    QFETCH(QString, window);
    QFETCH(QString, title);
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, popup);
    QFETCH(bool, helpButton);
    App app;
    app.startStandard();
    QWidget *w = nullptr;
    // The window is found by its object name, the same name that the data rows and visible() use.
    // Only top-level widgets are searched, so a child of that name would not be taken for the
    // window.
    for (QWidget *c : QApplication::topLevelWidgets())
        if (c->objectName() == window)
            w = c;
    QVERIFY(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->windowTitle(), title);
    const Qt::WindowFlags flags = w->windowFlags();
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(bool(flags & Qt::WindowContextHelpButtonHint), helpButton);
    QVERIFY(w->minimumSize() != w->maximumSize()); // it can be resized

    QList<QPushButton *> shown = w->findChildren<QPushButton *>();
    // findChildren() gives the buttons in the order of the object tree, which need not be that on
    // screen. The x positions are mapped to the window first, since a button's own position is
    // relative to its parent panel.
    std::sort(shown.begin(), shown.end(),
              [w](QPushButton *a, QPushButton *b) { return a->mapTo(w, QPoint()).x() < b->mapTo(w, QPoint()).x(); });
    QStringList got;
    for (QPushButton *b : shown) {
        got << b->text() + u'|' + b->toolTip();
        QVERIFY(!b->icon().isNull());
        // The buttons stand in the bottom panel.
        QVERIFY(b->mapTo(w, QPoint(0, b->height())).y() > w->height() - 12);
    }
    QCOMPARE(got, buttons);
    // Made as small as it goes, the window keeps its buttons whole, side by side.
    w->resize(1, 1);
    // A request for one pixel is held at the window's minimum size. The checks below then show
    // that this minimum is large enough: every button lies within the window, is at least as wide
    // as its size hint, and starts no further left than its neighbour ends.
    QVERIFY(w->width() > 1 && w->height() > 1);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QRect r(shown[i]->mapTo(w, QPoint()), shown[i]->size());
        QVERIFY2(w->rect().contains(r), qPrintable(shown[i]->text()));
        QVERIFY2(shown[i]->width() >= shown[i]->sizeHint().width(), qPrintable(shown[i]->text()));
        if (i > 0)
            QVERIFY2(shown[i - 1]->mapTo(w, QPoint(shown[i - 1]->width(), 0)).x() <= r.left(),
                     qPrintable(shown[i]->text()));
    }
    const QMenu *menu = w->findChild<QMenu *>(u"popup"_s);
    QCOMPARE(menu ? menuTexts(menu) : QStringList(), popup);

    if (QTableView *grid = gridOf(w)) {
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectItems);
        QCOMPARE(grid->selectionMode(), QAbstractItemView::SingleSelection);
        QVERIFY(grid->showGrid());
        QVERIFY(!grid->verticalHeader()->isVisible());
        QCOMPARE(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive); // widened by the user
        QVERIFY(qobject_cast<GridModel *>(grid->model()));
    }
    for (QListWidget *list : w->findChildren<QListWidget *>())
        QVERIFY(!list->isSortingEnabled());
}

// Lists, for each way of opening something from a grid, what must open and which window must end
// up in front. A double-click depends on the column, while buttons and popup items work on the
// current row. Each helper below fixes one source and one row, so its rows differ only in the
// action and the result.
void TestSearchWindows::routes_data()
{
    QTest::addColumn<QString>("source"); // zenken, batler:n or taikai:t
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("action"); // dbl:column, a button's name, or popup:item
    QTest::addColumn<QString>("expect"); // match:m, event:t or fighter:n
    QTest::addColumn<QString>("front");

    // All matches, row 2: match 2 of event 1, fighter 1 beat fighter 0.
    const auto z = [](const char *name, const QString &action, const QString &expect, const QString &front) {
        QTest::newRow(name) << u"zenken"_s << 2 << action << expect << front;
    };
    z("zenken dbl event", u"dbl:0"_s, u"event:1"_s, u"fmTaikaiD"_s);
    z("zenken dbl mark A", u"dbl:1"_s, u"match:2"_s, u"fmMatchD"_s);
    z("zenken dbl A", u"dbl:2"_s, u"fighter:1"_s, u"fmBatlerD"_s);
    z("zenken dbl mark B", u"dbl:3"_s, u"match:2"_s, u"fmMatchD"_s);
    z("zenken dbl B", u"dbl:4"_s, u"fighter:0"_s, u"fmBatlerD"_s);
    z("zenken bbMatch", u"bbMatch"_s, u"match:2"_s, u"fmMatchD"_s);
    z("zenken bbTaikai", u"bbTaikai"_s, u"event:1"_s, u"fmTaikaiD"_s);
    z("zenken bbBatlerA", u"bbBatlerA"_s, u"fighter:1"_s, u"fmBatlerD"_s);
    z("zenken bbBatlerB", u"bbBatlerB"_s, u"fighter:0"_s, u"fmBatlerD"_s);
    z("zenken popup 試合内容", u"popup:0"_s, u"match:2"_s, u"fmMatchD"_s);
    z("zenken popup 大会", u"popup:1"_s, u"event:1"_s, u"fmTaikaiD"_s);
    z("zenken popup 選手A", u"popup:2"_s, u"fighter:1"_s, u"fmBatlerD"_s);
    z("zenken popup 選手B", u"popup:3"_s, u"fighter:0"_s, u"fmBatlerD"_s);
    // Row 1 shows no event text: it is the second match of event 0.
    QTest::newRow("zenken dbl empty event cell") << u"zenken"_s << 1 << u"dbl:0"_s << u"event:0"_s << u"fmTaikaiD"_s;

    // Fighter 0's matches, row 1: match 2 of event 1, lost to fighter 1.
    const auto b = [](const char *name, const QString &action, const QString &expect, const QString &front) {
        QTest::newRow(name) << u"batler:0"_s << 1 << action << expect << front;
    };
    // From a fighter's matches the event detail is opened first and the event grid second, so the
    // grid is in front. From the list of all matches it is the other way round, and there
    // fmTaikaiD is expected in front.
    b("batler dbl event", u"dbl:0"_s, u"event:1"_s, u"fmTaikaiG"_s);
    b("batler dbl mark", u"dbl:1"_s, u"match:2"_s, u"fmMatchD"_s);
    b("batler dbl opponent", u"dbl:2"_s, u"fighter:1"_s, u"fmBatlerD"_s);
    b("batler bbMatch", u"bbMatch"_s, u"match:2"_s, u"fmMatchD"_s);
    b("batler bbTaikai", u"bbTaikai"_s, u"event:1"_s, u"fmTaikaiG"_s);
    b("batler bbBatlerB", u"bbBatlerB"_s, u"fighter:1"_s, u"fmBatlerD"_s);
    b("batler popup 大会", u"popup:0"_s, u"event:1"_s, u"fmTaikaiG"_s);
    b("batler popup 試合", u"popup:1"_s, u"match:2"_s, u"fmMatchD"_s);
    b("batler popup 対戦相手", u"popup:2"_s, u"fighter:1"_s, u"fmBatlerD"_s);

    // Event 0's matches, row 1: match 1, fighters 2 and 3 drew.
    const auto t = [](const char *name, const QString &action, const QString &expect, const QString &front) {
        QTest::newRow(name) << u"taikai:0"_s << 1 << action << expect << front;
    };
    // This grid has no event column, so everything stands one column further left than in the list
    // of all matches: fighter A is in column 1 here and in column 2 there.
    t("taikai dbl mark A", u"dbl:0"_s, u"match:1"_s, u"fmMatchD"_s);
    t("taikai dbl A", u"dbl:1"_s, u"fighter:2"_s, u"fmBatlerD"_s);
    t("taikai dbl mark B", u"dbl:2"_s, u"match:1"_s, u"fmMatchD"_s);
    t("taikai dbl B", u"dbl:3"_s, u"fighter:3"_s, u"fmBatlerD"_s);
    t("taikai bbMatch", u"bbMatch"_s, u"match:1"_s, u"fmMatchD"_s);
    t("taikai bbBatlerA", u"bbBatlerA"_s, u"fighter:2"_s, u"fmBatlerD"_s);
    t("taikai bbBatlerB", u"bbBatlerB"_s, u"fighter:3"_s, u"fmBatlerD"_s);
    t("taikai popup 試合", u"popup:0"_s, u"match:1"_s, u"fmMatchD"_s);
    t("taikai popup 選手A", u"popup:1"_s, u"fighter:2"_s, u"fmBatlerD"_s);
    t("taikai popup 選手B", u"popup:2"_s, u"fighter:3"_s, u"fmBatlerD"_s);
}

// Opens the source window with DataSet(), carries out the action, and then checks three things:
// the record opened, the exact set of visible windows, and the one that is active.
void TestSearchWindows::routes()
{
    QFETCH(QString, source);
    QFETCH(int, row);
    QFETCH(QString, action);
    QFETCH(QString, expect);
    QFETCH(QString, front);
    App app;
    app.startStandard();

    QWidget *w = nullptr;
    const QStringList src = source.split(u':');
    TSensekiRec s;
    // DataSet() both fills a window and shows it, so there is no show() here. For a fighter it
    // also fills in the record s, which this test does not look at.
    if (src[0] == u"zenken") {
        app.zenken()->DataSet();
        w = app.zenken();
    } else if (src[0] == u"batler") {
        app.batlerG()->DataSet(src[1].toInt(), s);
        w = app.batlerG();
    } else {
        app.taikaiG()->DataSet(src[1].toInt());
        w = app.taikaiG();
    }
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTableView *grid = gridOf(w);
    const QStringList act = action.split(u':');
    if (act[0] == u"dbl") {
        doubleClickCell(grid, row, act[1].toInt());
    } else {
        // Buttons and popup items act on the current row, so it has to be set first. The popup's
        // action is triggered directly, without opening the menu, whose own event loop would hold
        // up the test.
        grid->setCurrentIndex(grid->model()->index(row, 0));
        if (act[0] == u"popup")
            w->findChild<QMenu *>(u"popup"_s)->actions()[act[1].toInt()]->trigger();
        else
            QTest::mouseClick(w->findChild<QPushButton *>(act[0]), Qt::LeftButton);
    }
    QCOMPARE(messages(), QStringList());

    const QStringList e = expect.split(u':');
    const int n = e[1].toInt();
    // The source window stays open and counts as visible. When it is itself one of the windows
    // opened, it is listed twice, as fmBatlerG is on the way from a fighter to the opponent;
    // removeDuplicates() below takes the second one out.
    QStringList visible{w->objectName()};
    if (e[0] == u"match") {
        QCOMPARE(app.matchD()->matchNumber(), n);
        visible << u"fmMatchD"_s;
    } else if (e[0] == u"event") {
        QCOMPARE(app.taikaiD()->eventNumber(), n);
        // A second grid is filled from the same store for the expected event and compared by match
        // numbers, so the test does not have to list the matches of each event.
        const TaikaiGrid ref = TaikaiGrid::fill(GridSource::of(app.main()->store()), n);
        QCOMPARE(matchNumbers(app.taikaiG()->grid()), matchNumbers(ref));
        visible << u"fmTaikaiG"_s << u"fmTaikaiD"_s;
    } else {
        QCOMPARE(app.batlerG()->grid().fighter(), n);
        QCOMPARE(app.batlerD()->edNipName->text(), std::get<0>(kFighters[n]));
        visible << u"fmBatlerG"_s << u"fmBatlerD"_s;
    }
    visible.removeDuplicates();
    QStringList got = app.visible();
    got.sort();
    visible.sort();
    QCOMPARE(got, visible);
    // The window called last is in front.
    QWidget *last = nullptr;
    for (QWidget *c : QApplication::topLevelWidgets())
        if (c->objectName() == front)
            last = c;
    // Activation is reported by the window system and arrives through the event loop, so the test
    // waits for it instead of asking once.
    QVERIFY(QTest::qWaitForWindowActive(last));
}

// Three ways to a grid without matches: a database with none at all, fighter 5, who is in no
// match, and event 2, which has none.
void TestSearchWindows::blankRowOpensNothing_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("all matches without matches") << u"zenken"_s;
    QTest::newRow("fighter without matches") << u"batler:5"_s;
    QTest::newRow("event without matches") << u"taikai:2"_s;
}

void TestSearchWindows::blankRowOpensNothing()
{
    QFETCH(QString, source);
    App app;
    if (source == u"zenken") {
        // Only fighters are added, so the list of all matches is empty although the database is
        // not.
        for (const auto &[nip, index, tarsa] : kFighters)
            app.db.fighter(nip, index, tarsa);
        app.start();
    } else {
        app.startStandard();
    }
    QWidget *w = nullptr;
    // Every number starts as 1, so the comparison with an empty record shows that DataSet() clears
    // the counts for a fighter without matches and does not leave the old ones.
    TSensekiRec s{1, 1, 1, 1, 1, 1, 1, 1, 1};
    if (source == u"zenken") {
        app.zenken()->DataSet();
        w = app.zenken();
    } else if (source.startsWith(u"batler")) {
        app.batlerG()->DataSet(5, s);
        QCOMPARE(s, TSensekiRec{});
        w = app.batlerG();
    } else {
        app.taikaiG()->DataSet(2);
        w = app.taikaiG();
    }
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTableView *grid = gridOf(w);
    QCOMPARE(grid->model()->rowCount(), 1);
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        QCOMPARE(grid->model()->index(0, c).data().toString(), QString());
    // The blank row is the current one, so the buttons below find a row but no numbers in it. That
    // is the case tested here, rather than the one without a current row.
    QCOMPARE(grid->currentIndex().row(), 0);
    for (QPushButton *b : w->findChildren<QPushButton *>())
        QTest::mouseClick(b, Qt::LeftButton);
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            doubleClickCell(grid, 0, c);
    const QList<QAction *> items = w->findChild<QMenu *>(u"popup"_s)->actions();
    // The last item would close the window, and the final check expects this window and no other
    // to be visible.
    for (int i = 0; i < items.size() - 1; ++i) // all but 閉じる
        items[i]->trigger();
    QCOMPARE(messages(), QStringList());
    QCOMPARE(app.visible(), QStringList{w->objectName()});
}

// A fill that fails must change nothing: the grid keeps its five rows and the window stays closed.
// The window is closed beforehand so that a DataSet() that showed it too early would be noticed.
void TestSearchWindows::failedFillKeepsTheOldRows()
{
    App app;
    app.startStandard();
    app.zenken()->DataSet();
    app.zenken()->close();
    QTableView *grid = gridOf(app.zenken());
    const QString before = grid->model()->index(4, 2).data().toString();

    // A new MKT.TXT whose second match names fighter 99.
    SearchDb broken;
    broken.match({});
    // The number that leads nowhere is in the second match, so there is a match before it that
    // could already have been read. A grid changed row by row would then show up as a wrong row
    // count below.
    broken.match({.a = 99});
    app.reimport(u"MKT.TXT", broken);
    // guarded() reports the failure as false and records the message, as a command of the window
    // would, so the error does not end the test.
    QVERIFY(!guarded(app.zenken(), [&] { app.zenken()->DataSet(); }));
    QCOMPARE(messages(), QStringList{errorText100()});
    QVERIFY(!app.zenken()->isVisible());
    QCOMPARE(grid->model()->rowCount(), 5);
    QCOMPARE(app.zenken()->grid().rows(), 5);
    QCOMPARE(grid->model()->index(4, 2).data().toString(), before);
}

// The expected windows follow from the order in which each command opens them. Whatever opens
// before the failing fill stays visible, and whatever would come after it must not appear.
void TestSearchWindows::failedFillStopsTheCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("visible");
    // The first window of the command fails: the second is not called.
    QTest::newRow("fighter search") << u"fighter search"_s << QStringList{};
    QTest::newRow("all matches 大会") << u"zenken bbTaikai"_s << QStringList{u"fmZenkenG"_s};
    // The event detail comes first and shows; the event grid then fails.
    QTest::newRow("fighter grid 大会") << u"batler bbTaikai"_s << QStringList{u"fmBatlerG"_s, u"fmTaikaiD"_s};
    QTest::newRow("event search") << u"event search"_s << QStringList{u"fmTaikaiD"_s};
}

void TestSearchWindows::failedFillStopsTheCommand()
{
    QFETCH(QString, command);
    QFETCH(QStringList, visible);
    App app;
    app.startStandard();
    // Fighter 0's first match and event 0 gain a match against fighter 99.
    app.zenken()->DataSet();
    // The grids are filled while the data is still good, since the commands below need a row to
    // start from. The added match 5 then breaks two new fills: that of fighter 0 and that of event
    // 0. The rows already shown stay usable.
    TSensekiRec s;
    app.batlerG()->DataSet(0, s);
    SearchDb more;
    standardDb(more);
    more.match({.taikai = 0, .a = 0, .b = 99});
    app.reimport(u"MKT.TXT", more);
    // Takes out whatever was recorded up to here, so that the final check sees the one message of
    // the command under test.
    msg::takeRecords();

    if (command == u"fighter search") {
        app.zenken()->hide();
        app.batlerG()->hide();
        app.batler()->show();
        // The list is sorted by name, so the line of fighter 0 is looked up by the index name and
        // not taken from the number.
        const int row = static_cast<int>(lines(app.batler()->lbBatler).indexOf(u"やまだ"_s));
        clickLine(app.batler()->lbBatler, row);
        QTest::mouseClick(app.batler()->bbGo, Qt::LeftButton);
        app.batler()->hide();
    } else if (command == u"zenken bbTaikai") {
        app.batlerG()->hide();
        // Row 0 is match 0 of event 0, the event that gained the match with fighter 99.
        gridOf(app.zenken())->setCurrentIndex(gridOf(app.zenken())->model()->index(0, 0));
        QTest::mouseClick(app.zenken()->bbTaikai, Qt::LeftButton);
    } else if (command == u"batler bbTaikai") {
        app.zenken()->hide();
        gridOf(app.batlerG())->setCurrentIndex(gridOf(app.batlerG())->model()->index(0, 0));
        QTest::mouseClick(app.batlerG()->bbTaikai, Qt::LeftButton);
    } else {
        app.zenken()->hide();
        app.batlerG()->hide();
        app.taikai()->show();
        clickLine(app.taikai()->lbTaikai, 0);
        QTest::mouseClick(app.taikai()->bbGo, Qt::LeftButton);
        app.taikai()->hide();
    }
    QCOMPARE(messages(), QStringList{errorText100()});
    QStringList got = app.visible();
    got.sort();
    visible.sort();
    QCOMPARE(got, visible);
}

// The two searches behave differently. Closing the fighter search closes its result windows too,
// while closing the event search leaves them open. In both pairs closing the detail window also
// closes the grid. The grid's own popup item closes the detail as well, but closing the grid from
// the system menu leaves the detail open.
void TestSearchWindows::closingChains_data()
{
    QTest::addColumn<QString>("open"); // fighter or event: what the search opened
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("visible");
    QTest::newRow("closing the fighter search") << u"fighter"_s << u"fmBatler close"_s << QStringList{};
    QTest::newRow("closing the fighter detail") << u"fighter"_s << u"fmBatlerD close"_s << QStringList{};
    QTest::newRow("fighter grid popup 閉じる(&C)") << u"fighter"_s << u"fmBatlerG popup"_s << QStringList{};
    QTest::newRow("fighter grid system menu") << u"fighter"_s << u"fmBatlerG close"_s << QStringList{u"fmBatlerD"_s};
    QTest::newRow("closing the event search")
        << u"event"_s << u"fmTaikai close"_s << QStringList{u"fmTaikaiD"_s, u"fmTaikaiG"_s};
    QTest::newRow("closing the event detail") << u"event"_s << u"fmTaikaiD close"_s << QStringList{};
    QTest::newRow("event grid popup 閉じる") << u"event"_s << u"fmTaikaiG popup"_s << QStringList{};
    QTest::newRow("event grid system menu") << u"event"_s << u"fmTaikaiG close"_s << QStringList{u"fmTaikaiD"_s};
}

void TestSearchWindows::closingChains()
{
    QFETCH(QString, open);
    QFETCH(QString, action);
    QFETCH(QStringList, visible);
    App app;
    app.startStandard();
    if (open == u"fighter") {
        app.batler()->show();
        doubleClickLine(app.batler()->lbBatler, 0);
        // Compared without sorting, because both sides are in the order of visible(). The check
        // makes sure that both windows were open, so that an empty result at the end means they
        // were closed.
        QCOMPARE(app.visible(), (QStringList{u"fmBatlerG"_s, u"fmBatlerD"_s}));
    } else {
        app.taikai()->show();
        doubleClickLine(app.taikai()->lbTaikai, 1);
        QCOMPARE(app.visible(), (QStringList{u"fmTaikaiG"_s, u"fmTaikaiD"_s}));
    }
    // The action is an object name and a verb separated by a blank: "fmBatlerG popup" triggers the
    // last item of that window's menu, and "close" goes through QWidget::close(), as the system
    // menu does.
    const QStringList act = action.split(u' ');
    QWidget *w = nullptr;
    for (QWidget *c : QApplication::topLevelWidgets())
        if (c->objectName() == act[0])
            w = c;
    if (act[1] == u"popup")
        w->findChild<QMenu *>(u"popup"_s)->actions().last()->trigger();
    else
        w->close();
    QVERIFY(!w->isVisible());
    QStringList got = app.visible();
    got.sort();
    visible.sort();
    QCOMPARE(got, visible);
    QCOMPARE(messages(), QStringList());
}

// The button may be used only while a line has been chosen by a click. Anything that can make the
// choice stale, a new affiliation or a return to the window, disables it again.
void TestSearchWindows::fighterSearchGoButton()
{
    App app;
    app.startStandard();
    TfmBatler *b = app.batler();
    QVERIFY(activate(app, b));
    QVERIFY(!b->bbGo->isEnabled());
    clickLine(b->lbBatler, 1);
    QVERIFY(b->bbGo->isEnabled());
    // A change of affiliation disables it again.
    QTest::keyClick(b->cbTarsa, Qt::Key_Down);
    QCOMPARE(b->cbTarsa->currentIndex(), 1);
    QVERIFY(!b->bbGo->isEnabled());
    clickLine(b->lbBatler, 0);
    QVERIFY(b->bbGo->isEnabled());
    QTest::mouseClick(b->bbGo, Qt::LeftButton);
    QCOMPARE(app.batlerG()->grid().fighter(), 4); // あおき, first of フリー
    // Back in the search the button waits for a click again; a double-click
    // still opens at once.
    QVERIFY(activate(app, b));
    QVERIFY(!b->bbGo->isEnabled());
    // The window was never hidden, so the list still holds the chosen affiliation's three names.
    // Only showing the window anew brings back all fighters, as affiliationAndShow() checks.
    QCOMPARE(lines(b->lbBatler), (QStringList{u"あおき"_s, u"カトウ"_s, u"みけ"_s}));
    doubleClickLine(b->lbBatler, 2);
    // The list shows index names, and みけ belongs to fighter 5 alone. With full names the same
    // fighter would lead to fighter 3, as fighterListSortedAndLookedUp() shows.
    QCOMPARE(app.batlerG()->grid().fighter(), 5);
    QCOMPARE(app.batlerD()->edNipName->text(), u"Mike"_s);
    QCOMPARE(messages(), QStringList());
}

// Unlike the fighter search, this window keeps its button enabled once a line has been selected,
// even after the user has been elsewhere and returned.
void TestSearchWindows::eventSearchGoButton()
{
    App app;
    app.startStandard();
    TfmTaikai *t = app.taikai();
    QVERIFY(!t->bbGo->isEnabled());
    QVERIFY(activate(app, t));
    QVERIFY(!t->bbGo->isEnabled());
    // Event names are padded with blanks to ten half-width columns, a full-width character
    // counting as two. 新春21 takes 4 + 2 = 6 and gets four blanks, ＦＳ1水戸 takes 9 and gets one, and
    // 闘魂1 takes 5 and gets five.
    QCOMPARE(lines(t->lbTaikai),
             (QStringList{u"2021/01/16   新春21    "_s, u"2021/02/13   ＦＳ1水戸 "_s, u"2021/04/10   闘魂1     "_s}));
    // A double-click opens while the button is still disabled.
    doubleClickLine(t->lbTaikai, 1);
    QCOMPARE(app.taikaiD()->eventNumber(), 1);
    QCOMPARE(matchNumbers(app.taikaiG()->grid()), (std::vector<std::uint32_t>{2, 3}));
    QVERIFY(QTest::qWaitForWindowActive(app.taikaiG()));
    QVERIFY(activate(app, t));
    QVERIFY(t->bbGo->isEnabled()); // the double-click's first click selected a line
    clickLine(t->lbTaikai, 0);
    QTest::mouseClick(t->bbGo, Qt::LeftButton);
    QCOMPARE(app.taikaiD()->eventNumber(), 0);
    // Match 4 was added after the matches of event 1 but belongs to event 0, so the grid has to
    // pick matches by their event and cannot stop at the first one of another event.
    QCOMPARE(matchNumbers(app.taikaiG()->grid()), (std::vector<std::uint32_t>{0, 1, 4}));
    // Once enabled it stays so.
    QVERIFY(activate(app, t));
    QVERIFY(t->bbGo->isEnabled());
    QCOMPARE(messages(), QStringList());
}

void TestSearchWindows::affiliationAndShow()
{
    App app;
    app.startStandard();
    TfmBatler *b = app.batler();
    QStringList items;
    for (int i = 0; i < b->cbTarsa->count(); ++i)
        items << b->cbTarsa->itemText(i);
    // The entry for all fighters comes first and the affiliations follow in their stored order, so
    // an affiliation's place in the combo box is its number plus one: チーム・ブル is number 2 and
    // stands at 3.
    QCOMPARE(items, (QStringList{u"全選手"_s, u"フリー"_s, u"ダイナマイト道場"_s, u"チーム・ブル"_s, u"空き道場"_s}));
    QCOMPARE(b->cbTarsa->currentIndex(), 0);
    QVERIFY(!b->cbTarsa->isEditable());
    QVERIFY(activate(app, b));
    const QStringList all{u"あおき"_s, u"がっつ"_s, u"カトウ"_s, u"すずき"_s, u"まいく"_s, u"みけ"_s, u"やまだ"_s};
    QCOMPARE(lines(b->lbBatler), all);
    // The item is changed by an arrow key, as a user does it, so the combo box sends the same
    // signals as in the program. The index is checked each time, so that a key that did not arrive
    // is not mistaken for a wrong list.
    const auto pick = [b](Qt::Key key, int index) {
        QTest::keyClick(b->cbTarsa, key);
        QCOMPARE(b->cbTarsa->currentIndex(), index);
    };
    pick(Qt::Key_Down, 1);
    QCOMPARE(lines(b->lbBatler), (QStringList{u"あおき"_s, u"カトウ"_s, u"みけ"_s}));
    pick(Qt::Key_Down, 2);
    QCOMPARE(lines(b->lbBatler), (QStringList{u"がっつ"_s, u"やまだ"_s}));
    pick(Qt::Key_Down, 3);
    QCOMPARE(lines(b->lbBatler), (QStringList{u"すずき"_s, u"まいく"_s}));
    pick(Qt::Key_Down, 4);
    QCOMPARE(lines(b->lbBatler), QStringList());
    pick(Qt::Key_Up, 3);
    QCOMPARE(lines(b->lbBatler), (QStringList{u"すずき"_s, u"まいく"_s}));
    // Shown again, the list holds every fighter; the combo box keeps its item.
    b->hide();
    b->show();
    QCOMPARE(lines(b->lbBatler), all);
    QCOMPARE(b->cbTarsa->currentIndex(), 3);
    QCOMPARE(b->cbTarsa->currentText(), u"チーム・ブル"_s);
}

void TestSearchWindows::fighterListSortedAndLookedUp()
{
    App app;
    app.startStandard();
    TfmBatler *b = app.batler();
    // Full names: Latin, then kana, then kanji by the Japanese collation.
    app.setSettings([](IniFile &ini) { ini.writeInteger(keys::Index, keys::IndexName, 0); });
    b->show();
    const QStringList names = lines(b->lbBatler);
    // The expected order comes from the program's own sorting with the default locale, so this
    // line checks that the window uses that order and full names; the size check below adds that
    // all seven fighters are there.
    QCOMPARE(names,
             sortedForList(fighterEntries(app.main()->store().SK().snapshot(), -1, NameOrder::FullName), QLocale()));
    QCOMPARE(names.size(), 7);
    QVERIFY(names.indexOf(u"Mike"_s) >= 0 && names.indexOf(u"MIKE"_s) >= 0);
    // "Mike" (fighter 5) is "MIKE" (fighter 3) to the look-up, which takes the first.
    doubleClickLine(b->lbBatler, static_cast<int>(names.indexOf(u"Mike"_s)));
    QCOMPARE(app.batlerG()->grid().fighter(), 3);
    QCOMPARE(app.batlerD()->edNipName->text(), u"MIKE"_s);
    // Index names, in kana order.
    b->close();
    app.setSettings([](IniFile &ini) { ini.writeInteger(keys::Index, keys::IndexName, 1); });
    b->show();
    // Katakana and hiragana readings together, by their sound.
    QCOMPARE(lines(b->lbBatler),
             (QStringList{u"あおき"_s, u"がっつ"_s, u"カトウ"_s, u"すずき"_s, u"まいく"_s, u"みけ"_s, u"やまだ"_s}));
    doubleClickLine(b->lbBatler, 6);
    QCOMPARE(app.batlerG()->grid().fighter(), 0);
    QCOMPARE(messages(), QStringList());
}

// The list is read from the store and shows the new name at once, while the look-up still has the
// names from the start of the program. The new name is then not found, and the window has to say
// so and open nothing.
void TestSearchWindows::fighterGoneAfterImport()
{
    App app;
    app.startStandard();
    // The menu import renames fighter 0; the lookup lists were built at start-up.
    SearchDb renamed;
    // All seven fighters are written again in the same order, with only the one index name
    // changed, so every number keeps its meaning for the matches already stored.
    for (const auto &[nip, index, tarsa] : kFighters)
        renamed.fighter(nip, index == u"やまだ" ? u"やまもと"_s : index, tarsa);
    app.reimport(u"SKT.TXT", renamed);
    TfmBatler *b = app.batler();
    b->show();
    const int row = static_cast<int>(lines(b->lbBatler).indexOf(u"やまもと"_s));
    QVERIFY(row >= 0);
    doubleClickLine(b->lbBatler, row);
    QCOMPARE(messages(), QStringList{QString::number(msg::Record::Info)
                                     + u":「やまもと」は選手の一覧にありません。テキストファイルを取り込み直した後は、"
                                       u"プログラムを起動し直してください。"_s});
    QCOMPARE(app.visible(), QStringList());
}

void TestSearchWindows::noFighterSelected()
{
    App app;
    app.startStandard();
    TfmBatler *b = app.batler();
    b->show();
    QVERIFY(QTest::qWaitForWindowExposed(b));
    // The affiliation without fighters: an empty list.
    b->cbTarsa->setFocus();
    // Four steps down from the entry for all fighters lead to index 4, which is affiliation 3, the
    // one without fighters.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(b->cbTarsa, Qt::Key_Down);
    QCOMPARE(b->lbBatler->model()->rowCount(), 0);
    // There is no line under the mouse, yet the double-click must still be noticed and answered
    // with the message.
    doubleClickAt(b->lbBatler->viewport(), QPoint(10, 10));
    QCOMPARE(messages(), QStringList{QString::number(msg::Record::Info) + u":選手が選ばれていません"_s});
    QCOMPARE(app.visible(), QStringList());
}

void TestSearchWindows::eventSearchWithoutSelection_data()
{
    QTest::addColumn<bool>("enter"); // Enter on the list, else a double-click below its last line
    QTest::newRow("a double-click below the lines") << false;
    QTest::newRow("Enter before a line is chosen") << true;
}

void TestSearchWindows::eventSearchWithoutSelection()
{
    QFETCH(bool, enter);
    App app;
    app.startStandard();
    TfmTaikai *t = app.taikai();
    QVERIFY(activate(app, t));
    if (enter) {
        // Tab takes the keyboard to the list: a line is current, none chosen.
        t->lbTaikai->setFocus(Qt::TabFocusReason);
        QTest::keyClick(t->lbTaikai, Qt::Key_Return);
    } else {
        // The three events fill only the top of the list, so a point three pixels above its lower
        // edge lies below the last line.
        doubleClickAt(t->lbTaikai->viewport(), QPoint(10, t->lbTaikai->viewport()->height() - 3));
    }
    QCOMPARE(t->lbTaikai->selectedItems().size(), 0);
    // Said as the fighter search says it; nothing is looked up.
    QCOMPARE(messages(), QStringList{QString::number(msg::Record::Info) + u":大会が選ばれていません"_s});
    QCOMPARE(app.visible(), QStringList());
}

// The event list keeps its first visible line from one run to the next. Three runs check this: one
// starting with a stored value, one without, and one in which the window is never shown.
void TestSearchWindows::topIndex()
{
    App app;
    standardDb(app.db, 40);
    {
        IniFile ini(app.ini());
        // Written before start(), since the window reads the value while it is created. The block
        // ends the life of the settings object before the program opens the same file.
        ini.writeInteger(keys::Taikai, keys::TopIndex, 5);
    }
    app.start();
    TfmTaikai *t = app.taikai();
    // Three standard events and 40 extra ones make a list long enough to scroll.
    QCOMPARE(t->lbTaikai->count(), 43);
    // The stored line is at the top even before the window is shown, and showing it must not
    // change that.
    QCOMPARE(t->lbTaikai->indexAt(QPoint(0, 0)).row(), 5);
    t->show();
    QVERIFY(QTest::qWaitForWindowExposed(t));
    QCOMPARE(t->lbTaikai->indexAt(QPoint(0, 0)).row(), 5);
    t->lbTaikai->scrollToItem(t->lbTaikai->item(17), QAbstractItemView::PositionAtTop);
    app.stop();
    // The default of -1 is no possible line, so a missing key cannot pass for a stored value.
    QCOMPARE(IniFile(app.ini()).readInteger(keys::Taikai, keys::TopIndex, -1), 17);

    // Without the key the list starts at its top.
    App fresh;
    fresh.startStandard(40);
    QCOMPARE(fresh.taikai()->lbTaikai->indexAt(QPoint(0, 0)).row(), 0);
    fresh.stop();
    QCOMPARE(IniFile(fresh.ini()).readInteger(keys::Taikai, keys::TopIndex, -1), 0);

    // A window never shown writes what it read.
    App hidden;
    standardDb(hidden.db, 40);
    {
        IniFile ini(hidden.ini());
        ini.writeInteger(keys::Taikai, keys::TopIndex, 9);
    }
    hidden.start();
    hidden.stop();
    QCOMPARE(IniFile(hidden.ini()).readInteger(keys::Taikai, keys::TopIndex, -1), 9);
}

void TestSearchWindows::topIndexAtTheEndOfTheList_data()
{
    QTest::addColumn<int>("points"); // the list font
    QTest::newRow("10pt") << 10;
    QTest::newRow("16pt: rows taller than the designed font's") << 16;
    QTest::newRow("6pt: rows lower than the designed font's") << 6;
}

// Scrolled to its end, the list comes back scrolled to its end, its first
// line the one it had, whatever the list font does to the rows' height (the
// last line whole at the bottom; a wide font's lines are cut at the right).
void TestSearchWindows::topIndexAtTheEndOfTheList()
{
    QFETCH(int, points);
    // Each run has an App with a directory of its own, so the settings file is kept here between
    // runs and copied in before each start.
    QTemporaryDir settings;
    const QString ini = settings.filePath(u"movrek.INI"_s);
    {
        IniFile f(ini);
        f.writeString(keys::ListFont, keys::Name, u"IPAPGothic");
        // Besides 10 points there is a larger and a smaller size, because the row height decides
        // how many lines fit, and with that which line comes first when the list is at its end.
        f.writeInteger(keys::ListFont, keys::Size, points);
    }
    int top = -1;
    // The first run scrolls to the end and notes the first visible line; the second and third must
    // open at that same line. The third shows that the place does not creep by a line each time it
    // is stored and read.
    for (int run = 1; run <= 3; ++run) {
        App app;
        standardDb(app.db, 60);
        QFile::copy(ini, app.ini());
        app.start();
        TfmTaikai *t = app.taikai();
        QVERIFY(activate(app, t));
        QListWidget *list = t->lbTaikai;
        const QString where = u"run %1"_s.arg(run);
        if (run == 1) {
            list->scrollToBottom();
            top = list->indexAt(QPoint(0, 0)).row();
            QVERIFY(top > 0);
        }
        QVERIFY2(list->indexAt(QPoint(0, 0)).row() == top,
                 qPrintable(where + u": the list shows line %1 first"_s.arg(list->indexAt(QPoint(0, 0)).row())));
        // An equal first line is not enough: the last line must also lie wholly within the
        // viewport, neither cut at the bottom nor pushed out of it.
        const QRect last = list->visualItemRect(list->item(list->count() - 1));
        QVERIFY2(last.top() >= 0 && last.bottom() <= list->viewport()->rect().bottom(), qPrintable(where));
        app.stop();
        QCOMPARE(IniFile(app.ini()).readInteger(keys::Taikai, keys::TopIndex, -1), top);
        // The settings written by this run become those of the next. The old copy is removed
        // first, as QFile::copy() does not overwrite.
        QFile::remove(ini);
        QFile::copy(app.ini(), ini);
    }
}

void TestSearchWindows::gridFontAndWidths_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("on");
    // Widths are multiples of the row height, in column order. The sign marks the columns that
    // have a switch: -9 means nine row heights when it is on and a hidden column when it is off,
    // while 6 means six row heights either way.
    QTest::addColumn<QList<int>>("units"); // widths in row heights; -1: on when the switches are
    QTest::newRow("all matches 10pt, on") << u"fmZenkenG"_s << 10 << true << QList<int>{-9, 2, 6, 2, 6, -4, -10};
    QTest::newRow("all matches 10pt, off") << u"fmZenkenG"_s << 10 << false << QList<int>{-9, 2, 6, 2, 6, -4, -10};
    QTest::newRow("all matches 14pt, on") << u"fmZenkenG"_s << 14 << true << QList<int>{-9, 2, 6, 2, 6, -4, -10};
    QTest::newRow("fighter 9pt, on") << u"fmBatlerG"_s << 9 << true << QList<int>{-9, 2, 6, -4, -10};
    QTest::newRow("fighter 12pt, off") << u"fmBatlerG"_s << 12 << false << QList<int>{-9, 2, 6, -4, -10};
    QTest::newRow("event 10pt, on") << u"fmTaikaiG"_s << 10 << true << QList<int>{2, 6, 2, 6, -4, -10};
    QTest::newRow("event 16pt, off") << u"fmTaikaiG"_s << 16 << false << QList<int>{2, 6, 2, 6, -4, -10};
}

void TestSearchWindows::gridFontAndWidths()
{
    QFETCH(QString, window);
    QFETCH(int, points);
    QFETCH(bool, on);
    QFETCH(QList<int>, units);
    App app;
    app.startStandard();
    // Writes the list font and, for each grid, the switches of its optional columns. The event
    // grid has no event column, so the switch for that one is left out in its section.
    const auto setFont = [&](int p) {
        app.setSettings([&](IniFile &ini) {
            ini.writeString(keys::ListFont, keys::Name, u"IPAPGothic");
            ini.writeInteger(keys::ListFont, keys::Size, p);
            for (QStringView section : {keys::ZenkenG, keys::BatlerG, keys::TaikaiG})
                for (QStringView key : {keys::TaikaiName, keys::MatchTime, keys::WinCD})
                    if (section != keys::TaikaiG || key != keys::TaikaiName)
                        ini.writeBool(section, key, on);
        });
    };
    setFont(points);
    QWidget *w = nullptr;
    TSensekiRec s;
    if (window == u"fmZenkenG") {
        app.zenken()->DataSet();
        w = app.zenken();
    } else if (window == u"fmBatlerG") {
        app.batlerG()->DataSet(0, s);
        w = app.batlerG();
    } else {
        app.taikaiG()->DataSet(0);
        w = app.taikaiG();
    }
    QTableView *grid = gridOf(w);
    // The row height is the font's pixel size plus 2, and the widths follow from it. With a font
    // 13 pixels high a row has 15, a column of 2 units is 30 wide, one of 6 is 90, and one of -9
    // is 135 when switched on and 0 when off.
    const auto check = [&](int p) {
        const QFont expected = pointFont(u"IPAPGothic"_s, p, grid);
        const int h = expected.pixelSize() + 2;
        QCOMPARE(grid->font().pixelSize(), expected.pixelSize());
        QCOMPARE(grid->font().family(), u"IPAPGothic"_s);
        QCOMPARE(grid->verticalHeader()->defaultSectionSize(), h);
        QCOMPARE(grid->rowHeight(0), h);
        for (int c = 0; c < units.size(); ++c) {
            const int width = units[c] > 0 ? units[c] * h : on ? -units[c] * h : 0;
            QCOMPARE(grid->columnWidth(c), width);
            QCOMPARE(grid->isColumnHidden(c), width == 0);
        }
        // The buttons keep their own font.
        for (QPushButton *b : w->findChildren<QPushButton *>())
            QCOMPARE(b->font().pixelSize(), designedFont().pixelSize());
    };
    // Right after the fill, already active or not.
    check(points);
    // A new size takes effect at the next activation.
    setFont(points + 4);
    // The new size is already in the settings, but the open grid still has the old font. Only the
    // activation below takes it over, together with the new row height and column widths.
    QCOMPARE(grid->font().pixelSize(), pointFont(u"IPAPGothic"_s, points, grid).pixelSize());
    QVERIFY(activate(app, w));
    check(points + 4);
}

void TestSearchWindows::searchFonts()
{
    App app;
    app.startStandard();
    app.setSettings([](IniFile &ini) {
        ini.writeString(keys::ListFont, keys::Name, u"IPAPGothic");
        ini.writeInteger(keys::ListFont, keys::Size, 15);
    });
    for (QWidget *w : std::initializer_list<QWidget *>{app.batler(), app.taikai()}) {
        // The button's font is noted before the activation, so that it can be compared afterwards:
        // the list font goes to the labels, the combo box and the lists, but not to the buttons.
        const QFont button = w->findChildren<QPushButton *>().first()->font();
        QVERIFY(activate(app, w));
        const int px = pointFont(u"IPAPGothic"_s, 15, w).pixelSize();
        // If 15 points happened to give the button's own pixel size, the comparisons below could
        // not tell the two fonts apart.
        QVERIFY(px != button.pixelSize());
        QCOMPARE(w->font().pixelSize(), px);
        for (QWidget *c : w->findChildren<QWidget *>()) {
            // The fighter list is recognised by its object name because it is a list view and not
            // a QListWidget. Other children, such as the viewports inside these controls, are not
            // checked.
            if (qobject_cast<QPushButton *>(c))
                QCOMPARE(c->font(), button);
            else if (qobject_cast<QLabel *>(c) || qobject_cast<QComboBox *>(c) || qobject_cast<QListWidget *>(c)
                     || c->objectName() == u"lbBatler")
                QCOMPARE(c->font().pixelSize(), px);
        }
    }
    QCOMPARE(app.batler()->laTarsa->font().family(), u"IPAPGothic"_s);
}

void TestSearchWindows::comboFollowsTheWidth()
{
    App app;
    app.startStandard();
    TfmBatler *b = app.batler();
    b->show();
    QVERIFY(QTest::qWaitForWindowExposed(b));
    for (const int width : {236, 400, b->minimumWidth()}) {
        b->resize(width, b->height());
        QCOMPARE(b->width(), width);
        // The combo box is 80 pixels narrower than the window measured with its frame: at an outer
        // width of 400 it has 320. The last width tried is the window's minimum, where the rule
        // must still hold.
        QCOMPARE(b->cbTarsa->width(), outerGeometry(b).width - 80);
    }
}

void TestSearchWindows::positions_data()
{
    QTest::addColumn<QString>("section");
    // Left, top, width and height of the window including its frame, as outerGeometry() measures
    // it.
    QTest::addColumn<QRect>("designed");
    QTest::newRow("all matches") << u"fmZenkenG"_s << QRect(177, 134, 459, 304);
    QTest::newRow("fighter search") << u"fmBatler"_s << QRect(4, 132, 236, 314);
    QTest::newRow("fighter results") << u"fmBatlerG"_s << QRect(237, 162, 400, 283);
    QTest::newRow("event search") << u"fmTaikai"_s << QRect(18, 134, 223, 313);
    QTest::newRow("event results") << u"fmTaikaiG"_s << QRect(242, 133, 397, 304);
}

void TestSearchWindows::positions()
{
    QFETCH(QString, section);
    QFETCH(QRect, designed);
    // Looks the window up by name among all top-level widgets of the process. Each App in this
    // test is stopped before the next one starts, so that the window found belongs to the running
    // one.
    const auto find = [&] {
        for (QWidget *c : QApplication::topLevelWidgets())
            if (c->objectName() == section && c->window() == c)
                return c;
        return static_cast<QWidget *>(nullptr);
    };
    const auto place = [](const WindowGeometry &g) { return QRect(g.left, g.top, g.width, g.height); };
    // A window is never smaller than keeps its controls whole (the fonts of
    // the tests may make that more than the designed size).
    const auto atLeastMinimum = [](const QWidget *w, QSize size) {
        // The minimum size is that of the inner area, while the places are measured with the
        // frame, so the frame's share is added. With a minimum of 250 x 100 and a frame adding 10
        // x 30, the outer minimum is 260 x 130, and a wanted 236 x 314 becomes 260 x 314.
        return size.expandedTo(w->minimumSize() + w->frameGeometry().size() - w->size());
    };

    // No settings file: the designed place, written back at the end.
    App first;
    first.startStandard();
    QWidget *w = find();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(place(outerGeometry(w)), QRect(designed.topLeft(), atLeastMinimum(w, designed.size())));
    first.stop();
    // The designed size is written even if the window had to open larger to hold its controls.
    // Such an enlargement is not the user's doing and must not replace the stored place.
    QCOMPARE(place(readGeometry(IniFile(first.ini()), section, true, {})), designed);

    // A stored place below the screen opens on it, at its bottom left; not
    // moved, the window keeps the place stored.
    const QRect stored(-20, 900, 300, 200);
    // Puts the stored place into the settings before the start, then shows the window. The result
    // says whether it came on screen and is checked by the caller, since a lambda cannot end the
    // test.
    const auto startAtStored = [&](App &app) {
        {
            IniFile ini(app.ini());
            writeGeometry(ini, section, true, {stored.x(), stored.y(), stored.width(), stored.height()});
        }
        app.startStandard();
        w = find();
        w->show();
        return QTest::qWaitForWindowExposed(w);
    };
    App second;
    QVERIFY(startAtStored(second));
    const QRect screen = w->screen()->availableGeometry();
    const QSize size = atLeastMinimum(w, stored.size());
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge. On a
    // screen 600 high it is 599, and a window 200 high gets its top at 599 + 1 - 200 = 400.
    QCOMPARE(place(outerGeometry(w)), QRect(QPoint(screen.left(), screen.bottom() + 1 - size.height()), size));
    second.stop();
    QCOMPARE(place(readGeometry(IniFile(second.ini()), section, true, {})), stored);

    // A move is written back.
    App third;
    QVERIFY(startAtStored(third));
    w->move(50, 60);
    w->resize(310, 220);
    // The place is read back from the window and not computed, because the frame and the minimum
    // size may make it larger than the size asked for.
    const QRect moved = place(outerGeometry(w));
    QCOMPARE(moved.topLeft(), QPoint(50, 60));
    third.stop();
    QCOMPARE(place(readGeometry(IniFile(third.ini()), section, true, {})), moved);
}

void TestSearchWindows::enterInTheSearches_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("onButton"); // Enter on the focused 実行, else in the list
    QTest::addColumn<int>("key");
    QTest::newRow("fighter names") << u"fmBatler"_s << false << int(Qt::Key_Return);
    QTest::newRow("fighter names, the keypad's Enter") << u"fmBatler"_s << false << int(Qt::Key_Enter);
    QTest::newRow("fighter search, 実行") << u"fmBatler"_s << true << int(Qt::Key_Return);
    QTest::newRow("events") << u"fmTaikai"_s << false << int(Qt::Key_Return);
    QTest::newRow("event search, 実行") << u"fmTaikai"_s << true << int(Qt::Key_Enter);
}

void TestSearchWindows::enterInTheSearches()
{
    QFETCH(QString, window);
    QFETCH(bool, onButton);
    QFETCH(int, key);
    // The Enter key of the keypad comes with the keypad modifier, as from a real keyboard. Both
    // keys are tried because Qt reports them as different keys.
    const Qt::KeyboardModifiers mods = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    App app;
    app.startStandard();
    QWidget *w = window == u"fmBatler" ? static_cast<QWidget *>(app.batler()) : app.taikai();
    QVERIFY(activate(app, w));
    auto *list = w->findChild<QAbstractItemView *>(window == u"fmBatler" ? u"lbBatler"_s : u"lbTaikai"_s);
    QVERIFY(list);
    // The third line, chosen with the arrow keys.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(selectedLine(list), 2);
    if (onButton) {
        auto *go = w->findChild<QPushButton *>(u"bbGo"_s);
        QVERIFY(go->isEnabled());
        go->setFocus(Qt::TabFocusReason);
        QTest::keyClick(go, Qt::Key(key), mods);
    } else {
        QTest::keyClick(list, Qt::Key(key), mods);
    }
    if (window == u"fmBatler") {
        // The fighter of that name, as a double-click opens it.
        const QString name = lines(list)[2];
        int n = -1;
        for (int i = 0; i < kFighters.size(); ++i)
            if (std::get<1>(kFighters[i]) == name)
                n = i;
        QVERIFY(n >= 0);
        QCOMPARE(app.batlerG()->grid().fighter(), n);
        QVERIFY(app.batlerD()->isVisible());
        QCOMPARE(app.batlerD()->edNipName->text(), std::get<0>(kFighters[n]));
    } else {
        QCOMPARE(app.taikaiD()->eventNumber(), 2);
        QVERIFY(app.taikaiG()->isVisible());
    }
    QCOMPARE(messages(), QStringList());
}

// Enter on a cell does what a double-click on its column does. The window names are in the order
// of visible(), since the test compares them without sorting.
void TestSearchWindows::enterInAGrid_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("opened"); // the windows on screen afterwards
    QTest::newRow("event column") << 0 << QStringList{u"fmZenkenG"_s, u"fmTaikaiG"_s, u"fmTaikaiD"_s};
    QTest::newRow("fighter B column") << 4 << QStringList{u"fmZenkenG"_s, u"fmBatlerG"_s, u"fmBatlerD"_s};
    QTest::newRow("time column") << 5 << QStringList{u"fmZenkenG"_s, u"fmMatchD"_s};
}

void TestSearchWindows::enterInAGrid()
{
    QFETCH(int, column);
    QFETCH(QStringList, opened);
    App app;
    app.startStandard();
    // The time column has a switch in the settings, which is turned on before the fill so that the
    // row for column 5 has a visible cell to work on.
    app.setSettings([](IniFile &ini) { ini.writeBool(u"fmZenkenG", u"試合時間", true); });
    app.zenken()->DataSet();
    QVERIFY(QTest::qWaitForWindowActive(app.zenken()));
    QTableView *grid = app.zenken()->sg01;
    // Row 2 is match 2: 鈴木 beat 山田 at event 1.
    grid->setCurrentIndex(grid->model()->index(2, column));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(app.visible(), opened);
    if (column == 0)
        QCOMPARE(app.taikaiD()->eventNumber(), 1);
    else if (column == 4)
        QCOMPARE(app.batlerG()->grid().fighter(), 0);
    else
        QCOMPARE(app.matchD()->matchNumber(), 2);
    QCOMPARE(messages(), QStringList());
}

// A cell has a tooltip only if its text does not fit its column, and then the tooltip is the whole
// text. The long name and the long winning technique are there to be cut, the short opponent's
// name to fit.
void TestSearchWindows::cutCellsHaveTheirTextAsTooltip()
{
    App app;
    for (const char16_t *t : {u"フリー"})
        app.db.tarsa(t);
    app.db.fighter(u"アレクサンドル・ヴォルコフ", u"ヴォルコフスキー"); // shown by its 8 katakana
    app.db.fighter(u"山田", u"やまだ");
    app.db.event(2021, 1, 16, u"新春");
    app.db.match({.taikai = 0, .a = 0, .b = 1, .winCD = u"チョークスリーパーからの変形裸絞め"_s});
    app.start();
    app.setSettings([](IniFile &ini) { ini.writeBool(u"fmZenkenG", u"決め技", true); });
    app.zenken()->DataSet();
    QVERIFY(QTest::qWaitForWindowActive(app.zenken()));
    QTableView *grid = app.zenken()->sg01;
    const QAbstractItemModel *m = grid->model();
    const auto tip = [m](int column) { return m->index(0, column).data(Qt::ToolTipRole).toString(); };
    // Cut by their columns: the whole text as the tooltip.
    QVERIFY(QFontMetrics(grid->font()).horizontalAdvance(u"ヴォルコフスキー"_s) > grid->columnWidth(2));
    QCOMPARE(tip(2), u"ヴォルコフスキー"_s);
    QCOMPARE(tip(6), u"チョークスリーパーからの変形裸絞め"_s);
    // Texts that fit have none; nor have the blanks that pad the event's name.
    QCOMPARE(tip(4), QString());
    QCOMPARE(tip(1), QString());
    QCOMPARE(tip(0), QString());
    // Resting the mouse on the cell shows it.
    const QRect cell = grid->visualRect(m->index(0, 2));
    // The event that Qt sends when the mouse has rested is made by hand, with both the position in
    // the viewport and that on the screen. This avoids waiting for the delay; the tooltip's text
    // is then polled, as it need not be there at once.
    QHelpEvent help(QEvent::ToolTip, cell.center(), grid->viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(grid->viewport(), &help);
    QTRY_COMPARE(QToolTip::text(), u"ヴォルコフスキー"_s);
    QToolTip::hideText();
    // A column switched off shows nothing, and has no tooltip.
    app.setSettings([](IniFile &ini) { ini.writeBool(u"fmZenkenG", u"決め技", false); });
    app.zenken()->DataSet();
    QVERIFY(grid->isColumnHidden(6));
    QCOMPARE(tip(6), QString());
    QCOMPARE(messages(), QStringList());
}

// Text as a Japanese input method hands it to the control: committed whole.
void typeCommitted(QWidget *w, const QString &text)
{
    // sendEvent() returns only after the control has handled the event, so callers can check the
    // list straight afterwards. The text is inserted at the cursor: a second call adds to what was
    // typed before.
    QInputMethodEvent e;
    e.setCommitString(text);
    QCoreApplication::sendEvent(w, &e);
}

// Typing narrows the fighter list, and the search looks at index names and full names without
// regard to width, case or kind of kana. Enter in the field depends on what is left: several lines
// move the keyboard to the list, a single one opens at once, and none does nothing.
void TestSearchWindows::fighterSearchFindsAsTyped()
{
    App app;
    app.startStandard();
    TfmBatler *b = app.batler();
    QVERIFY(activate(app, b));
    QVERIFY(b->edFind->hasFocus());
    const QStringList all{u"あおき"_s, u"がっつ"_s, u"カトウ"_s, u"すずき"_s, u"まいく"_s, u"みけ"_s, u"やまだ"_s};
    QCOMPARE(lines(b->lbBatler), all);
    // Half-width katakana finds the katakana index name and the full name in
    // kanji's company; the voiced ガッツ stays out.
    typeCommitted(b->edFind, u"ｶ"_s);
    QCOMPARE(lines(b->lbBatler), QStringList{u"カトウ"_s});
    // Escape empties the field: every fighter again.
    QTest::keyClick(b->edFind, Qt::Key_Escape);
    QCOMPARE(b->edFind->text(), QString());
    QCOMPARE(lines(b->lbBatler), all);
    // Latin letters in any case, within the full names MIKE and Mike.
    QTest::keyClicks(b->edFind, u"mI"_s);
    QCOMPARE(lines(b->lbBatler), (QStringList{u"まいく"_s, u"みけ"_s}));
    // Two left: Enter takes the keyboard to the first, a second Enter opens it.
    QTest::keyClick(b->edFind, Qt::Key_Return);
    QVERIFY(b->lbBatler->hasFocus());
    QCOMPARE(selectedLine(b->lbBatler), 0);
    QCOMPARE(app.visible(), QStringList());
    QTest::keyClick(b->lbBatler, Qt::Key_Return);
    // The first of the two lines is まいく, fighter 3, whose full name MIKE was found by "mI".
    QCOMPARE(app.batlerG()->grid().fighter(), 3);
    // Within an affiliation (フリー: あおき, カトウ, みけ), hiragana for the
    // katakana name: the only one left opens at Enter.
    QVERIFY(activate(app, b));
    b->cbTarsa->setCurrentIndex(1);
    // Setting the index from code does not emit activated(), the signal a user's choice gives, so
    // the window's handler is called directly to have the list rebuilt for the affiliation.
    b->cbTarsaChange();
    b->edFind->clear();
    typeCommitted(b->edFind, u"かと"_s);
    QCOMPARE(lines(b->lbBatler), QStringList{u"カトウ"_s});
    QTest::keyClick(b->edFind, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(app.batlerG()->grid().fighter(), 6);
    QCOMPARE(app.batlerD()->edNipName->text(), u"加藤　健"_s);
    // Nothing found: an empty list, and Enter opens nothing.
    QVERIFY(activate(app, b));
    typeCommitted(b->edFind, u"ん"_s);
    QCOMPARE(lines(b->lbBatler), QStringList());
    // Closing the detail also closes the fighter grid, as closingChains() checks, so no result
    // window is left from the step before and the empty list below really shows that Enter opened
    // none.
    app.batlerD()->close();
    QTest::keyClick(b->edFind, Qt::Key_Return);
    QCOMPARE(app.visible(), QStringList());
    // Shown again, the window lists every fighter with nothing typed.
    b->hide();
    b->show();
    QCOMPARE(b->edFind->text(), QString());
    QCOMPARE(lines(b->lbBatler), all);
    QCOMPARE(messages(), QStringList());
}

// The bar above the list of all matches filters the rows by fighter, event, date, result and
// winning technique, and the filters work together. The title gives the rows left and the total
// while a filter is in force, and goes back to the plain one when there is none.
void TestSearchWindows::filterBarNarrowsTheGrid()
{
    App app;
    app.startStandard();
    TfmZenkenG *z = app.zenken();
    z->DataSet();
    QTableView *grid = z->sg01;
    // Joins the event, fighter A and fighter B of each row, enough to tell the five matches apart.
    // An event cell left empty because the row above has the same event shows as nothing before
    // the first bar.
    const auto shown = [grid] {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, 0).data().toString() + u'|' + grid->model()->index(r, 2).data().toString()
                       + u'|' + grid->model()->index(r, 4).data().toString();
        return out;
    };
    const QStringList all = shown();
    QCOMPARE(all.size(), 5);
    QCOMPARE(z->windowTitle(), u"全試合検索"_s);
    // 鈴木 (すずき) on either side: matches 0 and 2, each the first of its event.
    typeCommitted(z->edBatler, u"スズキ"_s);
    QCOMPARE(shown(), (QStringList{u"2021/01/16   新春21    |山田　太郎|鈴木　一郎"_s,
                                   u"2021/02/13   ＦＳ1水戸 |鈴木　一郎|山田　太郎"_s}));
    QCOMPARE(z->windowTitle(), u"全試合検索（2 / 5 試合）"_s);
    // The buttons work on the rows shown: row 1 is match 2, 鈴木 beat 山田.
    grid->setCurrentIndex(grid->model()->index(1, 2));
    QTest::mouseClick(z->bbBatlerA, Qt::LeftButton);
    QCOMPARE(app.batlerG()->grid().fighter(), 1);
    QTest::mouseClick(z->bbMatch, Qt::LeftButton);
    QCOMPARE(app.matchD()->matchNumber(), 2);
    // And a draw of event 0 by ASCII for the full-width short name: none.
    z->cbResult->setCurrentIndex(2);
    // The only draw is match 1, between fighters 2 and 3, so together with the name still typed
    // nothing is left. The model then shows its blank row, which is why the count is 1 and the
    // title says 0.
    QCOMPARE(grid->model()->rowCount(), 1);
    QVERIFY(!grid->model()->index(0, 0).data(GridModel::HiddenRole).isValid()); // the blank row
    QCOMPARE(z->windowTitle(), u"全試合検索（0 / 5 試合）"_s);
    // Matches of event 1 from its date on, in ASCII for the full-width short name.
    z->cbResult->setCurrentIndex(0);
    z->edBatler->clear();
    QTest::keyClicks(z->edTaikai, u"fs"_s);
    QTest::keyClicks(z->edFrom, u"2021/02/13"_s);
    QCOMPARE(shown(), (QStringList{u"2021/02/13   ＦＳ1水戸 |鈴木　一郎|山田　太郎"_s, u"|MIKE|がっつ"_s}));
    // A date not yet whole filters nothing: the event filter alone.
    QTest::keyClick(z->edFrom, Qt::Key_Backspace);
    QCOMPARE(grid->model()->rowCount(), 2);
    QTest::keyClick(z->edFrom, Qt::Key_Escape);
    QCOMPARE(z->edFrom->text(), QString());
    // Every field empty: the grid as it always was.
    z->edTaikai->clear();
    QCOMPARE(shown(), all);
    QCOMPARE(z->windowTitle(), u"全試合検索"_s);
    // A new fill keeps the bar's filter.
    typeCommitted(z->edWinCD, u"ko"_s);
    QCOMPARE(grid->model()->rowCount(), 5);
    z->edWinCD->clear();
    z->cbKind->setCurrentIndex(0);
    // Index 1 leaves out the draw, match 1, and keeps the other four; index 2, used above, keeps
    // draws only, and index 0 keeps every result. The fill that follows starts from all five
    // matches again and must still end with four.
    z->cbResult->setCurrentIndex(1);
    z->DataSet();
    QCOMPARE(grid->model()->rowCount(), 4);
    QCOMPARE(z->windowTitle(), u"全試合検索（4 / 5 試合）"_s);
    QCOMPARE(messages(), QStringList());
}

// With a limit of 0 a filter pass runs on another thread, and its answer comes back through the
// event loop. Until then the old rows stay in place and filtering() is true. An answer that a
// newer request or a new fill has overtaken must not reach the grid.
void TestSearchWindows::filterPassOffTheWindowsThread()
{
    App app;
    app.startStandard();
    TfmZenkenG *z = app.zenken();
    z->DataSet();
    z->setInlineLimit(0); // every pass on another thread
    const QAbstractItemModel *m = z->sg01->model();
    // Set up after the first fill, so that only resets made by the filter are counted.
    QSignalSpy reset(m, &QAbstractItemModel::modelReset);
    // Two requests before either has an answer: the first one's is dropped.
    typeCommitted(z->edBatler, u"や"_s);
    QVERIFY(z->filtering());
    QCOMPARE(m->rowCount(), 5); // the old rows meanwhile
    typeCommitted(z->edBatler, u"ま"_s);
    QTRY_VERIFY(!z->filtering());
    // やま and や alone leave the same three matches, so the rows could not show which answer was
    // used. The single reset does: the first answer never reached the model.
    QCOMPARE(reset.size(), 1);
    // 山田 (やま…): matches 0, 2 and 4.
    QCOMPARE(m->rowCount(), 3);
    QCOMPARE(z->windowTitle(), u"全試合検索（3 / 5 試合）"_s);
    // Fighter 0 is on side A in match 0 and on side B in matches 2 and 4. The filter keeps the
    // order of the matches, so the numbers are compared row by row.
    const std::array<unsigned, 3> kept{0, 2, 4};
    for (int r = 0; r < 3; ++r)
        QCOMPARE(m->index(r, 0).data(GridModel::HiddenRole + ZenkenGrid::HMatch).toUInt(),
                 kept[static_cast<std::size_t>(r)]);
    // A new fill drops a pass under way.
    typeCommitted(z->edBatler, u"だ"_s);
    // The fill comes at once, without a turn of the event loop in between, so the pass for やまだ
    // cannot have delivered its answer yet. The filter still applies after the fill, and the same
    // three matches remain.
    z->DataSet();
    QTRY_VERIFY(!z->filtering());
    QCOMPARE(m->rowCount(), 3);
    QCOMPARE(messages(), QStringList());
}

// Creates the QApplication that the widgets need and runs the slots above. The moc output is
// included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TestSearchWindows)
#include "tst_searchwindows.moc"
