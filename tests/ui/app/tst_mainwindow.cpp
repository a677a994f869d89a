/*
 * Runs the main window in process over a sample folder and checks what a user would meet:
 * captions, menus, messages, and the files left on disk. A test makes a Program, may change its
 * text files or settings, and calls start(), which imports the text files into the record files.
 * Messages are collected instead of shown, and taking them empties the collection, so a count
 * covers just what came since the last take. Answers to questions are queued before the action
 * that asks. Where a second start matters, p.forms is dropped in between while the folder and
 * settings file stay.
 */
#include "core/store/folderlock.h"
#include "tests/support/filelimit.h"
#include "tests/support/registry.h"
#include "tests/support/testutil.h"
#include "ui/app/forms.h"
#include "ui/app/helpwindow.h"
#include "ui/app/mainwindow.h"
#include "ui/kit/fittext.h"
#include "ui/kit/glyphs.h"
#include "ui/kit/messages.h"
#include "ui/review/logv.h"
#include "ui/search/batler.h"
#include "ui/settings/envdialog.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

using namespace movrek;
using namespace movrek::ui;
using namespace Qt::StringLiterals;

namespace {

using Program = test::SampleProgram;

// A separator becomes "-", so comparing the whole list fixes the order of the entries and where
// the groups divide.
QStringList menuTexts(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        out << (a->isSeparator() ? u"-"_s : a->text());
    return out;
}

// Counts the CR LF pairs, so a last line without its line end would not count. The tests use the
// number as the record count an import must give, one record a line.
int lines(const QString &path)
{
    return static_cast<int>(QByteArray::fromStdString(test::readBytes(path)).count("\r\n"));
}

} // namespace

// Qt Test runs these slots in the order declared, with init() before each test and each data row.
// A slot ending in _data only fills the table for the test of the same name.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { msg::setTestMode(true); }
    void controls();
    void menus();
    void startupRebuildsAndOpens();
    void startupNamesAStoppedImport();
    void startupTellsARecordFileItCouldNotWrite();
    void aCurrentImportOpensBesideAReader();
    void missingTextFileStopsStartupButTheWindowCloses();
    void menuImport();
    void menuExportAsksFirstAfterAStoppedImport();
    void menuExportOffersAnImportFirst();
    void positionIsKept();
    void renumberingRunsOnceOnAnOldSettingsFile();
    void aRenumberedFolderIsMarkedFromItsSettings();
    void unwritableSettingsNeverRenumberTwice();
    void helpOpensAtTheTopics();
    void settingsDialogReloadsAndReopensTheFighterSearch();
    void closingSavesTheReviewLogsEdit();
    void helpTopicsShowWhole();
    void programIconInEverySize();
    void enterRunsTheFocusedButton_data();
    void enterRunsTheFocusedButton();
};

