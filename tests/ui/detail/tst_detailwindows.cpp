/*
 * Checks the match, fighter and event detail windows, and the gauge that the fighter window draws
 * its win shares with, against small tables written as text files. Program writes those files to a
 * temporary directory of its own, and its start() then creates the windows on them; the accessors
 * work only after that. A typical test calls DataSet with a record number, reads the controls back
 * and compares them with the expected texts, colours and sizes of its data row. Other tests drive
 * DataSet into missing records, or destroy the windows to see what reaches the INI file. The
 * expected values depend closely on the tables at the top, so a change there has to be followed
 * through the data functions.
 */
#include "core/base/ioerror.h"
#include "tests/support/registry.h"
#include "tests/support/testutil.h"
#include "ui/app/forms.h"
#include "ui/app/mainwindow.h"
#include "ui/detail/batlerd.h"
#include "ui/detail/gauge.h"
#include "ui/detail/matchd.h"
#include "ui/detail/taikaid.h"
#include "ui/kit/fittext.h"
#include "ui/kit/fonts.h"
#include "ui/kit/messages.h"
#include "ui/search/batlerg.h"
#include "ui/search/taikaig.h"

#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

using namespace movrek;
using namespace movrek::ui;
using namespace Qt::StringLiterals;

namespace {

// Affiliations, fighters, events and matches of the cases below; written as
// the text files the program imports at start-up.
const char16_t *const kRKT = u"0,0,フリー\r\n"
                             u"1,0,ダイナマイト道場\r\n";
// Fighter 0 has a full date of birth, fighter 1 only the year, with month and day 0, which the
// window shows as "1980 年生". Fighter 2 names affiliation 9, which has no record, and so serves the
// failure test.
const char16_t *const kSKT = u"0,0,山田太郎,ヤマダ,\"Taro Yamada\",1,1970,5,9,0,右構え\r\n"
                             u"1,0,鈴木一郎,スズキ,\"Ichiro Suzuki\",0,1980,0,0,0,\r\n"
                             u"2,0,迷子,マイゴ,Maigo,9,0,0,0,0,\r\n";
// The three event names differ in length on purpose: eventShown expects a smaller font for each
// longer one.
const char16_t *const kTKT = u"0,0,1997,4,5,東都ホール,新春格闘祭,新春\r\n"
                             u"1,0,2021,2,13,水戸市民体育館,闘闘闘闘闘闘闘闘闘闘闘闘闘闘闘闘,水戸\r\n"
                             u"2,0,2022,11,3,那覇サンプラザホール,"
                             u"\"ニューカマーズ Vol.1 ウェルター級王座決定トーナメント ～闘いの殿堂～\",那覇\r\n";
// Match 0 is timed, match 1 goes by rounds and match 2 is a draw. Match 3 names loser 7 and match
// 4 names event 9, neither of which exists, so showing them must fail. Fighter 0 and event 0
// therefore have matches with missing records, while fighter 1 and event 1 have none.
const char16_t *const kMKT = u"0,0,0,1,0,1,0,2,30,0,0,腕ひしぎ逆十字固め,0,5,3,0,0,0,決勝\r\n"
                             u"1,0,1,1,1,0,1,1,0,5,3,判定,0,0,0,2,3,5,初防衛\r\n"
                             u"2,0,0,2,0,1,0,0,30,0,0,,1,30,0,0,0,0,\r\n"
                             u"3,0,0,3,0,7,0,0,30,0,0,KO,0,1,0,0,0,0,\r\n"
                             u"4,0,9,4,0,0,0,0,30,0,0,KO,0,1,0,0,0,0,\r\n";

// Texts as long as their fields hold: an affiliation of 50 bytes; fighter 0
// with a full name of 40 bytes, a Latin name of 30 and remarks of 50; fighter 2
// with a Latin name of 30 bytes beside a short affiliation; a venue of 30
// bytes; tournament remarks of 50 and of 28 bytes, and a technique of 48.
const char16_t *const kLongRKT = u"0,0,フリー\r\n"
                                 u"1,0,グレート・ダイナマイト・ファイティング・アカデミー\r\n";
// The lengths count bytes, not characters: a double-byte character takes two, so 25 of them fill a
// field of 50 bytes.
const char16_t *const kLongSKT =
    u"0,0,アレクサンドル・ヴォルコフスキーペトレン,ヴォルコフ,\"Aleksandr Volkovski-Petrenkova\",1,1970,5,9,0,"
    u"元ヘビー級王者、現在はジムの代表を務める名選手です\r\n"
    u"1,0,山田太郎,ヤマダ,\"Taro Yamada\",0,1975,1,2,0,右構え\r\n"
    u"2,0,鈴木一郎,スズキ,\"Aleksandr Volkovski-Petrenkova\",0,1980,0,0,0,\r\n";
const char16_t *const kLongTKT = u"0,0,2022,11,3,那覇サンプラザホール大ホール特,新春格闘祭,新春\r\n";
// Matches 0 and 1 are tournament matches, whose remark goes into the line with the match name;
// match 2 is a ranking match with the long winner's name and the long technique.
const char16_t *const kLongMKT =
    u"0,0,0,1,1,2,0,2,30,0,0,腕ひしぎ逆十字固め,0,5,3,0,0,0,ウェルター級王座決定トーナメント一回戦第三試合です\r\n"
    u"1,0,0,2,1,2,0,2,30,0,0,腕ひしぎ逆十字固め,0,5,3,0,0,0,ウェルター級王座決定戦準決\r\n"
    u"2,0,0,3,0,1,0,1,30,0,0,チョークスリーパーからの変形裸絞めで一本勝ちした,0,5,3,0,0,0,"
    u"元ヘビー級王者、現在はジムの代表を務める名選手です\r\n";

// One run of the program on its own temporary directory. The member order matters: ini is built
// from dir, and forms, declared last, is destroyed first, while the directory still exists.
struct Program {
    QTemporaryDir dir;
    QString ini = dir.filePath(u"movrek.INI"_s);
    std::unique_ptr<Forms> forms;

