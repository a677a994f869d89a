// movrek-cli stats, h2h and records on the database of analysisdb.h, whose
// every figure is known by hand, as a separate process.

#include "tests/support/analysisdb.h"
#include "tests/support/clirun.h"

#include <QTest>

using namespace Qt::StringLiterals;
using movrek::test::Run;
using movrek::test::sj;

namespace {

// A fresh folder with the analysis database, already imported, for one test. Tests may add lines
// or remove files without disturbing the others.
class Db : public movrek::test::CliFolder {
public:
    Db()
    {
        movrek::test::writeAnalysisDb(dir.path());
        QCOMPARE(cli({u"import"_s}).exit, 0);
    }
};

// The sections of an output, split at its empty lines.
QList<QStringList> sections(const Run &r)
{
    // Starts with one empty section, so that last() is valid for the first line. From then on an
    // empty line opens a new section: three empty lines give four sections, and a title with no
    // rows is a section of one line.
    QList<QStringList> out{{}};
    for (const QString &l : r.lines()) {
        if (l.isEmpty())
            out.append(QStringList());
        else
            out.last() << l;
    }
    return out;
}

} // namespace

// Fighters are numbered from 0 and the database has five: 0 to 3 have fought, 4 has no match, and
// 5 is the first number past the end. The tests below lean on these limits.
class TestCliAnalysis : public QObject {
    Q_OBJECT
private slots:
    void stats();
    void statsWithoutMatches();
    void h2h();
    void records();
    void recordsOptions_data();
    void recordsOptions();
    void sjis();
    void failures_data();
    void failures();
    void incompleteImport();
};

// Compares the whole output for fighter 0, so a change of order, spacing or rounding is caught
// along with a wrong figure.
void TestCliAnalysis::stats()
{
    Db db;
    const Run r = db.cli({u"stats"_s, u"0"_s});
    QCOMPARE(r.exit, 0);
    QCOMPARE(r.err, QByteArray());
    // The figures check one another. The rate leaves out draws: 7 / (7 + 2) = 77.8. The kinds of
    // bout add up to 6 + 3 + 2 = 11, and so do the two formats with 7 + 4, the years and the
    // opponents. A draw ends a winning streak but not an unbeaten one, hence 3 against 5.
    // Opponents with equally many bouts, here 1 and 2, stand in the order of their numbers.
    QCOMPARE(r.lines(), (QStringList{
                            u"戦数\t11"_s,
                            u"勝\t7"_s,
                            u"敗\t2"_s,
                            u"分\t2"_s,
                            u"勝率\t77.8"_s,
                            u"現在\t3連勝"_s,
                            u"最長連勝\t3\t2021/11/11\t2022/01/09"_s,
                            u"最長連敗\t2\t2021/03/03\t2021/03/03"_s,
                            u"最長無敗\t5\t2021/03/03\t2022/01/09"_s,
                            u"通常\t6\t4\t1\t1\t80.0"_s,
                            u"ランキング戦\t3\t2\t1\t0\t66.7"_s,
                            u"トーナメント\t2\t1\t0\t1\t100.0"_s,
                            u"1本勝負\t7\t5\t1\t1\t83.3"_s,
                            u"ラウンド制\t4\t2\t1\t1\t66.7"_s,
                            u"初戦\t2020/01/12\t新春20"_s,
                            u"最終戦\t2022/01/09\t新春22"_s,
                            u"最速勝利\t01:30\t2022/01/09\t新春22"_s,
                            u"平均勝利時間\t05:02"_s,
                            QString(),
                            u"年\t戦\t勝\t敗\t分"_s,
                            u"2019\t1\t1\t0\t0"_s,
                            u"2020\t3\t2\t0\t1"_s,
                            u"2021\t5\t2\t2\t1"_s,
                            u"2022\t2\t2\t0\t0"_s,
                            QString(),
                            u"決め技\t勝\t敗"_s,
                            u"腕ひしぎ逆十字固め\t3\t0"_s,
                            u"KO\t2\t0"_s,
                            u"（記録なし）\t1\t1"_s,
                            u"判定\t1\t1"_s,
                            QString(),
                            u"対戦相手\t戦\t勝\t敗\t分\t最終対戦"_s,
                            u"鈴木　一郎\t4\t2\t1\t1\t2021/03/03\t1"_s,
                            u"あんとん\t4\t2\t1\t1\t2021/11/11\t2"_s,
                            u"佐藤　花子\t3\t3\t0\t0\t2022/01/09\t3"_s,
                        }));
}

