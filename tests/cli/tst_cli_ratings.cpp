// movrek-cli ratings and rating on the database of analysisdb.h, as a
// separate process: the columns and their order, the defaults (the last
// event's day, top 50, at least 5 matches, active in the last 3 years), the
// options, the Elo points known by hand, the evaluation's lines, the
// messages.

#include "tests/support/analysisdb.h"
#include "tests/support/clirun.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using movrek::test::Run;
using movrek::test::sj;

namespace {

// Each test builds its own Db, so what one test appends to the tables never reaches another. The
// constructor writes the text files into the folder and then imports them through the program
// itself; the commands under test read what that import made, which is why the order of the two
// steps matters.
class Db : public movrek::test::CliFolder {
public:
    Db()
    {
        movrek::test::writeAnalysisDb(dir.path());
        QCOMPARE(cli({u"import"_s}).exit, 0);
    }
};

// Six titles stand over rows of seven fields: the last field, the fighter's record number, has no
// title. The history below has the same shape, its seventh field being the opponent's number.
// Tests therefore reach that field by its index and not by its title.
const QString kRankingHeader = u"順位\t選手\t格付け\t±\t試合数\t最終試合"_s;
const QString kHistoryHeader = u"日付\t大会\t相手\t結果\t格付け\t±"_s;

// A column of the rows after the header.
QStringList column(const Run &r, int c)
{
    // mid(1) drops the header, so entry i of the result belongs to lines()[i + 1].
    // QString::section gives an empty string for a field that is not there, so a short row still
    // adds an entry and the list keeps one entry per row.
    QStringList out;
    for (const QString &l : r.lines().mid(1))
        out << l.section(u'\t', c, c);
    return out;
}

} // namespace

class TestCliRatings : public QObject {
    Q_OBJECT
private slots:
    void rankingDefaults();
    void rankingOptions_data();
    void rankingOptions();
    void history();
    void historyElo();
    void evaluate();
    void stopsAt200Sweeps();
    void sjis();
    void failures_data();
    void failures();
};

void TestCliRatings::rankingDefaults()
{
    // On 2022/01/09, the last event's day: 山田 (11 matches), 鈴木 (5) and
    // アントン (6, by its index name); 佐藤 has 4, 田中 none.
    Db db;
    // No options at all: the expected rows below rest entirely on the defaults.
    const Run r = db.cli({u"ratings"_s});
    QCOMPARE(r.exit, 0);
    QCOMPARE(r.err, QByteArray());
    const QStringList lines = r.lines();
    // The header and three fighters. 佐藤 falls one match short of the minimum of 5.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], kRankingHeader);
    // Anchored at both ends, so an eighth field or an empty ± fails the match. The groups are
    // rank, name, rating, deviation, matches, last day and record number.
    static const QRegularExpression row(
        uR"(^(\d+)\t([^\t]+)\t(\d+\.\d)\t(\d+\.\d)\t(\d+)\t(\d{4}/\d\d/\d\d)\t(\d+)$)"_s);
    QMap<QString, QString> byName;
    // Starts above any rating of this ranking, so that the first row passes. The comparison is <=,
    // so equal ratings may follow each other.
    double last = 1e9;
    for (int i = 1; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = row.match(lines[i]);
        QVERIFY2(m.hasMatch(), qPrintable(lines[i]));
        // The rank is the row's own position, 1, 2, 3, without gaps.
        QCOMPARE(m.captured(1).toInt(), i);
        QVERIFY2(m.captured(3).toDouble() <= last, "by rating descending");
        last = m.captured(3).toDouble();
        // The fields known by hand are joined into one text, "11 2022/01/09 0" for 山田, and kept by
        // name. The ratings are left out: only their order and form are checked, so the test does
        // not depend on which of the three comes first.
        byName[m.captured(2)] = m.captured(5) + u' ' + m.captured(6) + u' ' + m.captured(7);
    }
    QCOMPARE(byName.value(u"山田　太郎"_s), u"11 2022/01/09 0"_s);
    QCOMPARE(byName.value(u"鈴木　一郎"_s), u"5 2022/01/09 1"_s);
    QCOMPARE(byName.value(u"あんとん"_s), u"6 2022/01/09 2"_s);
}