    // Only writes the four tables and creates no window. A test can therefore still put an INI
    // file in place before it calls start(), as positions() does.
    explicit Program(const char16_t *rkt = kRKT, const char16_t *skt = kSKT, const char16_t *tkt = kTKT,
                     const char16_t *mkt = kMKT)
    {
        const std::pair<const char16_t *, const char16_t *> files[] = {
            {u"RKT.TXT", rkt}, {u"SKT.TXT", skt}, {u"TKT.TXT", tkt}, {u"MKT.TXT", mkt}};
        for (const auto &[name, text] : files)
            test::writeBytes(dir.filePath(QString::fromUtf16(name)), test::sj(QStringView(text)));
    }
    // Creates the detail windows without showing them. With grids the two results grids are
    // created as well; the tests of the closing behaviour need both set-ups.
    void start(bool grids = false)
    {
        using W = test::Window;
        forms = grids ? test::startWindows({dir.path(), ini, {}},
                                           {W::BatlerD, W::BatlerG, W::TaikaiD, W::TaikaiG, W::MatchD})
                      : test::startWindows({dir.path(), ini, {}}, {W::BatlerD, W::TaikaiD, W::MatchD});
    }
    TfmMatchD &match() { return *forms->fmMatchD; }
    TfmBatlerD &fighter() { return *forms->fmBatlerD; }
    TfmTaikaiD &event() { return *forms->fmTaikaiD; }
    // Finds a detail window by its object name, so that data rows can name the window as text. The
    // casts give the three form types one common type for the list. Gives nullptr for another
    // name.
    QWidget *window(const QString &name)
    {
        for (QWidget *w : {static_cast<QWidget *>(forms->fmMatchD), static_cast<QWidget *>(forms->fmBatlerD),
                           static_cast<QWidget *>(forms->fmTaikaiD)})
            if (w->objectName() == name)
                return w;
        return nullptr;
    }
};

// Builds a record from up to nine numbers in the order wins, losses, draws, first for all matches,
// then for ranking, then for tournament matches. Missing numbers count as 0, because value(i)
// returns 0 past the end of the list: {3, 1, 0, 9, 3} leaves the ranking draws and all tournament
// counts at 0.
TSensekiRec counts(const QList<int> &c)
{
    TSensekiRec s;
    // Nothing ties the groups together, so a row may have 4 matches in all and yet 12 ranking
    // matches; each gauge is tested on its own numbers.
    std::uint16_t *f[] = {&s.Wins,      &s.Losses,   &s.Draws,      &s.RankWins, &s.RankLosses,
                          &s.RankDraws, &s.TourWins, &s.TourLosses, &s.TourDraws};
    for (int i = 0; i < 9; ++i)
        *f[i] = static_cast<std::uint16_t>(c.value(i));
    return s;
}

// Everything a window shows, one line per control, in creation order.
QStringList shown(const QWidget *w)
{
    QStringList out;
    // The failure tests compare two such lists, one taken before and one after a failed DataSet.
    // Whether the window itself is visible is not part of the list, so they check that apart. For
    // a gauge isHidden() is used, which stays false when only the window around it is hidden.
    for (const QWidget *c : w->findChildren<QWidget *>()) {
        QString line = QString::fromLatin1(c->metaObject()->className()) + u' ';
        if (const auto *l = qobject_cast<const QLabel *>(c))
            line += l->text() + u' ' + QString::number(l->font().pixelSize());
        else if (const auto *e = qobject_cast<const QLineEdit *>(c))
            line += e->text() + u' ' + e->palette().color(QPalette::Base).name() + u' '
                    + e->palette().color(QPalette::Text).name();
        else if (const auto *p = qobject_cast<const QProgressBar *>(c))
            line += QString::number(p->value());
        else if (const auto *g = qobject_cast<const TGauge *>(c))
            line += QString::number(g->width()) + u' ' + QString::number(g->progress()) + u' ' + g->foreColor().name()
                    + (g->isHidden() ? u" hidden"_s : QString());
        out << line;
    }
    return out;
}

// A control by its kind, name and place, for failure messages.
QString where(const QWidget *c)
{
    const QRect r = c->geometry();
    return QString::asprintf("%s %s (%d, %d, %d x %d)", c->metaObject()->className(), qPrintable(c->objectName()),
                             r.x(), r.y(), r.width(), r.height());
}

// Background and text colour as "#rrggbb/#rrggbb". QColor::name() gives lower-case digits, so the
// expected strings have to be in lower case too.
QString boxColours(const QLineEdit *e)
{
    return e->palette().color(QPalette::Base).name() + u'/' + e->palette().color(QPalette::Text).name();
}

} // namespace

// Qt Test runs the private slots in their order here; a slot ending in _data fills the table for
// the test of the same name, which then runs once for each row. Q_OBJECT is what makes the slots
// known to it.
class TestDetailWindows : public QObject {
    Q_OBJECT
private slots:
    // Done once before the first window exists, since text widths and font names are compared
    // further down.
    void initTestCase() { installFontSubstitutions(); }
    void init() { msg::setTestMode(true); }
    // Runs after each data row. A message recorded during the row that the test did not take
    // itself makes the row fail.
    void cleanup() { QCOMPARE(msg::takeRecords().size(), 0); }