// Pins the window's fixed layout to the pixel; a moved button or a changed hint has to be changed
// here too.
void TestMainWindow::controls()
{
    Program p;
    p.start();
    TfmMain &m = p.main();
    QCOMPARE(m.windowTitle(), u"Tarsa Date Base Movrek"_s);
    QCOMPARE(m.centralWidget()->size(), QSize(232, 108));
    QVERIFY(!(m.windowFlags() & Qt::WindowMaximizeButtonHint));
    // Equal limits mean that the window cannot be resized.
    QCOMPARE(m.minimumSize(), m.maximumSize());
    struct B {
        QAbstractButton *b;
        QString caption;
        QString hint;
        // x, y, width, height within the parent. The right-hand column lines up by these numbers:
        // sbHelp ends at 192 + 25 = 217, as bbClose does at 136 + 81, inside the 232 of the
        // central widget.
        QRect r;
    };
    for (const B &b : {B{m.bbZenken, u"全試合検索"_s, u"全試合を開催順に検索します"_s, {8, 8, 121, 25}},
                       B{m.bbBatler, u"選手検索"_s, u"選手ごとの戦績を検索します"_s, {8, 40, 121, 25}},
                       B{m.bbTaikai, u"大会検索"_s, u"大会ごとの試合結果を検索します"_s, {8, 72, 121, 25}},
                       B{m.bbClose, u"終了"_s, u"処理を終了します"_s, {136, 72, 81, 25}},
                       B{m.sbEnv, u"環"_s, u"動作環境の設定を行います"_s, {136, 40, 25, 25}},
                       B{m.sbHelp, QString(), u"Helpを表示します"_s, {192, 40, 25, 25}},
                       B{m.sbAbout, QString(), u"MOVREKについて"_s, {192, 8, 25, 25}}}) {
        QCOMPARE(b.b->text(), b.caption);
        QCOMPARE(b.b->toolTip(), b.hint);
        QCOMPARE(b.b->geometry(), b.r);
    }
    QVERIFY(!m.bbZenken->icon().isNull() && !m.sbHelp->icon().isNull() && !m.sbAbout->icon().isNull());
    // nextInFocusChain() gives the direct neighbour whether or not it takes the focus, so a widget
    // created between two of these buttons breaks the comparison.
    QCOMPARE(m.bbZenken->nextInFocusChain(), static_cast<QWidget *>(m.bbBatler));
    QCOMPARE(m.bbBatler->nextInFocusChain(), static_cast<QWidget *>(m.bbTaikai));
    QCOMPARE(m.bbTaikai->nextInFocusChain(), static_cast<QWidget *>(m.bbClose));
    // The speed buttons after them; a click leaves the focus where it was.
    QCOMPARE(m.bbClose->nextInFocusChain(), static_cast<QWidget *>(m.sbEnv));
    QCOMPARE(m.sbEnv->nextInFocusChain(), static_cast<QWidget *>(m.sbHelp));
    QCOMPARE(m.sbHelp->nextInFocusChain(), static_cast<QWidget *>(m.sbAbout));
    QCOMPARE(m.sbEnv->focusPolicy(), Qt::TabFocus);
    // pixelSize() is -1 for a font set in points, so this also holds the font to a size in pixels.
    QCOMPARE(m.font().pixelSize(), 17);
    QCOMPARE(m.font().family(), u"ＭＳ ゴシック"_s);
}

void TestMainWindow::menus()
{
    Program p;
    p.start();
    const QList<QAction *> top = p.main().menuBar()->actions();
    QCOMPARE(top.size(), 4);
    QCOMPARE(top[0]->text(), u"ﾌｧｲﾙ(&F)"_s);
    QCOMPARE(menuTexts(top[0]->menu()),
             (QStringList{u"テキストファイル取り込み(&R)"_s, u"テキストファイル出力(&W)"_s,
                          u"CSV ファイル出力(&C)..."_s, u"SQLite ファイル出力(&Q)..."_s, u"Web サイト出力(&B)..."_s,
                          u"-"_s, u"環境設定(&E)"_s, u"-"_s, u"終了(&X)"_s}));
    QCOMPARE(top[1]->text(), u"編集(&E)"_s);
    // With nothing saved yet, 元に戻す and やり直し are there and off.
    QCOMPARE(menuTexts(top[1]->menu()),
             (QStringList{u"大会の追加(&E)…"_s, u"試合の追加(&M)…"_s, u"選手の追加(&F)…"_s, u"所属の追加(&A)…"_s,
                          u"-"_s, u"元に戻す(&U)"_s, u"やり直し(&R)"_s, u"-"_s, u"変更履歴(&L)…"_s}));
    // Both depend on saved edits, and a fresh start has none.
    QVERIFY(!p.main().mnUndo->isEnabled() && !p.main().mnRedo->isEnabled());
    QCOMPARE(top[2]->text(), u"検索(&K)"_s);
    QCOMPARE(menuTexts(top[2]->menu()), (QStringList{u"全試合検索(&Z)"_s, u"選手検索(&S)"_s, u"大会検索(&T)"_s, u"-"_s,
                                                     u"歴代記録(&R)"_s, u"格付け(&G)"_s}));
    QCOMPARE(top[3]->text(), u"ﾍﾙﾌﾟ(&H)"_s);
    QCOMPARE(menuTexts(top[3]->menu()),
             (QStringList{u"メイン画面のヘルプ(&M)"_s, u"トピックの検索(&H)"_s, u"バージョン情報(&A)"_s}));
    // The keys Qt programs have, shown in the menus: F1 and Ctrl+Q, the latter
    // from every window.
    QStringList keys;
    // Goes through the direct entries of the four menus and skips those without a shortcut. The
    // expected list is therefore complete: a shortcut added to one of these entries must be added
    // below, in menu order.
    for (const QMenu *menu : {top[0]->menu(), top[1]->menu(), top[2]->menu(), top[3]->menu()})
        for (const QAction *a : menu->actions())
            if (!a->shortcut().isEmpty())
                keys << a->text() + u' ' + a->shortcut().toString(QKeySequence::PortableText);
    QCOMPARE(keys, (QStringList{u"終了(&X) Ctrl+Q"_s, u"元に戻す(&U) Ctrl+Z"_s, u"メイン画面のヘルプ(&M) F1"_s}));
    // With Qt's default context the key would work only while the main window is active.
    QCOMPARE(p.main().Exit1->shortcutContext(), Qt::ApplicationShortcut);
}

