// 格付け and the analysis' 格付け推移 on the database of analysisdb.h: the
// ranking opened from the 検索 menu once the ratings are ready, its fields
// (the date, the system, the least matches, the years), the way to the
// fighter's analysis, the curve with its points, colours and tooltips, the
// settings kept, and the ratings kept until an import.

#include "core/ratings/keeper.h"
#include "core/settings/inifile.h"
#include "tests/support/analysisdb.h"
#include "tests/support/registry.h"
#include "ui/analysis/chartparts.h"
#include "ui/analysis/ratingchart.h"
#include "ui/kit/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace movrek;
using namespace movrek::test;
using namespace movrek::ui;
using namespace Qt::StringLiterals;

namespace {

struct App {
    QTemporaryDir dir;
    std::unique_ptr<Forms> forms;
    App() { writeAnalysisDb(dir.path()); }
    void start()
    {
        using W = test::Window;
        forms = startWindows({dir.path(), dir.filePath(u"movrek.INI"_s), {}},
                             {W::BatlerD, W::BatlerG, W::Analysis, W::Ratings});
    }
};

// The grid's rows, each as its cells joined by tabs.
QStringList rows(const QTableView *g)
{
    QStringList out;
    const QAbstractItemModel *m = g->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        out << cells.join(u'\t');
    }
    return out;
}

QStringList column(const QTableView *g, int c)
{
    QStringList out;
    for (const QString &r : rows(g))
        out << r.section(u'\t', c, c);
    return out;
}

} // namespace

class TestRatingsWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { msg::setTestMode(true); }
    void cleanup() { QCOMPARE(msg::takeRecords().size(), 0); }
    void ranking();
    void curve();
    void keptUntilAnImport();
    void parametersFromTheSettingsFile();
};

void TestRatingsWindow::ranking()
{
    App app;
    app.start();
    Forms &f = *app.forms;
    QCOMPARE(f.fmMain->KG1->text(), u"格付け(&G)"_s);
    f.fmMain->KG1->trigger();
    TfmRatings *w = f.fmRatings;
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), u"格付け"_s);
    QTRY_VERIFY(!w->computing());
    QCOMPARE(f.helpTopic(w), u"ratings"_s);

    // The last event's day, at least 5 matches, active in the last 3 years:
    // 山田 (11 matches), アントン (6) and 鈴木 (5), by rating.
    QCOMPARE(w->edDate->text(), u"2022-01-09"_s);
    QCOMPARE(w->edMinMatches->value(), 5);
    QCOMPARE(w->edActiveYears->value(), 3);
    const QStringList shown = rows(w->sg01);
    QCOMPARE(shown.size(), 3);
    QCOMPARE(w->sg01->model()->headerData(3, Qt::Horizontal).toString(), u"±"_s);
    QCOMPARE(column(w->sg01, 0), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    QCOMPARE(shown[0].section(u'\t', 1, 1), u"山田　太郎"_s);
    QCOMPARE(shown[0].section(u'\t', 4, 5), u"11\t2022/01/09"_s);
    QVERIFY(shown[0].section(u'\t', 2, 2).toDouble() > shown[1].section(u'\t', 2, 2).toDouble());
    QCOMPARE(w->laStatus->text(), u"3 人（w² 14）"_s);

    // Fewer matches: 佐藤 too (4); 田中, without a match, never.
    w->edMinMatches->setValue(0);
    QCOMPARE(rows(w->sg01).size(), 4);
    // Another day, typed as the grids write it: only 2019/10/10's two.
    w->edDate->setText(u"2019/12/31"_s);
    QCOMPARE(column(w->sg01, 1), (QStringList{u"山田　太郎"_s, u"佐藤　花子"_s}));
    QCOMPARE(column(w->sg01, 5), (QStringList{u"2019/10/10"_s, u"2019/10/10"_s}));
    // A date that is none leaves the rows as they were, in red.
    w->edDate->setText(u"2019-02-30"_s);
    QVERIFY(w->edDate->styleSheet().contains(u"#C00000"_s));
    QCOMPARE(rows(w->sg01).size(), 2);
    w->edDate->setText(u"2022-01-09"_s);
    QVERIFY(w->edDate->styleSheet().isEmpty());
    // Active within a year: 佐藤 last fought in 2022 too; 0: no limit.
    w->edActiveYears->setValue(1);
    QCOMPARE(rows(w->sg01).size(), 4);
    // Elo: no ±.
    w->cbSystem->setCurrentIndex(1);
    QCOMPARE(column(w->sg01, 3), QStringList(4, QString()));
    QCOMPARE(w->ranking().query().system, RatingSystem::Elo);

    // Enter on a row opens that fighter's analysis at once.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->sg01->setCurrentIndex(w->sg01->model()->index(1, 1));
    w->sg01->setFocus();
    QTest::keyClick(w->sg01, Qt::Key_Return);
    QVERIFY(f.fmAnalysis->isVisible());
    QCOMPARE(static_cast<int>(w->ranking().row(1).fighter), f.fmAnalysis->fighter());

    // The fields are kept in the settings file with the window's place.
    app.forms.reset();
    const IniFile ini(app.dir.filePath(u"movrek.INI"_s));
    QCOMPARE(ini.readInteger(u"fmRatings", u"MinMatches", -1), 0);
    QCOMPARE(ini.readInteger(u"fmRatings", u"ActiveYears", -1), 1);
    QCOMPARE(ini.readInteger(u"fmRatings", u"System", -1), 1);
    QCOMPARE(ini.readString(u"fmRatings", u"W2", u""), u"14"_s);
    QCOMPARE(ini.readString(u"fmRatings", u"K", u""), u"32"_s);
    app.start();
    QCOMPARE(app.forms->fmRatings->edMinMatches->value(), 0);
    QCOMPARE(app.forms->fmRatings->edActiveYears->value(), 1);
    QCOMPARE(app.forms->fmRatings->cbSystem->currentIndex(), 1);
}