    void gaugePaints_data();
    void gaugePaints();
    void frames_data();
    void frames();
    void controlsFitTheirPlaces_data();
    void controlsFitTheirPlaces();
    void matchBoxesBeforeDataSet();
    void matchShown_data();
    void matchShown();
    void matchFailureLeavesTheWindow_data();
    void matchFailureLeavesTheWindow();
    void fighterShown_data();
    void fighterShown();
    void fighterFailureLeavesTheWindow_data();
    void fighterFailureLeavesTheWindow();
    void eventShown_data();
    void eventShown();
    void eventFailureLeavesTheWindow();
    void reviewButtons_data();
    void reviewButtons();
    void positions_data();
    void positions();
    void longTexts_data();
    void longTexts();
    void closingClosesTheResultsGrid_data();
    void closingClosesTheResultsGrid();
};

void TestDetailWindows::gaugePaints_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("filled");
    QTest::newRow("empty") << 102 << 0 << 0;
    QTest::newRow("half") << 102 << 50 << 50;
    QTest::newRow("full") << 102 << 100 << 100;
    // The frame takes a pixel on either side, so a gauge of 24 pixels has 22 to fill; 75 percent
    // of them is 16.5, cut to 16.
    QTest::newRow("truncated share") << 24 << 75 << 16;
    // 150 is held at 100, which fills the 50 pixels inside; the next row holds -5 at 0.
    QTest::newRow("above 100 is held") << 52 << 150 << 50;
    QTest::newRow("below 0 is held") << 52 << -5 << 0;
}

void TestDetailWindows::gaugePaints()
{
    QFETCH(int, width);
    QFETCH(int, progress);
    QFETCH(int, filled);
    TGauge g;
    g.resize(width, 10);
    // The values read as 0xRRGGBB: 0x008080 is the teal and 0xFFFF00 the yellow expected in the
    // loop below.
    g.setForeRgb(0x008080);
    g.setBackRgb(0xFFFF00);
    g.setProgress(progress);
    QCOMPARE(g.filledWidth(), filled);
    const QImage img = g.grab().toImage();
    // Also makes sure that one image pixel stands for one widget pixel; on a scaled screen the
    // positions below would not match.
    QCOMPARE(img.width(), width);
    // A one-pixel frame, then the filled share, then the back colour.
    const int y = 5;
    QCOMPARE(img.pixelColor(0, y), QColor(Qt::black));
    QCOMPARE(img.pixelColor(width - 1, y), QColor(Qt::black));
    QCOMPARE(img.pixelColor(width / 2, 0), QColor(Qt::black));
    // Column 0 is the frame, so the filled columns are 1 to filled. At width 24 and 75 percent, 1
    // to 16 are teal, 17 to 22 yellow, and 23 is frame again.
    for (int x = 1; x < width - 1; ++x)
        QCOMPARE(img.pixelColor(x, y), x <= filled ? QColor(0, 128, 128) : QColor(255, 255, 0));
}

void TestDetailWindows::frames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<int>("fontPx");
    QTest::newRow("match") << u"fmMatchD"_s << u"試合内容"_s << QSize(495, 114) << 15;
    QTest::newRow("fighter") << u"fmBatlerD"_s << u"選手データ詳細"_s << QSize(429, 151) << 15;
    QTest::newRow("event") << u"fmTaikaiD"_s << u"大会データ詳細"_s << QSize(472, 98) << 16;
}

void TestDetailWindows::frames()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QSize, client);
    QFETCH(int, fontPx);
    Program p;
    p.start();
    QWidget *w = p.window(name);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->size(), client);
    // Minimum and maximum equal to the size are what keeps the user from resizing the window.
    QCOMPARE(w->minimumSize(), client);
    QCOMPARE(w->maximumSize(), client);
    QVERIFY(w->isWindow());
    const Qt::WindowFlags f = w->windowFlags();
    QVERIFY(f & Qt::WindowSystemMenuHint);
    QVERIFY(f & Qt::WindowCloseButtonHint);
    QVERIFY(!(f & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(f & Qt::WindowMaximizeButtonHint));
    QCOMPARE(w->font().family(), u"ＭＳ Ｐゴシック"_s);
    QCOMPARE(w->font().pixelSize(), fontPx);
    QCOMPARE(w->palette().color(QPalette::WindowText), QColor(Qt::black));
    // start() only creates the windows; it takes a DataSet to show one.
    QVERIFY(!w->isVisible());
}

void TestDetailWindows::controlsFitTheirPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("match") << u"fmMatchD"_s;
    QTest::newRow("fighter") << u"fmBatlerD"_s;
    QTest::newRow("event") << u"fmTaikaiD"_s;
}