void TestCliRatings::rankingOptions_data()
{
    QTest::addColumn<QStringList>("args");
    // The test sorts by code unit before comparing, so each list here must stand in that order: あ,
    // 佐, 山, 鈴.
    QTest::addColumn<QStringList>("names"); // in the rows, sorted
    QTest::addColumn<bool>("deviations");   // the ± column filled
    // A minimum of 0 brings in 佐藤 with 4 matches, but still not 田中, who has no match and so no
    // rating.
    QTest::newRow("all, min 0") << QStringList{u"--min-matches"_s, u"0"_s}
                                << QStringList{u"あんとん"_s, u"佐藤　花子"_s, u"山田　太郎"_s, u"鈴木　一郎"_s}
                                << true;
    // The names stay empty because the test looks at this row's tag and checks only the number of
    // lines.
    QTest::newRow("top 2") << QStringList{u"--top"_s, u"2"_s} << QStringList() << true;
    // 2019/10/10: only 山田 beat 佐藤, each one match.
    QTest::newRow("before 2020") << QStringList{u"--date"_s, u"2019-12-31"_s, u"--min-matches"_s, u"1"_s}
                                 << QStringList{u"佐藤　花子"_s, u"山田　太郎"_s} << true;
    // One day before the earliest match nobody has fought, so the header comes alone, with exit
    // code 0.
    QTest::newRow("before the first event")
        << QStringList{u"--date"_s, u"2019-10-09"_s, u"--min-matches"_s, u"0"_s} << QStringList() << true;
    // A year before 2022/01/09: whoever fought since 2021/01/09.
    QTest::newRow("active 1 year") << QStringList{u"--active-years"_s, u"1"_s, u"--min-matches"_s, u"0"_s}
                                   << QStringList{u"あんとん"_s, u"佐藤　花子"_s, u"山田　太郎"_s, u"鈴木　一郎"_s}
                                   << true;
    // 2021/02/01, active 1 year: whoever fought since 2020/02/01; 佐藤 last
    // fought on 2020/01/12.
    QTest::newRow("2021, active 1 year") << QStringList{u"--date"_s, u"2021-02-01"_s,    u"--active-years"_s,
                                                        u"1"_s,      u"--min-matches"_s, u"0"_s}
                                         << QStringList{u"あんとん"_s, u"山田　太郎"_s, u"鈴木　一郎"_s} << true;
    // The same three fighters as with the defaults, since the minimum and the active years apply
    // to Elo too. Elo gives no deviation, so ± is empty.
    QTest::newRow("elo") << QStringList{u"--system"_s, u"elo"_s}
                         << QStringList{u"あんとん"_s, u"山田　太郎"_s, u"鈴木　一郎"_s} << false;
}

void TestCliRatings::rankingOptions()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, names);
    QFETCH(bool, deviations);
    Db db;
    const Run r = db.cli(QStringList{u"ratings"_s} + args);
    QCOMPARE(r.exit, 0);
    QCOMPARE(r.lines().value(0), kRankingHeader);
    // The tag has to equal the row's name in rankingOptions_data; after a renaming there, this
    // branch would be skipped and the row compared with an empty list of names. Two rows and the
    // header make 3 lines.
    if (QTest::currentDataTag() == QByteArrayLiteral("top 2")) {
        QCOMPARE(r.lines().size(), 3);
        return;
    }
    QStringList got = column(r, 1);
    // The rows come by rating, which is not what this test is about; sorting leaves only the
    // question of who is listed.
    got.sort();
    QCOMPARE(got, names);
    // Runs over no rows when the ranking is empty, so the deviations value has no effect for a day
    // before the first event.
    for (const QString &sd : column(r, 3))
        QCOMPARE(!sd.isEmpty(), deviations);
}