// With no decided bout there is nothing to divide by, so the rate is a dash and not 0.0; dates and
// times that do not exist are dashes as well.
void TestCliAnalysis::statsWithoutMatches()
{
    Db db;
    const Run r = db.cli({u"stats"_s, u"4"_s});
    QCOMPARE(r.exit, 0);
    const QList<QStringList> s = sections(r);
    QCOMPARE(s.size(), 4);
    // A streak of length 0 is printed without the two dates that follow a real one.
    QCOMPARE(s[0].mid(0, 9), (QStringList{u"戦数\t0"_s, u"勝\t0"_s, u"敗\t0"_s, u"分\t0"_s, u"勝率\t—"_s, u"現在\t—"_s,
                                          u"最長連勝\t0"_s, u"最長連敗\t0"_s, u"最長無敗\t0"_s}));
    QVERIFY(s[0].contains(u"初戦\t—"_s));
    QVERIFY(s[0].contains(u"平均勝利時間\t—"_s));
    // The tables keep their headers when they have no rows, so a script finds the same four
    // sections for every fighter.
    QCOMPARE(s.mid(1),
             (QList<QStringList>{
                 {u"年\t戦\t勝\t敗\t分"_s}, {u"決め技\t勝\t敗"_s}, {u"対戦相手\t戦\t勝\t敗\t分\t最終対戦"_s}}));
}

void TestCliAnalysis::h2h()
{
    Db db;
    const Run r = db.cli({u"h2h"_s, u"0"_s, u"1"_s});
    QCOMPARE(r.exit, 0);
    // Four meetings: two won, one lost, one drawn, as the totals line says. Two fall on the same
    // day and must keep their order. Where no finish is recorded the cell stays empty, which shows
    // as two tabs in a row; stats has a label for that case instead.
    const QStringList rows = {
        u"2020/01/12   新春20    \t○\t鈴木　一郎\t05:03\t腕ひしぎ逆十字固め\t0\t0\t0\t1"_s,
        u"2020/06/06   夏20      \t△\t鈴木　一郎\t30:00\t時間切れ\t1\t3\t0\t1"_s,
        u"2021/03/03   春21      \t×\t鈴木　一郎\t12:00\t\t3\t5\t0\t1"_s,
        u"2021/03/03   春21      \t○\t鈴木　一郎\t07:07\t\t3\t7\t0\t1"_s,
    };
    // The header names five columns while the rows have nine; the last two are the numbers of the
    // fighter and of the opponent.
    QCOMPARE(r.lines(),
             QStringList({u"山田　太郎\t2\t1\t1"_s, QString(), u"大会\t勝敗\t対戦相手\t試合時間\t決め技"_s}) + rows);
    // The rows are those `fighter 0` prints for the matches against 1, in the same order.
    QStringList fromFighter;
    for (const QString &l : db.cli({u"fighter"_s, u"0"_s}).lines()) {
        // The size is tested first: it skips lines of another shape and makes the indexes 7 and 8
        // valid. Numbers are compared rather than names, which need not be unique.
        const QStringList cells = l.split(u'\t');
        if (cells.size() == 9 && cells[7] == u"0" && cells[8] == u"1")
            fromFighter << l;
    }
    QCOMPARE(fromFighter, rows);
    // From the other side: its name, its wins first; the opponent's index name.
    const Run back = db.cli({u"h2h"_s, u"2"_s, u"0"_s});
    // The mirror image of what stats gives for fighter 0 against 2: his 2 wins and 1 loss become 1
    // win and 2 losses, and the draw stays.
    QCOMPARE(back.lines().first(), u"あんとん\t1\t2\t1"_s);
    // Totals, empty line and header, then the four bouts.
    QCOMPARE(back.lines().size(), 3 + 4);
    // Two who never met: the totals and the header alone.
    QCOMPARE(db.cli({u"h2h"_s, u"3"_s, u"4"_s}).lines(),
             (QStringList{u"佐藤　花子\t0\t0\t0"_s, QString(), u"大会\t勝敗\t対戦相手\t試合時間\t決め技"_s}));
}