void TestDetailWindows::controlsFitTheirPlaces()
{
    QFETCH(QString, name);
    Program p;
    p.start();
    // Texts of the longer kinds: a round-system end time, a draw in the totals.
    p.match().DataSet(1);
    // The third number is a draw, which lengthens the line with the totals by "1 引き分け".
    p.fighter().DataSet(0, counts({3, 1, 1, 9, 3, 0, 1, 1}));
    p.event().DataSet(0);
    QWidget *w = p.window(name);
    // Direct children only, so that all places are in the window's own coordinates. The event name
    // lies inside Panel1 and would otherwise seem to overlap it or other controls.
    const QList<QWidget *> children = w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QVERIFY(!children.isEmpty());
    for (QWidget *c : children) {
        QVERIFY2(w->rect().contains(c->geometry()), qPrintable(where(c)));
        // Pairs with a gauge are left out here because a gauge's width changes with the record;
        // the next loop tests gauges at their widest instead.
        for (QWidget *other : children)
            if (other != c && !qobject_cast<TGauge *>(c) && !qobject_cast<TGauge *>(other))
                QVERIFY2(!c->geometry().intersects(other->geometry()),
                         qPrintable(where(c) + u" and "_s + where(other)));
    }
    // Gauges may grow to their widest without running into anything.
    for (TGauge *g : w->findChildren<TGauge *>()) {
        // The overall gauge is tested at 300 pixels, the ranking and tournament gauges at 100. The
        // match and event windows are expected to pass this loop without a turn, as only the
        // fighter's gauges are compared here.
        const QRect widest(g->x(), g->y(), g == p.fighter().ggWin ? 300 : 100, g->height());
        QVERIFY(w->rect().contains(widest));
        for (QWidget *other : children)
            if (other != g)
                QVERIFY2(!widest.intersects(other->geometry()), qPrintable(where(other)));
    }
    // No text is cut.
    for (QLabel *l : w->findChildren<QLabel *>()) {
        // A label that wraps has no single line width to compare, and an empty one can't be cut.
        if (l->wordWrap() || l->text().isEmpty())
            continue;
        QVERIFY2(l->sizeHint().width() <= l->width() && l->sizeHint().height() <= l->height(),
                 qPrintable(l->text() + u' ' + QString::number(l->sizeHint().width()) + u'x'
                            + QString::number(l->sizeHint().height()) + u" in "_s + QString::number(l->width()) + u'x'
                            + QString::number(l->height())));
    }
}

void TestDetailWindows::matchBoxesBeforeDataSet()
{
    Program p;
    p.start();
    TfmMatchD &d = p.match();
    // Before the first DataSet all four boxes have the button colour, so they look like part of
    // the window.
    const QColor face = d.palette().color(QPalette::Button);
    for (QLineEdit *e : {d.edBatlerA, d.edBatlerB, d.edFinTime, d.edWinName}) {
        QVERIFY(e->isReadOnly());
        QVERIFY(!(e->focusPolicy() & Qt::TabFocus));
        QCOMPARE(e->palette().color(QPalette::Base), face);
    }
    QCOMPARE(d.laWin->text(), u"○"_s);
    QCOMPARE(d.laLoss->text(), u"×"_s);
    QCOMPARE(d.laWin->font().pixelSize(), 23);
    QCOMPARE(d.laLoss->font().pixelSize(), 23);
    QCOMPARE(d.Label1->text(), u"VS"_s);
    QCOMPARE(d.Label1->font().pixelSize(), 20);
    QCOMPARE(d.Label2->text(), u"試合時間"_s);
    QCOMPARE(d.pbTime->minimum(), 0);
    QCOMPARE(d.pbTime->maximum(), 100);
    QVERIFY(!d.pbTime->isTextVisible());
    QCOMPARE(d.pbTime->width(), 385);
    // -1 means that no match has been shown yet, as 0 is a valid match number.
    QCOMPARE(d.matchNumber(), -1);

    // Showing a match recolours only the two name boxes; the boxes for time and technique keep the
    // button colour. matchShown() checks the name boxes.
    d.DataSet(0);
    QCOMPARE(d.edFinTime->palette().color(QPalette::Base), face);
    QCOMPARE(d.edWinName->palette().color(QPalette::Base), face);
}

void TestDetailWindows::matchShown_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QStringList>("top");   // laDate, laKaijo, laMatchName, laMatchTime
    QTest::addColumn<QStringList>("names"); // laWin, edBatlerA, edBatlerB, laLoss
    QTest::addColumn<QStringList>("end");   // edFinTime, edWinName, laBiko
    QTest::addColumn<int>("bar");
    QTest::addColumn<QString>("loser"); // base/text of edBatlerB
    // The bar shows the share of the time limit used: 5 min 3 s are 303 of 1800 seconds, 16.8
    // percent, cut to 16. The tournament remark joins the match name, which leaves laBiko empty.
    QTest::newRow("tournament final") << 0
                                      << QStringList{u"1997/04/05"_s, u"東都ホール"_s, u"トーナメント決勝"_s,
                                                     u"30分１本勝負"_s}
                                      << QStringList{u"○"_s, u"山田太郎"_s, u"鈴木一郎"_s, u"×"_s}
                                      << QStringList{u"05分03秒"_s, u"腕ひしぎ逆十字固め"_s, QString()} << 16
                                      << u"#000000/#ffffff"_s;
    // Ended in round 2 after 3 min 5 s. With the full first round of 5 minutes that makes 485 of 3
    // x 300 = 900 seconds, 53.9 percent, cut to 53. Outside a tournament the remark stands in
    // laBiko.
    QTest::newRow("ranking, rounds") << 1
                                     << QStringList{u"2021/02/13"_s, u"水戸市民体育館"_s, u"ランキング戦"_s,
                                                    u"5分 3ラウンド"_s}
                                     << QStringList{u"○"_s, u"鈴木一郎"_s, u"山田太郎"_s, u"×"_s}
                                     << QStringList{u"2ラウンド 3分 5秒"_s, u"判定"_s, u"初防衛"_s} << 53
                                     << u"#000000/#ffffff"_s;
    // A draw has no loser: both marks are △, the second name box has the same white as the first,
    // time and technique stay empty, and the bar is full.
    QTest::newRow("draw") << 2 << QStringList{u"1997/04/05"_s, u"東都ホール"_s, QString(), u"30分１本勝負"_s}
                          << QStringList{u"△"_s, u"山田太郎"_s, u"鈴木一郎"_s, u"△"_s}
                          << QStringList{QString(), QString(), QString()} << 100 << u"#ffffff/#000000"_s;
}