void TestRatingsWindow::curve()
{
    // 山田's six days: 2019/10/10 W; 2020/01/12 W; 2020/06/06 W D; 2021/03/03
    // L L W; 2021/11/11 D W; 2022/01/09 W W.
    App app;
    app.start();
    TfmAnalysis *a = app.forms->fmAnalysis;
    a->DataSet(0);
    QCOMPARE(a->pcAnalysis->tabText(4), u"格付け推移(&G)"_s);
    a->pcAnalysis->setCurrentIndex(4);
    QTRY_VERIFY(a->chRating->curve());
    TRatingChart *c = a->chRating;
    QCOMPARE(c->curve()->points().size(), std::size_t(6));
    QVERIFY2(a->laRatingBest->text().startsWith(u"最高 "_s), qPrintable(a->laRatingBest->text()));
    QVERIFY(a->laRatingBest->text().contains(u"Elo の最高 "_s));
    QVERIFY(QTest::qWaitForWindowExposed(a));
    QVERIFY(c->isVisible() && c->height() > 80);

    // The days from left to right; higher ratings higher up; the axis holds them all.
    for (std::size_t p = 1; p < 6; ++p)
        QVERIFY(c->pointAt(p).x() > c->pointAt(p - 1).x());
    const auto &pts = c->curve()->points();
    for (std::size_t p = 0; p < 6; ++p) {
        QVERIFY(c->axisBottom() <= pts[p].rating - pts[p].deviation
                && pts[p].rating + pts[p].deviation <= c->axisTop());
        for (std::size_t q = 0; q < 6; ++q)
            if (pts[p].rating > pts[q].rating + 1)
                QVERIFY(c->pointAt(p).y() < c->pointAt(q).y());
    }
    // Each point's tooltip is its day's: the date, the matches, the ratings.
    QCOMPARE(c->pointNear(c->pointAt(2) + QPoint(2, 30)), std::optional<std::size_t>(2));
    const QString tip = c->curve()->pointText(2);
    QVERIFY2(tip.startsWith(u"2020/06/06\n夏20　あんとん　勝\n夏20　鈴木　一郎　分\n格付け "_s), qPrintable(tip));
    QVERIFY(!c->pointNear(QPoint(1, 1)));

    // The points in the colour of the day's result: a win and a draw is a
    // win's, two losses and a win a loss's.
    const QImage image = c->grab().toImage();
    QCOMPARE(image.pixelColor(c->pointAt(2)), colourOf(Outcome::Win));
    QCOMPARE(image.pixelColor(c->pointAt(3)), colourOf(Outcome::Loss));
    QCOMPARE(image.pixelColor(c->pointAt(4)), colourOf(Outcome::Win));
    // 鈴木: 2020/06/06 a draw, 2021/03/03 a win and a loss: a draw's colour both.
    a->DataSet(1);
    QTRY_COMPARE(c->curve()->fighter(), 1);
    const QImage suzuki = c->grab().toImage();
    QCOMPARE(suzuki.pixelColor(c->pointAt(1)), colourOf(Outcome::Draw));
    QCOMPARE(suzuki.pixelColor(c->pointAt(2)), colourOf(Outcome::Draw));
    QCOMPARE(suzuki.pixelColor(c->pointAt(0)), colourOf(Outcome::Loss));

    // A fighter without matches: an empty chart, and it says so.
    a->DataSet(4);
    QTRY_COMPARE(a->laRatingBest->text(), u"試合がありません"_s);
    QVERIFY(c->curve()->points().empty());
}