void TestCliRatings::history()
{
    // 山田's 11 matches in record order, each with the day's rating: the two
    // of 2020/06/06 (m2, m3) and the three of 2021/03/03 share one.
    Db db;
    const Run r = db.cli({u"rating"_s, u"0"_s});
    QCOMPARE(r.exit, 0);
    QCOMPARE(r.err, QByteArray());
    const QStringList lines = r.lines();
    // The header and 11 matches, the same count that the ranking shows for 山田.
    QCOMPARE(lines.size(), 12);
    QCOMPARE(lines[0], kHistoryHeader);
    // 2019/10/10 stands fourth, after two days of 2020: the rows follow the match records and are
    // not sorted by day.
    QCOMPARE(column(r, 0), (QStringList{u"2020/01/12"_s, u"2020/06/06"_s, u"2020/06/06"_s, u"2019/10/10"_s,
                                        u"2021/03/03"_s, u"2021/03/03"_s, u"2021/03/03"_s, u"2021/11/11"_s,
                                        u"2021/11/11"_s, u"2022/01/09"_s, u"2022/01/09"_s}));
    QCOMPARE(lines[1].section(u'\t', 0, 3), u"2020/01/12\t新春20\t鈴木　一郎\t勝"_s);
    QCOMPARE(lines[3].section(u'\t', 1, 3), u"夏20\t鈴木　一郎\t分"_s);
    // lines[5] is the first of the three matches of 2021/03/03, a loss.
    QCOMPARE(lines[5].section(u'\t', 3, 3), u"敗"_s);
    // The untitled seventh field: 1 is 鈴木, 2 is アントン and 3 is 佐藤, the same record numbers that end
    // the ranking's rows.
    QCOMPARE(column(r, 6),
             (QStringList{u"1"_s, u"2"_s, u"1"_s, u"3"_s, u"1"_s, u"2"_s, u"1"_s, u"2"_s, u"2"_s, u"3"_s, u"3"_s}));
    QCOMPARE(lines[2].section(u'\t', 4, 5), lines[3].section(u'\t', 4, 5));
    QCOMPARE(lines[5].section(u'\t', 4, 5), lines[7].section(u'\t', 4, 5));
    // A new day may move the rating: without this check, one constant rating in every row would
    // pass the two comparisons above.
    QVERIFY(lines[1].section(u'\t', 4, 4) != lines[2].section(u'\t', 4, 4));
    // The last day's rating is the ranking's.
    const Run k = db.cli({u"ratings"_s});
    // Fields 4 and 5 of the history are fields 2 and 3 of the ranking. The comparison works
    // because 山田 leads the ranking and because his last match falls on the ranking's default day,
    // 2022/01/09.
    QCOMPARE(lines[11].section(u'\t', 4, 5), k.lines()[1].section(u'\t', 2, 3));
}

void TestCliRatings::historyElo()
{
    // Elo after each match, K = 32, by hand: 1500 beats 1500 (+16); 1516
    // beats アントン's 1516 (+16); 1532 draws 鈴木's 1484 (E = 0.569: −2.2).
    Db db;
    const Run r = db.cli({u"rating"_s, u"0"_s, u"--system"_s, u"elo"_s});
    QCOMPARE(r.exit, 0);
    // The first value also fixes the order of reckoning. Were the win of 2019/10/10, fourth in the
    // records, counted first, 山田 would enter the match of 2020/01/12 with 1516 and leave it above
    // 1516.
    QCOMPARE(column(r, 4).mid(0, 3), (QStringList{u"1516.0"_s, u"1532.0"_s, u"1529.8"_s}));
    // Elo has no deviation, so ± is there but empty in all 11 rows.
    QCOMPARE(column(r, 5), QStringList(11, QString()));
    const Run k16 = db.cli({u"rating"_s, u"0"_s, u"--system"_s, u"elo"_s, u"--k"_s, u"16"_s});
    // Half the K halves the steps between equals: 1500 + 8, then 1508 + 8.
    QCOMPARE(column(k16, 4).mid(0, 2), (QStringList{u"1508.0"_s, u"1516.0"_s}));
}