// A start on a fresh folder must leave each record file open with as many records as its text file
// has lines, and say nothing.
void TestMainWindow::startupRebuildsAndOpens()
{
    Program p;
    p.start();
    DataStore &s = p.main().store();
    for (const TextFile f : AllTextFiles) {
        QVERIFY(s.recordFile(f).isOpen());
        QCOMPARE(static_cast<int>(s.recordFile(f).recordCount()), lines(p.path(textFileName(f))));
    }
    // The default of 0 makes a missing entry fail. The renumbering tests below depend on this
    // number being written by the start.
    QCOMPARE(IniFile(p.ini).readInteger(u"Application", u"Version", 0), 55);
    QCOMPARE(p.main().startupReport(), QStringList());
    QCOMPARE(msg::takeRecords().size(), 0);
    // The order before the user chooses one; the settings dialog test switches it to 0 and relies
    // on that being a change.
    QCOMPARE(p.main().settings().NameOrder, 1);
}

// The first start builds the record files and p.forms.reset() lets go of them; the second start
// then meets a folder that is up to date but held by a reader.
void TestMainWindow::aCurrentImportOpensBesideAReader()
{
    Program p;
    p.start();
    p.forms.reset();
    QCOMPARE(msg::takeRecords().size(), 0);
    // A view of movrek-cli holds the folder shared while the program starts:
    // the import is current, so it is opened and nothing waits or fails.
    FolderLock reader(p.dir.path());
    QVERIFY(reader.lock(FolderLock::Shared, 0));
    // Taken between the two starts: an unchanged time at the end shows that MK.Dat was opened and
    // not rebuilt. Milliseconds are compared, since whole seconds could hide a quick rebuild.
    const qint64 mtime = QFileInfo(p.path(u"MK.Dat"_s)).lastModified().toMSecsSinceEpoch();
    p.start();
    QCOMPARE(msg::takeRecords().size(), 0);
    QVERIFY(p.main().recordFilesOpen());
    QCOMPARE(static_cast<int>(p.main().store().MK().recordCount()), lines(p.path(u"MKT.TXT"_s)));
    QCOMPARE(QFileInfo(p.path(u"MK.Dat"_s)).lastModified().toMSecsSinceEpoch(), mtime);
}

void TestMainWindow::startupNamesAStoppedImport()
{
    Program p;
    std::string skt = test::readBytes(p.path(u"SKT.TXT"_s));
    skt.insert(skt.find("\r\n") + 2, "1,0,Bad,Bad,Bad,zz,0,0,0,0,\r\n");
    test::writeBytes(p.path(u"SKT.TXT"_s), skt);
    p.start();
    QCOMPARE(p.main().store().SK().recordCount(), 1);
    p.main().showStartupReport();
    const auto shown = msg::takeRecords();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, msg::Record::Info);
    QVERIFY2(shown[0].text.contains(u"SKT.TXT 2行目: 列5（所属番号）の「zz」は整数ではありません"_s),
             qPrintable(shown[0].text));
}