void TestDetailWindows::matchShown()
{
    QFETCH(int, n);
    QFETCH(QStringList, top);
    QFETCH(QStringList, names);
    QFETCH(QStringList, end);
    QFETCH(int, bar);
    QFETCH(QString, loser);
    Program p;
    p.start();
    TfmMatchD &d = p.match();
    // Another match first: nothing of it may be left over.
    d.DataSet(n == 0 ? 2 : 0);
    // Hidden so that the check below proves that DataSet itself shows the window.
    d.hide();
    d.DataSet(n);
    QVERIFY(d.isVisible());
    QCOMPARE(d.matchNumber(), n);
    QCOMPARE((QStringList{d.laDate->text(), d.laKaijo->text(), d.laMatchName->text(), d.laMatchTime->text()}), top);
    QCOMPARE((QStringList{d.laWin->text(), d.edBatlerA->text(), d.edBatlerB->text(), d.laLoss->text()}), names);
    QCOMPARE((QStringList{d.edFinTime->text(), d.edWinName->text(), d.laBiko->text()}), end);
    QCOMPARE(d.pbTime->value(), bar);
    QCOMPARE(boxColours(d.edBatlerA), u"#ffffff/#000000"_s);
    QCOMPARE(boxColours(d.edBatlerB), loser);
    // With the cursor at the start, a name too long for its box shows its beginning and not its
    // end.
    QCOMPARE(d.edBatlerA->cursorPosition(), 0);
}

// The tables hold matches 0 to 4, so number 5 is past the end. Matches 3 and 4 can be read
// themselves, but point to a fighter and an event that can't.
void TestDetailWindows::matchFailureLeavesTheWindow_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("loser past the end of SK.Dat") << 3;
    QTest::newRow("event past the end of TK.Dat") << 4;
    QTest::newRow("match past the end of MK.Dat") << 5;
}

void TestDetailWindows::matchFailureLeavesTheWindow()
{
    QFETCH(int, n);
    Program p;
    p.start();
    TfmMatchD &d = p.match();
    d.DataSet(1);
    d.hide();
    const QStringList before = shown(&d);
    // DataSet has to read all its records before it changes a control or the match number. If it
    // filled the window as it read, a failure halfway would leave a mix of two matches on show.
    QVERIFY_THROWS_EXCEPTION(IoError, d.DataSet(n));
    QCOMPARE(shown(&d), before);
    QCOMPARE(d.matchNumber(), 1);
    QVERIFY(!d.isVisible());
}

void TestDetailWindows::fighterShown_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QList<int>>("c");
    QTest::addColumn<QStringList>("texts"); // edNipName, laAlpName, laTarsa, laSei, laBiko, laResult
    QTest::addColumn<QList<int>>("widths"); // ggWin, ggR, ggT
    QTest::addColumn<QList<int>>("progress");
    QTest::addColumn<QStringList>("fore");
    // The total gauge fits six pixels for each match won or lost, here 4 x 6 = 24. The ranking
    // gauge stands at 100 for its 12 matches, and 9 of 12 won give 75 percent. Without a
    // tournament match the third gauge has no width.
    QTest::newRow("3-1, ranking 9-3") << 0 << QList<int>{3, 1, 0, 9, 3}
                                      << QStringList{u"山田太郎"_s,         u"Taro Yamada"_s,
                                                     u"ダイナマイト道場"_s, u"1970 年 05 月 09 日生"_s,
                                                     u"右構え"_s,           u"  4 戦   3 勝   1 敗"_s}
                                      << QList<int>{24, 100, 0} << QList<int>{75, 75, 0}
                                      << QStringList{u"#0000ff"_s, u"#0000ff"_s, u"#ff0000"_s};
    // Draws count among the matches in the text but not in the gauge: 2 wins and 1 loss give 3 x 6
    // = 18 pixels and 66 percent, cut from 66.7. In the tournament 1 of 4 gives 40 pixels and 25
    // percent. The three colours go with the shares 66, 0 and 25.
    QTest::newRow("2-1-1, tournament 1-3")
        << 1 << QList<int>{2, 1, 1, 0, 0, 0, 1, 3}
        << QStringList{u"鈴木一郎"_s,  u"Ichiro Suzuki"_s, u"フリー"_s,
                       u"1980 年生"_s, QString(),          u"  4 戦   2 勝   1 敗   1 引き分け"_s}
        << QList<int>{18, 0, 40} << QList<int>{66, 0, 25} << QStringList{u"#008080"_s, u"#ff0000"_s, u"#ffff00"_s};
    // No match at all must not lead to a division by zero: widths and shares are 0.
    QTest::newRow("no match") << 1 << QList<int>{}
                              << QStringList{u"鈴木一郎"_s,  u"Ichiro Suzuki"_s, u"フリー"_s,
                                             u"1980 年生"_s, QString(),          u"  0 戦   0 勝   0 敗"_s}
                              << QList<int>{0, 0, 0} << QList<int>{0, 0, 0}
                              << QStringList{u"#ff0000"_s, u"#ff0000"_s, u"#ff0000"_s};
}