void TestCliRatings::evaluate()
{
    Db db;
    const Run r = db.cli({u"ratings"_s, u"--evaluate"_s});
    QCOMPARE(r.exit, 0);
    QCOMPARE(r.err, QByteArray());
    const QStringList lines = r.lines();
    // A line is the system, the 13 matches scored, then log-loss, Brier score and the share
    // guessed right, each with four decimals.
    static const QRegularExpression score(uR"(^(whr|elo|baseline)\t13\t(\d\.\d{4})\t(\d\.\d{4})\t(\d\.\d{4})$)"_s);
    // value(i) gives an empty string for a missing line, so short output fails the match with a
    // message instead of reading past the end of the list.
    for (int i = 0; i < 3; ++i)
        QVERIFY2(score.match(lines.value(i)).hasMatch(), qPrintable(lines.value(i)));
    QVERIFY(lines[0].startsWith(u"whr\t"_s));
    QVERIFY(lines[1].startsWith(u"elo\t"_s));
    // Always 0.5: ln 2 for every match, a Brier of 1/4 for the 11 decided
    // and 0 for the 2 draws, half right everywhere.
    QCOMPARE(lines[2], u"baseline\t13\t0.6931\t0.2115\t0.5000"_s);
    // The rest of the output is fixed by position: the w² table has its title at 4 and rows at 5
    // to 15, the K table its title at 17 and rows at 18 to 28, each followed by a blank line, and
    // the two best values close it at 30 and 31. A grid point more or less shifts every index
    // below it.
    QCOMPARE(lines[3], QString());
    QCOMPARE(lines[4], u"w2\tlog-loss"_s);
    QCOMPARE(lines[5].section(u'\t', 0, 0), u"0.5"_s);
    QCOMPARE(lines[15].section(u'\t', 0, 0), u"448"_s);
    QCOMPARE(lines[16], QString());
    QCOMPARE(lines[17], u"k\tlog-loss"_s);
    QCOMPARE(lines[29], QString());
    // The w² asked for is its grid point's line; the best is the lowest.
    QCOMPARE(lines[10].section(u'\t', 0, 0), u"14"_s);
    QCOMPARE(lines[10].section(u'\t', 1, 1), lines[0].section(u'\t', 2, 2));
    QString lowest;
    double least = 9;
    // The strict < keeps the first of equal losses, and the losses are compared with their printed
    // four decimals.
    for (int i = 5; i <= 15; ++i)
        if (const double v = lines[i].section(u'\t', 1, 1).toDouble(); v < least) {
            least = v;
            lowest = lines[i].section(u'\t', 0, 0);
        }
    QCOMPARE(lines[30], u"best-w2\t"_s + lowest);
    QVERIFY(lines[31].startsWith(u"best-k\t"_s));
    QCOMPARE(lines.size(), 32);
    // Another K moves the elo line.
    const Run k8 = db.cli({u"ratings"_s, u"--evaluate"_s, u"--k"_s, u"8"_s});
    // Row 18 + 1 is the second of the K table. The elo line of a run with K = 8 must carry the
    // log-loss which that row prints in the same run.
    QCOMPARE(k8.lines()[1].section(u'\t', 2, 2), lines[18 + 1].section(u'\t', 1, 1));
}

void TestCliRatings::stopsAt200Sweeps()
{
    // With days so loosely tied the maximum is far away: the tool says it stopped.
    Db db;
    const Run r = db.cli({u"ratings"_s, u"--w2"_s, u"1e9"_s});
    QCOMPARE(r.exit, 0);
    // The notice goes to standard error and the exit code stays 0: the ranking is still printed in
    // full, three fighters under the header.
    QCOMPARE(r.errText(),
             u"全履歴レーティングは 200 回の繰り返しで止めました（まだ 0.001 点より大きく動く格付けがあります）\n"_s);
    QCOMPARE(r.lines().size(), 4);
    // Elo takes one pass through the matches and has nothing to repeat, so the same --w2 brings no
    // notice.
    QCOMPARE(db.cli({u"ratings"_s, u"--w2"_s, u"1e9"_s, u"--system"_s, u"elo"_s}).err, QByteArray());
}