void TestMainWindow::startupTellsARecordFileItCouldNotWrite()
{
    // The disk fills while MK.Dat is rebuilt: an error that names the record
    // file and why, not a line of MKT.TXT to mend.
    Program p;
    {
        // The limit lasts for this block only, so it bears on the start and not on the checks or
        // the closing of the program.
        const test::FileSizeLimit full(20000); // RK.Dat, SK.Dat and TK.Dat fit, MK.Dat does not
        p.start();
    }
    const auto shown = msg::takeRecords();
    QCOMPARE(shown.size(), 1);
    // An Error, where a bad line in a text file is reported as Info by the start-up report.
    QCOMPARE(shown[0].kind, msg::Record::Error);
    QVERIFY2(shown[0].text.startsWith(
                 u"MK.Dat に書き込めません: ﾃﾞｨｽｸがいっぱいです（MKT.TXT の取り込みは終わっていません"_s),
             qPrintable(shown[0].text));
    QVERIFY2(!shown[0].text.contains(u"行目"_s), qPrintable(shown[0].text));
    p.main().showStartupReport(); // no line stopped an import
    QCOMPARE(msg::takeRecords().size(), 0);
}

// Takes away the third of four files, to show that a stopped start keeps what it has opened and
// that the window can still be closed.
void TestMainWindow::missingTextFileStopsStartupButTheWindowCloses()
{
    Program p;
    QFile::remove(p.path(u"TKT.TXT"_s));
    p.start();
    // One error, naming the file; the event search, which cannot read TK.Dat,
    // does not say it again.
    const auto shown = msg::takeRecords();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, msg::Record::Error);
    QVERIFY2(shown[0].text.startsWith(p.path(u"TKT.TXT"_s) + u": ﾌｧｲﾙが見つかりません。"_s), qPrintable(shown[0].text));
    DataStore &s = p.main().store();
    QVERIFY(s.RK().isOpen() && s.SK().isOpen());
    // The files are opened in the order RK, SK, TK, MK. The stop at TK leaves the first two open
    // and MK not begun, so no MK.Dat is created either.
    QVERIFY(!s.TK().isOpen() && !s.MK().isOpen());
    QVERIFY(!QFileInfo::exists(p.path(u"MK.Dat"_s)));
    p.main().show();
    QVERIFY(p.main().close());
    // Closing the window also closes the record files, after a start that broke off as well.
    QVERIFY(!s.RK().isOpen());
    QCOMPARE(msg::takeRecords().size(), 0);
}

void TestMainWindow::menuImport()
{
    Program p;
    p.start();
    // The last field of the third line is empty, and the line still counts as a record: hence 3件
    // in the message and three records in the store.
    test::writeBytes(p.path(u"RKT.TXT"_s), test::sj(u"0,1,新しい道場\r\n1,0,もう一つ\r\n2,0,\r\n"));
    p.main().mnRead->trigger();
    const auto shown = msg::takeRecords();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text,
             u"所属管理ファイル　3件取り込み\n選手管理ファイル　%1件取り込み\n大会管理ファイル　%2件取り込み\n"
             u"試合管理ファイル　%3件取り込み"_s.arg(lines(p.path(u"SKT.TXT"_s)))
                 .arg(lines(p.path(u"TKT.TXT"_s)))
                 .arg(lines(p.path(u"MKT.TXT"_s))));
    QCOMPARE(p.main().store().RK().recordCount(), 3);
}