void TestDetailWindows::fighterShown()
{
    QFETCH(int, n);
    QFETCH(QList<int>, c);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, widths);
    QFETCH(QList<int>, progress);
    QFETCH(QStringList, fore);
    Program p;
    p.start();
    TfmBatlerD &d = p.fighter();
    // The sizes and the colour the gauges have before any fighter is shown; DataSet then replaces
    // them.
    QCOMPARE(d.ggWin->width(), 213);
    QCOMPARE(d.ggWin->foreColor(), QColor(0, 128, 128));
    QCOMPARE(d.ggR->width(), 100);
    QCOMPARE(d.ggT->width(), 100);
    // Another fighter with every gauge showing first.
    d.DataSet(1 - n, counts({50, 50, 0, 20, 20, 0, 20, 20}));
    d.DataSet(n, counts(c));
    QVERIFY(d.isVisible());
    QCOMPARE((QStringList{d.edNipName->text(), d.laAlpName->text(), d.laTarsa->text(), d.laSei->text(),
                          d.laBiko->text(), d.laResult->text()}),
             texts);
    const TGauge *gauges[] = {d.ggWin, d.ggR, d.ggT};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(gauges[i]->width(), widths[i]);
        QCOMPARE(gauges[i]->isHidden(), widths[i] == 0);
        QCOMPARE(gauges[i]->isVisible(), widths[i] > 0);
        QCOMPARE(gauges[i]->progress(), progress[i]);
        QCOMPARE(gauges[i]->foreColor().name(), fore[i]);
        QCOMPARE(gauges[i]->backColor(), QColor(Qt::white));
        // The two pixels of the frame don't count, and std::max keeps the inner width of a hidden
        // gauge at 0 rather than -2. A width of 18 at 66 percent fills 16 * 66 / 100 = 10 pixels.
        QCOMPARE(gauges[i]->filledWidth(), (std::max(widths[i], 2) - 2) * progress[i] / 100);
    }
    QCOMPARE(d.edNipName->font().pixelSize(), 22);
    QVERIFY(d.edNipName->isReadOnly());
    QVERIFY(!(d.edNipName->focusPolicy() & Qt::TabFocus));
    QCOMPARE(boxColours(d.edNipName), u"#ffffff/#000000"_s);
    QVERIFY(d.laResult->autoFillBackground());
    QCOMPARE(d.laResult->palette().color(QPalette::Window), QColor(Qt::white));
    QStringList captions;
    // A caption that isn't found is skipped, so the list comes out short and the comparison fails
    // with a message instead of a null pointer being used.
    for (const char16_t *name : {u"Label10", u"Label1", u"Label2", u"Label3"})
        if (const auto *l = d.findChild<QLabel *>(QString::fromUtf16(name)))
            captions << l->text();
    QCOMPARE(captions, (QStringList{u"通算成績"_s, u"勝率 全体"_s, u"ランキング戦"_s, u"トーナメント"_s}));
}

void TestDetailWindows::fighterFailureLeavesTheWindow_data()
{
    QTest::addColumn<int>("n");
    // Fighter 2 exists but names affiliation 9; fighter 3 doesn't exist, as the table ends at 2.
    QTest::newRow("affiliation past the end of RK.Dat") << 2;
    QTest::newRow("fighter past the end of SK.Dat") << 3;
}

void TestDetailWindows::fighterFailureLeavesTheWindow()
{
    QFETCH(int, n);
    Program p;
    p.start();
    TfmBatlerD &d = p.fighter();
    d.DataSet(0, counts({3, 1, 0, 1, 1}));
    d.hide();
    const QStringList before = shown(&d);
    // The counts differ from those already on show, so a gauge or total changed before the
    // exception would be noticed in the comparison.
    QVERIFY_THROWS_EXCEPTION(IoError, d.DataSet(n, counts({1, 1, 1, 1, 1, 1, 1, 1, 1})));
    QCOMPARE(shown(&d), before);
    QVERIFY(!d.isVisible());
}

void TestDetailWindows::eventShown_data()
{
    QTest::addColumn<int>("t");
    QTest::addColumn<QStringList>("texts"); // laDate, laKaijo, laTaikaiName
    QTest::addColumn<int>("points");
    // The font is 14 points for the short name, 10 for the one of 32 bytes and 8 for the longest.
    QTest::newRow("short name") << 0 << QStringList{u"1997 年 04 月 05 日"_s, u"東都ホール"_s, u"新春格闘祭"_s} << 14;
    QTest::newRow("16 double-byte characters")
        << 1 << QStringList{u"2021 年 02 月 13 日"_s, u"水戸市民体育館"_s, u"闘闘闘闘闘闘闘闘闘闘闘闘闘闘闘闘"_s} << 10;
    QTest::newRow("long name") << 2
                               << QStringList{u"2022 年 11 月 03 日"_s, u"那覇サンプラザホール"_s,
                                              u"ニューカマーズ Vol.1 ウェルター級王座決定トーナメント ～闘いの殿堂～"_s}
                               << 8;
}