void TestRatingsWindow::keptUntilAnImport()
{
    App app;
    app.start();
    Forms &f = *app.forms;
    f.openRatings();
    QTRY_VERIFY(!f.fmRatings->computing());
    // Asked again, the same ratings, at once.
    const auto kept = f.ratings().ratings(GridSource::of(f.store())).result();
    f.fmRatings->hide();
    f.openRatings();
    QVERIFY(!f.fmRatings->computing());
    QCOMPARE(f.ratings().ratings(GridSource::of(f.store())).result(), kept);

    // A new event and a match of 田中 against 佐藤: after the import the
    // ratings are computed again, and the ranking is that of the new last day.
    std::string tkt = readBytes(app.dir.filePath(u"TKT.TXT"_s));
    writeBytes(app.dir.filePath(u"TKT.TXT"_s), tkt + sj(u"6,0,2023,2,2,後楽園,春の陣2023,春23\r\n"));
    std::string mkt = readBytes(app.dir.filePath(u"MKT.TXT"_s));
    writeBytes(app.dir.filePath(u"MKT.TXT"_s), mkt + "13,0,6,1,4,3,0,0,30,0,0,KO,0,1,0,0,0,0,\r\n");
    f.fmMain->mnRead->trigger();
    QCOMPARE(msg::takeRecords().size(), 1); // the counts
    f.openRatings();
    QTRY_VERIFY(!f.fmRatings->computing());
    QVERIFY(f.ratings().ratings(GridSource::of(f.store())).result() != kept);
    QCOMPARE(f.fmRatings->edDate->text(), u"2023-02-02"_s);
    f.fmRatings->edMinMatches->setValue(1);
    QVERIFY(column(f.fmRatings->sg01, 1).contains(u"田中　次郎"_s));
}

void TestRatingsWindow::parametersFromTheSettingsFile()
{
    // The w² and K a user found with movrek-cli ratings --evaluate, set in
    // the settings file: both windows rate with them; a value that is none
    // gives the default.
    App app;
    {
        IniFile ini(app.dir.filePath(u"movrek.INI"_s));
        ini.writeString(u"fmRatings", u"W2", u"7"_s);
        ini.writeString(u"fmRatings", u"K", u"16"_s);
        ini.writeInteger(u"fmRatings", u"System", 1);
    }
    app.start();
    Forms &f = *app.forms;
    f.openRatings();
    QTRY_VERIFY(!f.fmRatings->computing());
    QCOMPARE(f.fmRatings->laStatus->text(), u"3 人（K 16）"_s);
    f.fmRatings->cbSystem->setCurrentIndex(0);
    QCOMPARE(f.fmRatings->laStatus->text(), u"3 人（w² 7）"_s);
    f.openAnalysis(0);
    QTRY_VERIFY(f.fmAnalysis->chRating->curve());
    QCOMPARE(f.fmAnalysis->chRating->curve()->ratings().params(), (RatingParams{7, 16}));
    // Elo after 山田's first match with K 16.
    QCOMPARE(ratingText(f.fmAnalysis->chRating->curve()->games()[0].elo), std::string("1508.0"));

    IniFile(app.dir.filePath(u"movrek.INI"_s)).writeString(u"fmRatings", u"K", u"-3"_s);
    QCOMPARE(readRatingParams(IniFile(app.dir.filePath(u"movrek.INI"_s))), (RatingParams{7, DefaultK}));
}

QTEST_MAIN(TestRatingsWindow)
#include "tst_ratingswindow.moc"