void TestCliRatings::sjis()
{
    Db db;
    const Run r = db.cli({u"--sjis"_s, u"rating"_s, u"0"_s});
    QCOMPARE(r.exit, 0);
    // Compared as raw bytes and only up to the result field, since the rating that follows is not
    // known by hand.
    QVERIFY(r.out.startsWith(
        QByteArray::fromStdString(sj(u"日付\t大会\t相手\t結果\t格付け\t±\n2020/01/12\t新春20\t鈴木　一郎\t勝\t"))));
}

void TestCliRatings::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error"); // how standard error begins
    // The fighters are records 0 to 4, so 5 is the first number past the end.
    QTest::newRow("rating: a fighter past the end")
        << QStringList{u"rating"_s, u"5"_s} << u"ﾌｧｲﾙの末尾以降を読み込みました"_s;
    // The database has no such match by itself; failures() looks for this tag and adds one.
    QTest::newRow("ratings: a match naming an event past the end")
        << QStringList{u"ratings"_s} << u"ﾌｧｲﾙの末尾以降を読み込みました"_s;
    QTest::newRow("rating without a number") << QStringList{u"rating"_s} << u"rating には選手番号を一つ"_s;
    QTest::newRow("rating of no number") << QStringList{u"rating"_s, u"x"_s} << u"番号ではありません: x"_s;
    QTest::newRow("an unknown system") << QStringList{u"ratings"_s, u"--system"_s, u"glicko"_s}
                                       << u"--system は whr か elo です: glicko"_s;
    // Right in form, but February has no 30th: the day itself is checked, not only the pattern.
    QTest::newRow("a date of no day") << QStringList{u"ratings"_s, u"--date"_s, u"2021-02-30"_s}
                                      << u"--date は YYYY-MM-DD の日付です: 2021-02-30"_s;
    QTest::newRow("w2 of 0") << QStringList{u"ratings"_s, u"--w2"_s, u"0"_s} << u"--w2 は 0 より大きい数です: 0"_s;
    // Infinity is above 0, yet it is refused with the same message as 0.
    QTest::newRow("w2 of no number") << QStringList{u"rating"_s, u"0"_s, u"--w2"_s, u"inf"_s}
                                     << u"--w2 は 0 より大きい数です: inf"_s;
    // The value begins with a dash and must still be taken as the value of --k, not as another
    // option. By the message, 0 itself is allowed.
    QTest::newRow("k below 0") << QStringList{u"ratings"_s, u"--k"_s, u"-1"_s} << u"--k は 0 以上の数です: -1"_s;
    QTest::newRow("top below 0") << QStringList{u"ratings"_s, u"--top"_s, u"-3"_s} << u"--top は 0 以上の数です: -3"_s;
    // The evaluation goes through all the matches, so options that pick a day or rows have no
    // place beside it; the message names the one that was given.
    QTest::newRow("evaluate with a date") << QStringList{u"ratings"_s, u"--evaluate"_s, u"--date"_s, u"2021-01-01"_s}
                                          << u"--evaluate と一緒に使えるのは --w2 と --k だけです: --date"_s;
}

void TestCliRatings::failures()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    Db db;
    // Match 13 follows records 0 to 12 and names event 9 in its third field. Only this row changes
    // the database, so the other refusals come from the arguments alone.
    if (QTest::currentDataTag() == QByteArrayLiteral("ratings: a match naming an event past the end"))
        db.appendAndImport(u"MKT.TXT"_s, "13,0,9,1,0,1,0,0,30,0,0,KO,0,1,0,0,0,0,");
    movrek::test::verifyRefused(db.cli(args), error);
}

// Makes a main with a QCoreApplication, so that the tests run without a display. The .moc include
// has to follow because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCliRatings)
#include "tst_cli_ratings.moc"
