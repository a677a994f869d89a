// The main window's ファイル → Web サイト出力: a folder, the question about the
// review notes, the site written off the window's thread, and what it says.

#include "tests/support/registry.h"
#include "tests/support/testutil.h"
#include "ui/kit/filedialogs.h"
#include "ui/kit/messages.h"

#include <QAction>
#include <QTest>

using namespace movrek;
using namespace movrek::ui;
using namespace Qt::StringLiterals;

// Runs the site export from the main window, once with and once without the review notes, and once
// into a folder that holds something else. Both the folder and the yes or no answer are queued
// before the action is triggered, and the messages are taken right after it, so trigger() must not
// return until the closing message is recorded. init() empties the captions and messages left by
// the test before.
class TestSiteMenu : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        msg::setTestMode(true);
        files::takeAsked();
        msg::takeRecords();
    }
    void writesTheSiteAndTellsTheCounts_data();
    void writesTheSiteAndTellsTheCounts();
    void refusesAFolderThatIsNoSite();
};

void TestSiteMenu::writesTheSiteAndTellsTheCounts_data()
{
    QTest::addColumn<bool>("notes");
    QTest::newRow("without the notes") << false;
    QTest::newRow("with the notes") << true;
}

void TestSiteMenu::writesTheSiteAndTellsTheCounts()
{
    QFETCH(bool, notes);
    test::SampleProgram p;
    QVERIFY(QDir(p.dir.path()).mkpath(u"Review/0000"_s));
    // Written before start(), so the note is in place when the program runs. It belongs to event
    // 0, whose page is searched for it below.
    test::writeBytes(p.path(u"Review/0000/T0000_00.TXT"_s), test::sj(u"開幕戦の観戦記"));
    p.start();
    QTemporaryDir out;
    const QString dir = out.filePath(u"site"_s);
    files::queueAnswer(dir);
    msg::queueAnswer(notes);
    p.main().mnSite->trigger();
    QCOMPARE(files::takeAsked(), QStringList{u"Web サイトを書き出すフォルダ"_s});
    const auto shown = msg::takeRecords();
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown[0].text.startsWith(u"観戦記もサイトに載せますか？"_s));
    QCOMPARE(shown[1].kind, msg::Record::Info);
    const QStringList lines = shown[1].text.split(u'\n');
    QCOMPARE(lines[0], u"Web サイトを次のフォルダに書き出しました（index.html がトップページです）:"_s);
    QCOMPARE(lines[1], dir);
    // The same 140 files are expected in both rows: a note goes into an existing page and adds
    // none.
    QVERIFY2(lines.last().startsWith(u"サイトのファイル 140 個"_s), qPrintable(shown[1].text));
    QVERIFY(QFile::exists(dir + u"/index.html"_s));
    // Comparing with notes checks both directions: the text must be there after Yes and absent
    // after No.
    QCOMPARE(test::readBytes(dir + u"/events/0.html"_s).find("開幕戦の観戦記") != std::string::npos, notes);
}

void TestSiteMenu::refusesAFolderThatIsNoSite()
{
    test::SampleProgram p;
    p.start();
    QTemporaryDir out;
    test::writeBytes(out.filePath(u"letter.txt"_s), "the user's");
    files::queueAnswer(out.path());
    // The question about the notes comes before the folder is refused, so an answer is needed here
    // too and the error is the second message.
    msg::queueAnswer(false);
    p.main().mnSite->trigger();
    const auto shown = msg::takeRecords();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].kind, msg::Record::Error);
    QVERIFY2(shown[1].text.startsWith(out.path() + u" は export-site が書き出したサイトのフォルダではありません"_s),
             qPrintable(shown[1].text));
    // The refusal comes before anything is written: the letter is still the only entry.
    QCOMPARE(test::folderEntries(out.path()), QStringList{u"letter.txt"_s});
}

QTEST_MAIN(TestSiteMenu)
#include "tst_sitemenu.moc"