void TestDetailWindows::eventShown()
{
    QFETCH(int, t);
    QFETCH(QStringList, texts);
    QFETCH(int, points);
    Program p;
    p.start();
    TfmTaikaiD &d = p.event();
    // The event shown first has a different font size, so the size must be able to grow again as
    // well as shrink.
    d.DataSet(t == 0 ? 2 : 0);
    d.DataSet(t);
    QVERIFY(d.isVisible());
    QCOMPARE(d.eventNumber(), t);
    QCOMPARE((QStringList{d.laDate->text(), d.laKaijo->text(), d.laTaikaiName->text()}), texts);
    const QFont f = d.laTaikaiName->font();
    // The points are turned into pixels with the window's own resolution, which keeps the test
    // independent of the screen it runs on.
    QCOMPARE(f.pixelSize(), pixelsFromPoints(points, screenDpi(&d)));
    QCOMPARE(f.family(), u"ＭＳ Ｐゴシック"_s);
    QVERIFY(f.bold());
    QCOMPARE(d.laTaikaiName->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    QCOMPARE(d.laTaikaiName->parentWidget(), d.Panel1);
    // The band is 34 pixels high, ends at 72 and spans the whole window width of 472.
    QCOMPARE(d.Panel1->geometry(), QRect(0, 72 - 34, 472, 34));
    QVERIFY(d.Panel1->autoFillBackground());
    QCOMPARE(d.Panel1->palette().color(QPalette::Window), QColor(0, 0, 128));
    // Even the longest name is not cut off: it wraps within the band.
    QVERIFY(d.laTaikaiName->heightForWidth(d.laTaikaiName->width()) <= d.laTaikaiName->height());
}

void TestDetailWindows::eventFailureLeavesTheWindow()
{
    Program p;
    p.start();
    TfmTaikaiD &d = p.event();
    // Starts from the long name with its small font, which the recorded list includes; a font
    // reset before the failure would show.
    d.DataSet(2);
    d.hide();
    const QStringList before = shown(&d);
    QVERIFY_THROWS_EXCEPTION(IoError, d.DataSet(3));
    QCOMPARE(shown(&d), before);
    QCOMPARE(d.eventNumber(), 2);
    QVERIFY(!d.isVisible());
}

void TestDetailWindows::reviewButtons_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("match") << u"fmMatchD"_s;
    QTest::newRow("event") << u"fmTaikaiD"_s;
}

void TestDetailWindows::reviewButtons()
{
    QFETCH(QString, name);
    Program p;
    p.start();
    p.match().DataSet(0);
    p.event().DataSet(0);
    QWidget *w = p.window(name);
    auto *b = w->findChild<QToolButton *>();
    QVERIFY(b);
    // The button found must be the form's own SpeedButton1 and not some other tool button.
    QCOMPARE(b, name == u"fmMatchD"_s ? p.match().SpeedButton1 : p.event().SpeedButton1);
    QCOMPARE(b->text(), u"記"_s);
    QCOMPARE(b->toolTip(), u"この試合の観戦記を表示します（Alt+K）"_s);
    QCOMPARE(b->size(), QSize(25, 25));
    // right() is the last column inside the button, so four pixels stay free between it and the
    // window's edge.
    QCOMPARE(b->geometry().right(), w->width() - 5);
    // Without the review log window the button has nothing to open.
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(w->isVisible());
}

void TestDetailWindows::positions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("designed");
    // Left and top.
    QTest::newRow("match") << u"fmMatchD"_s << QPoint(260, 5);
    QTest::newRow("fighter") << u"fmBatlerD"_s << QPoint(161, 4);
    QTest::newRow("event") << u"fmTaikaiD"_s << QPoint(149, 6);
}

void TestDetailWindows::positions()
{
    QFETCH(QString, name);
    QFETCH(QPoint, designed);
    {
        // A scope of its own, so that these windows and their directory are gone before the second
        // Program starts.
        Program fresh;
        fresh.start();
        QCOMPARE(fresh.window(name)->pos(), designed);
        // Never shown: the designed place is written back.
        fresh.forms->destroyAll();
        const IniFile ini(fresh.ini);
        QCOMPARE(ini.readInteger(name, u"Left", -1), designed.x());
        QCOMPARE(ini.readInteger(name, u"Top", -1), designed.y());
    }
    Program p;
    // Written before start(), because the windows take their places from the file as they are
    // created. The width and height of 900 must have no effect on the fixed size.
    test::writeBytes(p.ini, "[Application]\r\nVersion=55\r\n[" + name.toStdString()
                                + "]\r\nTop=40\r\nLeft=60\r\nWidth=900\r\nHeight=900\r\n");
    p.start();
    QWidget *w = p.window(name);
    QCOMPARE(w->pos(), QPoint(60, 40));
    QCOMPARE(w->minimumSize(), w->maximumSize());
    // The window is moved only once it is on screen, as a user would do it. 70 and 90 differ from
    // both the designed and the stored place, so only the new place can pass.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->move(70, 90);
    p.forms->destroyAll();
    const IniFile ini(p.ini);
    // The default of -1 tells a missing entry from a stored one.
    QCOMPARE(ini.readInteger(name, u"Left", -1), 70);
    QCOMPARE(ini.readInteger(name, u"Top", -1), 90);
    // The size is fixed and not kept: what stood there is left alone.
    QCOMPARE(ini.readInteger(name, u"Width", -1), 900);
    QCOMPARE(ini.readInteger(name, u"Height", -1), 900);
}