// An export writes the text files from the record files. After an import that stopped early these
// hold too little, so the export would shorten the text file; the test goes through the no, the
// yes, and the case where there is nothing to ask.
void TestMainWindow::menuExportAsksFirstAfterAStoppedImport()
{
    Program p;
    p.start();
    std::string mkt = test::readBytes(p.path(u"MKT.TXT"_s));
    const std::string original = mkt;
    mkt.insert(0, "0,0,0,1\r\n");
    test::writeBytes(p.path(u"MKT.TXT"_s), mkt);
    msg::queueAnswer(true); // nothing is asked on import; the answer waits for the export
    p.main().mnRead->trigger();
    QVERIFY(msg::takeRecords().at(0).text.contains(u"MKT.TXT 1行目: 4列しかありません（19列必要です）"_s));
    // The yes queued for the import must not answer the next question; the export has to meet the
    // no queued below.
    msg::setTestMode(true);

    msg::queueAnswer(false);
    p.main().mnWrite->trigger();
    auto shown = msg::takeRecords();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, msg::Record::Question);
    QVERIFY(shown[0].text.contains(u"MKT.TXT 1行目"_s));
    QVERIFY(!shown[0].defaultYes); // Enter must not cut the master copy short
    // After a no the text file is the same to the byte, and the export has not started on its
    // other files.
    QCOMPARE(test::readBytes(p.path(u"MKT.TXT"_s)), mkt);
    QVERIFY(!QFileInfo::exists(p.path(u"TARSA.TXT"_s)));

    msg::queueAnswer(true);
    p.main().mnWrite->trigger();
    shown = msg::takeRecords();
    // The question and then the report of the export.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].kind, msg::Record::Info);
    QVERIFY(shown[1].text.endsWith(u"試合管理ファイル　0件出力\n試合結果一覧ファイル0件出力"_s));
    // This is what the question warns of: with no records in MK, the export leaves MKT.TXT empty.
    QCOMPARE(test::readBytes(p.path(u"MKT.TXT"_s)), std::string());

    // After an import that runs through, the export asks nothing.
    test::writeBytes(p.path(u"MKT.TXT"_s), original);
    p.main().mnRead->trigger();
    // No answer is queued here. The two messages counted below are the reports of the import and
    // of the export, with no question between them.
    p.main().mnWrite->trigger();
    shown = msg::takeRecords();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].kind, msg::Record::Info);
    // Import and export together give back the same bytes, so a round trip does not disturb the
    // user's file.
    QCOMPARE(test::readBytes(p.path(u"MKT.TXT"_s)), original);
}

void TestMainWindow::menuExportOffersAnImportFirst()
{
    Program p;
    p.start();
    // Edited after the start-up import: the record files no longer hold it.
    const std::string rkt = test::readBytes(p.path(u"RKT.TXT"_s)) + test::sj(u"10,0,新しい道場\r\n");
    test::writeBytes(p.path(u"RKT.TXT"_s), rkt);
    // No here means no export at all, not an export without the import: writing the ten old
    // records would lose the new line.
    msg::queueAnswer(false);
    p.main().mnWrite->trigger();
    auto shown = msg::takeRecords();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, msg::Record::Question);
    QVERIFY2(shown[0].text.startsWith(u"RKT.TXT は取り込みの後で変更されています"_s), qPrintable(shown[0].text));
    QVERIFY(shown[0].text.contains(u"取り込み直してから出力しますか？"_s));
    QCOMPARE(test::readBytes(p.path(u"RKT.TXT"_s)), rkt);
    QVERIFY(!QFileInfo::exists(p.path(u"TARSA.TXT"_s)));

    // Yes: imported first, then written; the new line is kept.
    msg::queueAnswer(true);
    p.main().mnWrite->trigger();
    shown = msg::takeRecords();
    QCOMPARE(shown.size(), 2);
    // Ten records of the sample and the added one make 11.
    QVERIFY(shown[1].text.startsWith(u"所属管理ファイル　11件出力"_s));
    QCOMPARE(test::readBytes(p.path(u"RKT.TXT"_s)), rkt);
    QCOMPARE(p.main().store().RK().recordCount(), 11);
}

void TestMainWindow::positionIsKept()
{
    Program p;
    // Left is x and Top is y, so these values must give QPoint(60, 40).
    test::writeBytes(p.ini, "[Application]\r\nVersion=55\r\n[fmMain]\r\nTop=40\r\nLeft=60\r\n");
    p.start();
    QCOMPARE(p.main().pos(), QPoint(60, 40));
    p.main().show();
    // Moved once it is on the screen, as a user moves it.
    QVERIFY(QTest::qWaitForWindowExposed(&p.main()));
    p.main().move(70, 90);
    // The position is written as the windows are destroyed, so the settings file can be read only
    // after this.
    p.forms->destroyAll();
    const IniFile ini(p.ini);
    QCOMPARE(ini.readInteger(u"fmMain", u"Left", 0), 70);
    QCOMPARE(ini.readInteger(u"fmMain", u"Top", 0), 90);
    // The default of -1 shows that no Width is stored: the size is fixed and only the place is
    // kept.
    QCOMPARE(ini.readInteger(u"fmMain", u"Width", -1), -1);

    Program fresh;
    fresh.start();
    // Where the window goes when the settings hold no position.
    QCOMPARE(fresh.main().pos(), QPoint(3, 3));
}

