// 変更履歴 on a log of each action and file with a damaged line among them:
// the rows newest first in the local time, the filter by file and by days,
// the lines that could not be read in the status, a log that is not there,
// and an entry saved while the window was open.

#include "core/store/changelog.h"
#include "tests/support/registry.h"
#include "ui/kit/messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

#include <ctime>

using namespace movrek;
using namespace movrek::ui;
using namespace Qt::StringLiterals;

namespace {

// Written as the program writes it; the times with the offsets of their
// writers, the sixth line cut short by a kill.
const QByteArray kLog =
    "# time\tuser\taction\tfile\trecord\told line\tnew line\n"
    "2026-12-28T10:00:00Z\tkeeper\tadd\tTKT.TXT\t120\t\t120,0,2026,12,27,東都ホール,冬の陣,冬\n"
    "2026-12-29T11:00:00Z\tkeeper\tadd\tSKT.TXT\t900\t\t900,0,山田　太郎,やまだ　たろう,,1,0,0,0,0,\n"
    "2026-12-30T12:00:00Z\tkeeper\tset\tMKT.TXT\t5000\t5000,0,反則\t5000,0,\"膝十字\\t固め\"\n"
    "2026-12-31T08:00:00+09:00\tsato\tundo\tMKT.TXT\t5000\t5000,0,\"膝十字\\t固め\"\t5000,0,反則\n"
    "2026-12-31T09:00:00+09:00\tsato\tset\tMKT.TX\n"
    "2026-12-31T09:30:00+09:00\tsato\tredo\tMKT.TXT\t5000\t5000,0,反則\t5000,0,\"膝十字\\t固め\"\n"
    "2027-01-02T09:00:00Z\tkeeper\tadd\tRKT.TXT\t40\t\t40,0,新道場\n";

// A program on its own copy of the sample data. `dir` is declared before `forms` so that the
// windows are destroyed first and the folder is removed after them.
struct App {
    QTemporaryDir dir;
    std::unique_ptr<Forms> forms;
    explicit App(const QByteArray &log = kLog)
    {
        test::copySample(dir.path());
        // An empty log writes no file at all, which is how a test gets a folder without a log.
        if (!log.isEmpty()) {
            QFile f(dir.filePath(changeLogName()));
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(log) == log.size());
        }
        // Samples and log have to be on disk by now: the tests look at the rows straight after the
        // window is opened.
        forms = test::startWindows({dir.path(), dir.filePath(u"movrek.INI"_s), {}}, {test::Window::ChangeLog});
        forms->openChangeLog();
    }
    TfmChangeLog &w() { return *forms->fmChangeLog; }
};

QString cell(const QTableView *g, int r, int c)
{
    return g->model()->index(r, c).data().toString();
}

// Each row as its action and record ("修正 5000").
QStringList shown(const QTableView *g)
{
    // The blank row of an empty list gives a lone space here, trimmed to an empty string, so such
    // a list reads as one empty string and not as an empty QStringList.
    QStringList out;
    for (int r = 0; r < g->model()->rowCount(); ++r)
        out << QString(cell(g, r, 2) + u' ' + cell(g, r, 4)).trimmed();
    return out;
}

} // namespace

// Every test builds its own App, so no filter, selection or appended entry carries over to the
// next one. What they share is the time zone and the message test mode.
class TestChangeLogWindow : public QObject {
    Q_OBJECT
private slots:
    // This has to run before a test turns a time into a local one. With UTC,
    // 2026-12-31T08:00+09:00 falls on December 30 at 23:00, which the expected rows and filters
    // count on.
    void initTestCase()
    {
        // The days and times shown are local: the tests' local time is UTC.
        qputenv("TZ", "UTC");
        ::tzset();
    }
    void init() { msg::setTestMode(true); }
    // Taking the records also empties them, so a message box nobody expected fails the test that
    // caused it and not the next one.
    void cleanup() { QCOMPARE(msg::takeRecords().size(), 0); }
    void rowsNewestFirst();
    void filter_data();
    void filter();
    void typingADate();
    void noLogYet();
    void entrySavedMeanwhile();
};