void TestDetailWindows::longTexts_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("n");
    QTest::addColumn<QStringList>("cut"); // the controls too short for their texts
    // The names in the last column must stand in the order in which the controls are created,
    // since the test collects them that way.
    QTest::newRow("match, a tournament remark of 50 bytes") << u"fmMatchD"_s << 0 << QStringList{u"laMatchName"_s};
    QTest::newRow("match, one of 28 bytes") << u"fmMatchD"_s << 1 << QStringList{};
    // Winner of match 2 is fighter 0 with the 40-byte name. Its remark of 50 bytes stands in
    // laBiko, which has the room for it and so is not listed.
    QTest::newRow("match, a full name of 40 bytes and a technique of 48")
        << u"fmMatchD"_s << 2 << QStringList{u"edBatlerA"_s, u"edWinName"_s};
    QTest::newRow("fighter, every text at full length")
        << u"fmBatlerD"_s << 0 << QStringList{u"laAlpName"_s, u"laTarsa"_s, u"laBiko"_s};
    // The same Latin name that is cut in the row above shows whole here: a short affiliation
    // leaves it the room.
    QTest::newRow("fighter, a full-length Latin name and a short affiliation") << u"fmBatlerD"_s << 2 << QStringList{};
    QTest::newRow("event, a venue of 30 bytes") << u"fmTaikaiD"_s << 0 << QStringList{};
}

void TestDetailWindows::longTexts()
{
    QFETCH(QString, window);
    QFETCH(int, n);
    QFETCH(QStringList, cut);
    Program p(kLongRKT, kLongSKT, kLongTKT, kLongMKT);
    p.start();
    if (window == u"fmMatchD")
        p.match().DataSet(n);
    else if (window == u"fmBatlerD")
        p.fighter().DataSet(n, counts({3, 1, 1}));
    else
        p.event().DataSet(n);
    QWidget *w = p.window(window);
    // The window must be on screen before the checks, as they map positions to the screen and open
    // tooltips there.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The designed size is kept, and nothing runs into anything else.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    const QList<QWidget *> children = w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *c : children) {
        QVERIFY2(w->rect().contains(c->geometry()), qPrintable(where(c)));
        for (QWidget *other : children)
            if (other != c && !qobject_cast<TGauge *>(c) && !qobject_cast<TGauge *>(other))
                QVERIFY2(!c->geometry().intersects(other->geometry()),
                         qPrintable(where(c) + u" and "_s + where(other)));
    }
    // Each text shows whole where it has the room; where it is cut, resting
    // the mouse on it shows the whole text.
    QStringList wasCut;
    // All descendants this time, so that the event name inside the panel is covered too.
    for (QWidget *c : w->findChildren<QWidget *>()) {
        QString text;
        bool whole = true;
        if (auto *l = qobject_cast<FitLabel *>(c)) {
            text = l->text();
            // Whole means that the label doesn't report a cut and that its text wraps, is empty or
            // fits the width.
            whole = !l->cut() && (l->wordWrap() || l->text().isEmpty() || l->sizeHint().width() <= l->width());
        } else if (auto *e = qobject_cast<QLineEdit *>(c)) {
            text = e->text();
            whole = textFits(e);
        } else {
            continue;
        }
        // A tooltip of the test's own stands until the control shows one.
        const QString none = u"(no tooltip)"_s;
        QToolTip::showText(w->mapToGlobal(QPoint()), none, w);
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), c->mapToGlobal(QPoint(2, 2)));
        // sendEvent() returns only after the control has dealt with the event, so the tooltip can
        // be read at once. A control with a whole text has to leave the placeholder alone.
        QCoreApplication::sendEvent(c, &help);
        QCOMPARE(QToolTip::text(), whole ? none : text);
        if (!whole)
            wasCut << c->objectName();
    }
    // The tooltip is shared by the whole application and would otherwise stay on for the next row.
    QToolTip::hideText();
    QCOMPARE(wasCut, cut);
}

void TestDetailWindows::closingClosesTheResultsGrid_data()
{
    QTest::addColumn<bool>("fighter");
    QTest::addColumn<bool>("grids");
    QTest::newRow("fighter") << true << true;
    QTest::newRow("event") << false << true;
    QTest::newRow("fighter, no grid window") << true << false;
    // Without grid windows there is nothing to close along with the detail window, and closing
    // must still work.
    QTest::newRow("event, no grid window") << false << false;
}

void TestDetailWindows::closingClosesTheResultsGrid()
{
    QFETCH(bool, fighter);
    QFETCH(bool, grids);
    Program p;
    p.start(grids);
    QWidget *detail = fighter ? static_cast<QWidget *>(&p.fighter()) : &p.event();
    QWidget *grid = nullptr;
    QWidget *other = nullptr;
    TSensekiRec s;
    if (grids) {
        if (fighter) {
            p.forms->fmBatlerG->DataSet(1, s);
            grid = p.forms->fmBatlerG;
        } else {
            p.forms->fmTaikaiG->DataSet(1);
            grid = p.forms->fmTaikaiG;
        }
        // The grid of the other kind is opened too, to prove that closing a detail window takes
        // only its own grid with it.
        other = fighter ? static_cast<QWidget *>(p.forms->fmTaikaiG) : p.forms->fmBatlerG;
        other->show();
        QVERIFY(grid->isVisible());
    }
    // Fighter 1 and event 1 are those whose matches all have their records.
    if (fighter)
        p.fighter().DataSet(1, s);
    else
        p.event().DataSet(1);
    QVERIFY(detail->isVisible());
    // close() returns false if the window refuses, for example by ignoring the close event.
    QVERIFY(detail->close());
    QVERIFY(!detail->isVisible());
    if (grids) {
        QVERIFY(!grid->isVisible());
        QVERIFY(other->isVisible()); // the other kind's grid stays
    }
}

// Supplies main() with a QApplication. The moc output is included after it because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_MAIN(TestDetailWindows)
#include "tst_detailwindows.moc"