// Renumbering moves a note up by one, here from 0100 to 0101, in the folder's name and in the
// file's. Each further start is a chance to do it again by mistake, which would show as 0102.
void TestMainWindow::renumberingRunsOnceOnAnOldSettingsFile()
{
    Program p;
    QDir().mkpath(p.path(u"Review/0100"_s));
    test::writeBytes(p.path(u"Review/0100/M0100_00.TXT"_s), "note");
    p.start();
    QVERIFY(QFileInfo::exists(p.path(u"Review/0101/M0101_00.TXT"_s)));
    p.forms.reset();
    p.start();
    QVERIFY(QFileInfo::exists(p.path(u"Review/0101/M0101_00.TXT"_s)));
    QVERIFY(!QFileInfo::exists(p.path(u"Review/0102/M0102_00.TXT"_s)));
    // The notes stay put when the settings file is deleted to start afresh:
    // the notes folder remembers that they were renumbered.
    p.forms.reset();
    QVERIFY(QFile::remove(p.ini));
    p.start();
    // The new settings file gets the version again, although nothing was renumbered this time.
    QCOMPARE(IniFile(p.ini).readInteger(u"Application", u"Version", 0), 55);
    QVERIFY(QFileInfo::exists(p.path(u"Review/0101/M0101_00.TXT"_s)));
    QVERIFY(!QFileInfo::exists(p.path(u"Review/0102/M0102_00.TXT"_s)));
}

void TestMainWindow::aRenumberedFolderIsMarkedFromItsSettings()
{
    // A folder whose settings file already says 55 (the notes were renumbered
    // by an earlier version) gets the mark at its next start.
    Program p;
    test::writeBytes(p.ini, "[Application]\r\nVersion=55\r\n");
    QDir().mkpath(p.path(u"Review/0100"_s));
    test::writeBytes(p.path(u"Review/0100/M0100_00.TXT"_s), "note");
    // With 55 in the settings this start leaves the note at 0100 and puts the mark in the notes
    // folder. The next start has no settings file to go by; without the mark it would move the
    // note to 0101.
    p.start();
    p.forms.reset();
    QVERIFY(QFile::remove(p.ini));
    p.start();
    QVERIFY(QFileInfo::exists(p.path(u"Review/0100/M0100_00.TXT"_s)));
    QVERIFY(QFileInfo::exists(p.path(u"Review/renumbered-55.txt"_s)));
}

void TestMainWindow::unwritableSettingsNeverRenumberTwice()
{
    Program p;
    QDir().mkpath(p.path(u"Review/0100"_s));
    test::writeBytes(p.path(u"Review/0100/M0100_00.TXT"_s), "note");
    // The folder of this path does not exist, so the settings file cannot be created.
    const QString unwritable = p.path(u"no-such-folder/movrek.INI"_s);
    p.start(unwritable);
    // Said once, with the cause; the database is opened all the same.
    auto shown = msg::takeRecords();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text,
             unwritable
                 + u" に書き込めません（フォルダ %1 がありません）。設定と画面の位置は保存されません。"_s.arg(
                     p.path(u"no-such-folder"_s)));
    // Nothing is renumbered when the settings cannot be written: the note is still at 0100.
    QVERIFY(QFileInfo::exists(p.path(u"Review/0100/M0100_00.TXT"_s)));
    QVERIFY(p.main().recordFilesOpen());
    // Not again for every window that writes its place at the end.
    p.main().show();
    QVERIFY(p.main().close());
    p.forms.reset();
    QCOMPARE(msg::takeRecords().size(), 0);
}

void TestMainWindow::helpOpensAtTheTopics()
{
    Program p;
    p.start();
    p.main().sbHelp->click();
    HelpWindow *help = p.main().helpWindow();
    QVERIFY(help && help->isVisible());
    // An empty list would mean that the window opened without its help text.
    QVERIFY(!help->topics().isEmpty());
}