void TestChangeLogWindow::rowsNewestFirst()
{
    App app;
    TfmChangeLog &w = app.w();
    QVERIFY(w.isVisible());
    QCOMPARE(w.windowTitle(), u"変更履歴"_s);
    QCOMPARE(app.forms->helpTopic(&w), u"changelog"_s);
    const QAbstractItemModel *m = w.sg01->model();
    QStringList headers;
    for (int c = 0; c < m->columnCount(); ++c)
        headers << m->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers,
             (QStringList{u"日時"_s, u"利用者"_s, u"操作"_s, u"ファイル"_s, u"レコード"_s, u"変更前"_s, u"変更後"_s}));
    // The reverse of the file's order, with the damaged line left out.
    QCOMPARE(shown(w.sg01), (QStringList{u"追加 40"_s, u"やり直し 5000"_s, u"元に戻す 5000"_s, u"修正 5000"_s,
                                         u"追加 900"_s, u"追加 120"_s}));
    // Seven lines follow the heading; one is damaged and counted apart, and the heading counts as
    // neither.
    QCOMPARE(w.laStatus->text(), u"6 件（読めない行が 1 行あります）"_s);
    // 09:30 at +09:00 is 00:30 in the local time.
    QCOMPARE(cell(w.sg01, 1, 0), u"2026/12/31 00:30:00"_s);
    QCOMPARE(cell(w.sg01, 1, 1), u"sato"_s);
    QCOMPARE(cell(w.sg01, 1, 3), u"MKT.TXT"_s);
    // The file holds a backslash and a t here, since a real tab would end the column; the window
    // shows the tab itself.
    QCOMPARE(cell(w.sg01, 1, 6), u"5000,0,\"膝十字\t固め\""_s);
    // An add has no old line: the cell stays empty, while the pane below says （なし）.
    QCOMPARE(cell(w.sg01, 0, 5), QString());

    // The chosen row whole in the pane; a line too long for its column in its tooltip.
    w.sg01->setCurrentIndex(m->index(3, 0));
    QCOMPARE(w.meLine->toPlainText(), u"2026/12/30 12:00:00　keeper　修正　MKT.TXT のレコード 5000\n"
                                      u"変更前: 5000,0,反則\n変更後: 5000,0,\"膝十字\t固め\""_s);
    w.sg01->setCurrentIndex(m->index(0, 0));
    QVERIFY(w.meLine->toPlainText().endsWith(u"変更前: （なし）\n変更後: 40,0,新道場"_s));
    w.sg01->setColumnWidth(6, 30);
    QCOMPARE(m->index(1, 6).data(Qt::ToolTipRole).toString(), u"5000,0,\"膝十字\t固め\""_s);
}

// An invalid QDate stands for a date field left untouched. The count of unreadable lines is the
// same in every row, as neither filter applies to it.
void TestChangeLogWindow::filter_data()
{
    QTest::addColumn<int>("file"); // 0 すべて, 1 RKT.TXT .. 4 MKT.TXT
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("status");
    QTest::newRow("MKT.TXT") << 4 << QDate() << QDate()
                             << QStringList{u"やり直し 5000"_s, u"元に戻す 5000"_s, u"修正 5000"_s}
                             << u"3 件（読めない行が 1 行あります）"_s;
    // The redo at 00:30 on the 31st is in; the undo, at 23:00 on the 30th, is out although its
    // writer's clock already said the 31st.
    QTest::newRow("from a local day") << 0 << QDate(2026, 12, 31) << QDate()
                                      << QStringList{u"追加 40"_s, u"やり直し 5000"_s}
                                      << u"2 件（読めない行が 1 行あります）"_s;
    // Both ends belong to the range, so one day given twice keeps that day's entries, here those
    // of 12:00 and 23:00.
    QTest::newRow("one day: 08:00 at +09:00 is the day before")
        << 0 << QDate(2026, 12, 30) << QDate(2026, 12, 30) << QStringList{u"元に戻す 5000"_s, u"修正 5000"_s}
        << u"2 件（読めない行が 1 行あります）"_s;
    QTest::newRow("to a day, one file") << 2 << QDate() << QDate(2026, 12, 30) << QStringList{u"追加 900"_s}
                                        << u"1 件（読めない行が 1 行あります）"_s;
    // The only RKT.TXT entry is of January 2, one day past the range. The grid still keeps one
    // blank row, so the status and not the row count tells that nothing was found.
    QTest::newRow("none: the blank row") << 1 << QDate(2026, 12, 28) << QDate(2027, 1, 1) << QStringList{QString()}
                                         << u"0 件（読めない行が 1 行あります）"_s;
}