// The rankings with their default limits. The section for the best rate has only its title:
// fighter 0 has the most decided bouts, 7 + 2 = 9, and that is still below the default minimum.
void TestCliAnalysis::records()
{
    Db db;
    const Run r = db.cli({u"records"_s});
    QCOMPARE(r.exit, 0);
    // Equal values do not share a rank: fighters 1 and 2 both have 2 wins and take ranks 2 and 3,
    // the lower number first. Fighter 3 has no win and is left out of the wins and streaks, and
    // fighter 4 appears nowhere. The win of fighter 0 without a recorded finish is missing from
    // the ranking by finish. The bouts add up: the pairs make 4 + 4 + 3 + 1 + 1 = 13, the fighters
    // 11 + 6 + 5 + 4 = 26, each bout counted for both sides.
    QCOMPARE(r.lines(), (QStringList{
                            u"【最多試合】"_s,
                            u"1\t山田　太郎\t11\t0"_s,
                            u"2\tあんとん\t6\t2"_s,
                            u"3\t鈴木　一郎\t5\t1"_s,
                            u"4\t佐藤　花子\t4\t3"_s,
                            QString(),
                            u"【最多勝利】"_s,
                            u"1\t山田　太郎\t7\t0"_s,
                            u"2\t鈴木　一郎\t2\t1"_s,
                            u"3\tあんとん\t2\t2"_s,
                            QString(),
                            u"【最高勝率】"_s,
                            QString(),
                            u"【最長連勝】"_s,
                            u"1\t山田　太郎\t3\t0"_s,
                            u"2\t鈴木　一郎\t1\t1"_s,
                            u"3\tあんとん\t1\t2"_s,
                            QString(),
                            u"【最長無敗】"_s,
                            u"1\t山田　太郎\t5\t0"_s,
                            u"2\t鈴木　一郎\t2\t1"_s,
                            u"3\tあんとん\t2\t2"_s,
                            QString(),
                            u"【決め技別最多勝利】"_s,
                            u"1\t山田　太郎\t腕ひしぎ逆十字固め\t3\t0"_s,
                            u"2\t山田　太郎\tKO\t2\t0"_s,
                            u"3\t山田　太郎\t判定\t1\t0"_s,
                            u"4\t鈴木　一郎\tKO\t1\t1"_s,
                            u"5\tあんとん\tKO\t1\t2"_s,
                            u"6\tあんとん\t判定\t1\t2"_s,
                            QString(),
                            u"【最多対戦】"_s,
                            u"1\t山田　太郎・鈴木　一郎\t4\t0\t1"_s,
                            u"2\t山田　太郎・あんとん\t4\t0\t2"_s,
                            u"3\t山田　太郎・佐藤　花子\t3\t0\t3"_s,
                            u"4\t鈴木　一郎・あんとん\t1\t1\t2"_s,
                            u"5\tあんとん・佐藤　花子\t1\t2\t3"_s,
                        }));
}

void TestCliAnalysis::recordsOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("rate");     // the section 【最高勝率】
    QTest::addColumn<QStringList>("meetings"); // the section 【最多対戦】
    const QString rateTitle = u"【最高勝率】"_s;
    const QString meetingsTitle = u"【最多対戦】"_s;
    // The minimum is inclusive: fighters 1 and 3 have exactly 4 decided bouts, 1 with five bouts
    // of which one was drawn. The rates are 7/9, 2/4, 2/5 and 0/4, so a fighter without a win is
    // listed here although the ranking of wins omits him. The pairs are not affected by the
    // minimum.
    QTest::newRow("at least 4 decided, a rate of 0.0 too")
        << QStringList{u"--min-decided"_s, u"4"_s}
        << QStringList{rateTitle, u"1\t山田　太郎\t77.8\t0"_s, u"2\t鈴木　一郎\t50.0\t1"_s, u"3\tあんとん\t40.0\t2"_s,
                       u"4\t佐藤　花子\t0.0\t3"_s}
        << QStringList{meetingsTitle,
                       u"1\t山田　太郎・鈴木　一郎\t4\t0\t1"_s,
                       u"2\t山田　太郎・あんとん\t4\t0\t2"_s,
                       u"3\t山田　太郎・佐藤　花子\t3\t0\t3"_s,
                       u"4\t鈴木　一郎・あんとん\t1\t1\t2"_s,
                       u"5\tあんとん・佐藤　花子\t1\t2\t3"_s};
    // One more decided bout drops fighters 1 and 3 and keeps 2, who has exactly 5. The limit of
    // two rows shows in the pairs, which shrink from five to two.
    QTest::newRow("at least 5 decided, the top 2")
        << QStringList{u"--top"_s, u"2"_s, u"--min-decided"_s, u"5"_s}
        << QStringList{rateTitle, u"1\t山田　太郎\t77.8\t0"_s, u"2\tあんとん\t40.0\t2"_s}
        << QStringList{meetingsTitle, u"1\t山田　太郎・鈴木　一郎\t4\t0\t1"_s, u"2\t山田　太郎・あんとん\t4\t0\t2"_s};
    // Zero is a valid count and leaves the titles standing.
    QTest::newRow("no rows") << QStringList{u"--top"_s, u"0"_s, u"--min-decided"_s, u"1"_s} << QStringList{rateTitle}
                             << QStringList{meetingsTitle};
}