void TestMainWindow::settingsDialogReloadsAndReopensTheFighterSearch()
{
    Program p;
    p.start();
    TfmBatler &search = *p.forms->fmBatler;
    QVERIFY(!search.isVisible());
    // The click on sbEnv returns only when the dialog is closed, so the change has to be queued
    // before it. The timer fires in the dialog's own event loop, changes the fields and presses
    // BitBtn1, which lets the click return.
    const auto answer = [&](auto change) {
        QTimer::singleShot(0, &p.main(), [&p, change] {
            change(*p.forms->fmEnv);
            p.forms->fmEnv->BitBtn1->click();
        });
        p.main().sbEnv->click();
    };
    // A font alone: reloaded, and the fighter search left as it was.
    answer([](TfmEnv &env) { env.laGFontSize->setText(u"12"_s); });
    QCOMPARE(p.main().settings().ListFontSize, 12);
    QVERIFY(!search.isVisible());
    // The name order: the search is shown again with full names, even though it
    // was not open.
    answer([](TfmEnv &env) { env.setRgIndexItem(0); });
    QCOMPARE(p.main().settings().NameOrder, 0);
    QVERIFY(search.isVisible());
    const QStringList shown = search.shownNames();
    // Without this the loop below would pass on an empty list.
    QVERIFY(!shown.isEmpty());
    QStringList full;
    // NipList holds encoded bytes; they are converted to display text to be compared with the
    // names shown.
    for (const std::string &n : search.names().NipList)
        full << codec::toDisplay(n);
    for (const QString &name : shown)
        QVERIFY2(full.contains(name), qPrintable(name));
}

void TestMainWindow::closingSavesTheReviewLogsEdit()
{
    Program p;
    p.start();
    p.main().show();
    TfmLogV &log = *p.forms->fmLogV;
    log.DataSet(3, u"M"_s);
    log.bbNewClick();
    log.mmData->setPlainText(u"最後まで目が離せない試合だった"_s);
    const QString note = p.path(u"Review/0003/M0003_00.TXT"_s);
    // Nothing typed has reached the disk yet. size() is 0 for an empty file and for one that does
    // not exist.
    QCOMPARE(QFileInfo(note).size(), 0);

    // A save that cannot be done keeps the program open, the edit in the memo.
    log.mmData->appendPlainText(u"😀"_s);
    // Drops whatever was said so far, so that the single message counted below comes from the
    // refused close.
    msg::takeRecords();
    QVERIFY(!p.main().close());
    QVERIFY(p.main().isVisible() && log.isVisible());
    QCOMPARE(msg::takeRecords().size(), 1);

    log.mmData->selectAll();
    // Replaces the text by an edit, emoji included. setPlainText() would load it as unmodified
    // text, and closing would have nothing to save.
    log.mmData->insertPlainText(u"最後まで目が離せない試合だった"_s); // as typed: the memo is changed
    QVERIFY(p.main().close());
    QVERIFY(!log.isVisible());
    QCOMPARE(test::readBytes(note), test::sj(u"最後まで目が離せない試合だった"));
}

void TestMainWindow::helpTopicsShowWhole()
{
    Program p;
    p.start();
    p.main().sbHelpClick();
    HelpWindow *help = p.main().helpWindow();
    QVERIFY(QTest::qWaitForWindowExposed(help));
    QListWidget *list = help->topicList();
    QVERIFY(list->count() > 10);
    // Measures the text against the room in its row, with a margin of 3 pixels beyond the row's
    // left edge on both sides. A row at 0 in a viewport 200 wide leaves 200 - 2 * 3 = 194 pixels.
    const auto shownWhole = [list](int i) {
        const QRect r = list->visualItemRect(list->item(i));
        return textWidth(list->fontMetrics(), list->item(i)->text()) <= list->viewport()->width() - 2 * (r.left() + 3);
    };
    // The window has room for every topic, the longest among them.
    for (int i = 0; i < list->count(); ++i) {
        QVERIFY2(shownWhole(i), qPrintable(list->item(i)->text()));
        QCOMPARE(list->item(i)->toolTip(), QString());
    }
    QVERIFY(help->browser()->width() > list->width());
    // Made narrow, the list cuts the long topics, and they show whole as tooltips.
    auto *split = qobject_cast<QSplitter *>(list->parentWidget());
    QVERIFY(split);
    // The splitter shares out its real width by these sizes, so the list need not be exactly 110
    // wide. That is why the loop asks shownWhole() about each topic instead of expecting certain
    // ones to be cut.
    split->setSizes({110, 600});
    // Lets the new widths take effect before the tooltips are read.
    QCoreApplication::processEvents();
    int cut = 0;
    for (int i = 0; i < list->count(); ++i) {
        const QString tip = list->item(i)->toolTip();
        QCOMPARE(tip, shownWhole(i) ? QString() : list->item(i)->text());
        cut += !tip.isEmpty();
    }
    // At least one topic must be cut, or the loop has proved nothing about tooltips.
    QVERIFY(cut > 0);
}