void TestChangeLogWindow::filter()
{
    QFETCH(int, file);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, rows);
    QFETCH(QString, status);
    App app;
    TfmChangeLog &w = app.w();
    w.cbFile->setCurrentIndex(file);
    if (from.isValid())
        w.edFrom->setDate(from);
    if (to.isValid())
        w.edTo->setDate(to);
    QCOMPARE(shown(w.sg01), rows);
    QCOMPARE(w.laStatus->text(), status);
    // Delete in a date field and すべて: every entry again.
    QTest::keyClick(w.edFrom, Qt::Key_Delete);
    QTest::keyClick(w.edTo, Qt::Key_Delete);
    // An unset field shows this text in place of a date.
    QCOMPARE(w.edFrom->text(), u"指定なし"_s);
    w.cbFile->setCurrentIndex(0);
    // All six readable entries are back, so nothing of the earlier filter is left over.
    QCOMPARE(w.sg01->model()->rowCount(), 6);
}

void TestChangeLogWindow::typingADate()
{
    App app;
    TfmChangeLog &w = app.w();
    w.edFrom->setFocus();
    // Eight digits without separators fill year, month and day, and the rows follow without Enter.
    QTest::keyClicks(w.edFrom, u"20261231"_s);
    QCOMPARE(w.edFrom->date(), QDate(2026, 12, 31));
    QCOMPARE(shown(w.sg01), (QStringList{u"追加 40"_s, u"やり直し 5000"_s}));
    // Escape takes the date out again, as Delete does in filter().
    QTest::keyClick(w.edFrom, Qt::Key_Escape);
    QCOMPARE(w.sg01->model()->rowCount(), 6);
    // A step from an unset field lands on today and not on a day next to some hidden minimum date.
    QTest::keyClick(w.edTo, Qt::Key_Up);
    QCOMPARE(w.edTo->date(), QDate::currentDate());
}

void TestChangeLogWindow::noLogYet()
{
    // The braces matter: with QByteArray() this line would declare a function and build no App.
    App app(QByteArray{});
    TfmChangeLog &w = app.w();
    QCOMPARE(w.laStatus->text(), u"変更履歴はまだありません"_s);
    // One blank row, as for a filter that finds nothing; only the status tells the two cases
    // apart.
    QCOMPARE(shown(w.sg01), QStringList{QString()});
    QCOMPARE(w.meLine->toPlainText(), QString());
}

void TestChangeLogWindow::entrySavedMeanwhile()
{
    App app;
    TfmChangeLog &w = app.w();
    ChangeLogEntry e;
    // A local time, and so UTC here: it is shown unchanged below, and being later than the log's
    // last entry it belongs in the first row.
    e.time = QDateTime(QDate(2027, 1, 3), QTime(1, 2, 3));
    e.user = u"keeper"_s;
    e.action = u"set"_s;
    e.file = TextFile::SKT;
    e.record = 900;
    e.oldLine = u"900,0,山田　太郎"_s;
    e.newLine = u"900,0,山田　太郎,やまだ　たろう"_s;
    // Written straight to the file, without telling the window, which has to notice it by itself.
    appendChangeLog(app.dir.path(), {e});
    // Another window, then this one again.
    app.forms->fmMain->show();
    // The window must lose the focus first, or activating it again would change nothing. Both
    // waits are needed because activation comes later, through the event loop.
    app.forms->fmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(app.forms->fmMain));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(shown(w.sg01).first(), u"修正 900"_s);
    QCOMPARE(cell(w.sg01, 0, 0), u"2027/01/03 01:02:03"_s);
    // Six entries and the new one. The damaged line still counts once, so reading the log again
    // does not add to the earlier count.
    QCOMPARE(w.laStatus->text(), u"7 件（読めない行が 1 行あります）"_s);
}

QTEST_MAIN(TestChangeLogWindow)
#include "tst_changelogwindow.moc"