void TestCliAnalysis::recordsOptions()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, rate);
    QFETCH(QStringList, meetings);
    Db db;
    const Run r = db.cli(QStringList{u"records"_s} + args);
    QCOMPARE(r.exit, 0);
    const QList<QStringList> s = sections(r);
    // Checked before the indexes below are used. The order of the seven sections is fixed: index 2
    // is the best rate, index 6 the most meetings.
    QCOMPARE(s.size(), 7);
    QCOMPARE(s[2], rate);
    QCOMPARE(s[6], meetings);
}

void TestCliAnalysis::sjis()
{
    Db db;
    const Run r = db.cli({u"--sjis"_s, u"stats"_s, u"4"_s});
    QCOMPARE(r.exit, 0);
    // Fighter 4 is chosen because his output has the dash, a character outside kana and kanji that
    // has to survive the conversion too.
    QVERIFY(r.out.startsWith(QByteArray::fromStdString(sj(u"戦数\t0\n勝\t0\n敗\t0\n分\t0\n勝率\t—\n"))));
    QVERIFY(db.cli({u"--sjis"_s, u"records"_s})
                .out.contains(QByteArray::fromStdString(sj(u"1\t山田　太郎・鈴木　一郎\t4\t0\t1\n"))));
}

void TestCliAnalysis::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error"); // how standard error begins
    const QString pastTheEnd = u"ﾌｧｲﾙの末尾以降を読み込みました"_s;
    // The last fighter is 4, so this is the nearest number that must fail; a limit off by one
    // would let it through.
    QTest::newRow("stats: a fighter past the end") << QStringList{u"stats"_s, u"5"_s} << pastTheEnd;
    QTest::newRow("h2h: the second past the end") << QStringList{u"h2h"_s, u"0"_s, u"5"_s} << pastTheEnd;
    QTest::newRow("h2h: the first past the end") << QStringList{u"h2h"_s, u"7"_s, u"0"_s} << pastTheEnd;
    // The arguments are valid here; the failure comes from a match that failures() adds for this
    // row, which it finds by this very name. Renaming the row means changing it there as well.
    QTest::newRow("records: a match naming a fighter past the end") << QStringList{u"records"_s} << pastTheEnd;
    QTest::newRow("stats without a number") << QStringList{u"stats"_s} << u"stats には選手番号を一つ"_s;
    QTest::newRow("stats of no number") << QStringList{u"stats"_s, u"x"_s} << u"番号ではありません: x"_s;
    QTest::newRow("h2h with one number") << QStringList{u"h2h"_s, u"1"_s} << u"h2h には選手番号を二つ"_s;
    QTest::newRow("records --top without a count") << QStringList{u"records"_s, u"--top"_s} << u"--top の後に"_s;
    // The -1 has to be taken as the value of the option and refused as a number, not reported as
    // an unknown option.
    QTest::newRow("records --min-decided -1")
        << QStringList{u"records"_s, u"--min-decided"_s, u"-1"_s} << u"0 以上の数ではありません: -1"_s;
    QTest::newRow("records with an unknown option")
        << QStringList{u"records"_s, u"--all"_s} << u"records の引数が違います"_s;
}

void TestCliAnalysis::failures()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    Db db;
    // The tag is a plain char pointer; comparing it with a QByteArray compares the text and not
    // the addresses.
    if (QTest::currentDataTag() == QByteArrayLiteral("records: a match naming a fighter past the end"))
        db.appendAndImport(u"MKT.TXT"_s, "13,0,0,1,9,0,0,0,30,0,0,KO,0,1,0,0,0,0,");
    // Column 4, the first fighter of the match, is 9, while the last fighter is 4. The line is
    // otherwise complete, with 19 columns, so the import takes it and the failure is left to
    // records.
    movrek::test::verifyRefused(db.cli(args), error);
}

void TestCliAnalysis::incompleteImport()
{
    // After an import that did not finish the views print nothing and ask for one.
    Db db;
    // Only the stamp goes; the record files are still complete. So the refusal has to come from
    // the missing stamp and not from a failed read.
    QVERIFY(QFile::remove(db.path(u"movrek-import.stamp"_s)));
    for (const QStringList &args :
         {QStringList{u"stats"_s, u"0"_s}, QStringList{u"h2h"_s, u"0"_s, u"1"_s}, QStringList{u"records"_s}}) {
        const Run r = db.cli(args);
        QCOMPARE(r.exit, 2);
        QCOMPARE(r.out, QByteArray());
        // The message names the command that puts things right.
        QVERIFY2(r.errText().contains(u"movrek-cli import"_s), r.err.constData());
    }
}

// Runs the tests with a QCoreApplication, so no display is needed; the tool itself runs as a child
// process.
QTEST_GUILESS_MAIN(TestCliAnalysis)
#include "tst_cli_analysis.moc"