void TestMainWindow::programIconInEverySize()
{
    const QIcon icon = programIcon();
    QList<QSize> sizes;
    for (const int s : {16, 22, 24, 32, 48, 64, 128, 256})
        sizes << QSize(s, s);
    // Sizes and their order must both match, so an added size belongs in the list above, in its
    // place.
    QCOMPARE(icon.availableSizes(), sizes);
    for (const QSize size : sizes) {
        const QImage image = icon.pixmap(size).toImage();
        QCOMPARE(image.size(), size);
        // The ring: the mat in the middle, the red corner top left, the blue
        // corner bottom right, the rounded edge of the apron left out.
        const int s = size.width();
        // Reads the icon on a grid of 16 by 16 cells, near the middle of a cell, so that one pair
        // of coordinates fits every size. Cell 2 is pixel 2 * 32 / 16 + 32 / 32 = 5 at size 32,
        // and 32 + 8 = 40 at size 256; at 16 the half cell rounds down to 0 and the pixel is 2.
        const auto at = [&](int x16, int y16) {
            return image.pixelColor(x16 * s / 16 + s / 32, y16 * s / 16 + s / 32);
        };
        QCOMPARE(at(8, 8).alpha(), 255);
        const QColor red = at(2, 2);
        const QColor blue = at(13, 13);
        // Limits rather than exact colours, as the shades may differ a little from size to size.
        QVERIFY2(red.red() > 180 && red.green() < 90 && red.blue() < 90, qPrintable(red.name()));
        QVERIFY2(blue.blue() > 180 && blue.red() < 100, qPrintable(blue.name()));
        QVERIFY(image.pixelColor(0, 0).alpha() < 255);
    }
}

void TestMainWindow::enterRunsTheFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    // Held as an int and cast back to Qt::Key where the key is pressed.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("opens"); // the window then on screen; empty: the program closes
    QTest::newRow("全試合検索") << u"bbZenken"_s << int(Qt::Key_Return) << u"fmZenkenG"_s;
    QTest::newRow("選手検索") << u"bbBatler"_s << int(Qt::Key_Return) << u"fmBatler"_s;
    // Return and the keypad's Enter are two different key codes in Qt; a button that handles just
    // one of them would fail here.
    QTest::newRow("大会検索, the keypad's Enter") << u"bbTaikai"_s << int(Qt::Key_Enter) << u"fmTaikai"_s;
    QTest::newRow("終了") << u"bbClose"_s << int(Qt::Key_Return) << QString();
}

void TestMainWindow::enterRunsTheFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(QString, opens);
    Program p;
    p.start();
    TfmMain &m = p.main();
    m.show();
    // focusWidget() is null until a window of the program is active, so the focus check below
    // needs this wait.
    QVERIFY(QTest::qWaitForWindowActive(&m));
    auto *b = m.findChild<QPushButton *>(button);
    QVERIFY(b);
    // Tab reaches the button; Enter on it runs it.
    b->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(b));
    // A real press on the keypad carries KeypadModifier, so the simulated one does too.
    QTest::keyClick(b, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    if (opens.isEmpty()) {
        QVERIFY(!m.isVisible());
        return;
    }
    QWidget *w = nullptr;
    // Finding the window is not enough: one such as fmBatler exists hidden before it is opened, so
    // its visibility is checked as well.
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t->objectName() == opens)
            w = t;
    QVERIFY(w);
    QVERIFY(w->isVisible());
    // Opening a search leaves the main window on the screen.
    QVERIFY(m.isVisible());
}

// Makes the QApplication that widgets need and runs the slots. The .moc file has to be included
// after it because a class with Q_OBJECT is declared in this .cpp and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
