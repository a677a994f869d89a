/*
 * Drives the settings dialog TfmEnv through its widgets and checks what it shows and what it
 * leaves in the INI file. A test puts a file in place if it needs one and then shows the dialog,
 * which takes its values from the file at that point. BitBtn1 saves and closes, BitBtn2 closes
 * without saving, and the outcome is read from the widgets or the file. Every test has a temporary
 * folder of its own, so no settings carry over.
 */
#include "app/forms.h"
#include "app/platform/messages.h"
#include "settings/envdialog.h"
#include "testutil.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace movrek;
using namespace movrek::ui;
using namespace Qt::StringLiterals;

namespace {
// The order of the members matters: each is initialised from those above it, and destruction runs
// the other way, so the dialog goes before the Forms it is built on and the folder goes last. No
// INI file exists until a test or the dialog writes one.
struct Fixture {
    QTemporaryDir dir;
    QString ini = dir.filePath(u"MOVREK.INI"_s);
    Forms forms{{dir.path(), ini, {}}};
    TfmEnv env{forms};
    // A failing QVERIFY returns from open() only: the test is marked as failed, but its caller
    // runs on.
    void open()
    {
        env.show();
        QVERIFY(QTest::qWaitForWindowExposed(&env));
    }
};
} // namespace

class TestEnvDialog : public QObject {
    Q_OBJECT
private slots:
    void init() { msg::setTestMode(true); }
    void layout();
    void fillsFromTheFile();
    void cancelWritesNothing();
    void okInANewInstallationWritesEveryDefault();
    void nameOrder_data();
    void nameOrder();
    void fontChoice();
    void refusedWriteKeepsTheDialogOpen();
};

void TestEnvDialog::layout()
{
    // The dialog is not shown in this test, so these values are there from construction.
    Fixture f;
    QCOMPARE(f.env.windowTitle(), u"環境設定"_s);
    QCOMPARE(f.env.PageControl1->count(), 3);
    QCOMPARE(f.env.PageControl1->tabText(0), u"フォント"_s);
    QCOMPARE(f.env.PageControl1->tabText(1), u"グリッド画面"_s);
    QCOMPARE(f.env.PageControl1->tabText(2), u"選手名表示順"_s);
    QCOMPARE(f.env.PageControl1->currentIndex(), 2);
    QCOMPARE(f.env.PageControl1->geometry(), QRect(8, 8, 377, 225));
    QCOMPARE(f.env.BitBtn3->geometry(), QRect(304, 40, 59, 25));
    QCOMPARE(f.env.ceZWinCD->pos(), QPoint(208, 48));
    QCOMPARE(f.env.ceTTime->pos(), QPoint(104, 160));
    QCOMPARE(f.env.rgIndex->title(), u"選手名検索画面の表示順序"_s);
    QCOMPARE(f.env.rgIndex0->text(), u"氏名　　　（フルネーム）"_s);
    QCOMPARE(f.env.rgIndex1->text(), u"通称　　　（索引用）"_s);
    QCOMPARE(f.env.BitBtn1->text(), u"&OK"_s);
    // In a QDialog a button with autoDefault can become the default and be pressed by Enter, so
    // both flags must be off.
    QVERIFY(!f.env.BitBtn1->isDefault() && !f.env.BitBtn1->autoDefault());
    QVERIFY(!f.env.BitBtn2->isDefault() && !f.env.BitBtn2->autoDefault());
}

void TestEnvDialog::fillsFromTheFile()
{
    Fixture f;
    QFile::copy(QStringLiteral(MOVREK_FIXTURE_DIR "/settings-win32.INI"), f.ini);
    f.open();
    QCOMPARE(f.env.laLFontName->text(), u"ＭＳ 明朝"_s);
    QCOMPARE(f.env.laLFontSize->text(), u"12"_s);
    QCOMPARE(f.env.laGFontName->text(), u"ＭＳ ゴシック"_s);
    QCOMPARE(f.env.laGFontSize->text(), u"9"_s);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE((QList<bool>{f.env.ceZTaikai->isChecked(), f.env.ceZTime->isChecked(), f.env.ceZWinCD->isChecked(),
                          f.env.ceBTaikai->isChecked(), f.env.ceBTime->isChecked(), f.env.ceBWinCD->isChecked(),
                          f.env.ceTTime->isChecked(), f.env.ceTWinCD->isChecked()}),
             (QList<bool>{true, true, false, false, true, true, true, false}));
    QCOMPARE(f.env.rgIndexItem(), 0);
}

void TestEnvDialog::cancelWritesNothing()
{
    Fixture f;
    // A section without keys leaves the dialog on its defaults, and saving would change these
    // bytes.
    test::writeBytes(f.ini, "[fmZenkenG]\r\n");
    f.open();
    f.env.ceZWinCD->setChecked(true);
    f.env.laGFontSize->setText(u"20"_s);
    f.env.PageControl1->setCurrentIndex(1);
    f.env.BitBtn2->click();
    QVERIFY(!f.env.isVisible());
    QCOMPARE(test::readBytes(f.ini), std::string("[fmZenkenG]\r\n"));
    // Opening again shows the file's values, on the page left open.
    f.open();
    QVERIFY(!f.env.ceZWinCD->isChecked());
    QCOMPARE(f.env.laGFontSize->text(), u"10"_s);
    QCOMPARE(f.env.PageControl1->currentIndex(), 1);
}

void TestEnvDialog::okInANewInstallationWritesEveryDefault()
{
    Fixture f;
    f.open();
    f.env.BitBtn1->click();
    QVERIFY(!f.env.isVisible());
    // Comparing bytes fixes the order of sections and keys and the CRLF line ends as well as the
    // values.
    QCOMPARE(test::readBytes(f.ini),
             test::sj(u"[観戦記Font]\r\nName=ＭＳ Ｐゴシック\r\nSize=10\r\n[一覧Font]\r\nName=ＭＳ Ｐゴシック\r\nSize=10\r\n"
                      u"[fmZenkenG]\r\n大会名=1\r\n試合時間=0\r\n決め技=0\r\n[fmBatlerG]\r\n大会名=1\r\n試合時間=0\r\n決め技=0\r\n"
                      u"[fmTaikaiG]\r\n試合時間=0\r\n決め技=0\r\n[索引]\r\n索引氏名=1\r\n"));
}

void TestEnvDialog::nameOrder_data()
{
    // stored is the raw text after the key, item the option selected on opening, written the
    // number in the file after OK.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("written");
    QTest::newRow("-1 selects nothing and is written back") << QByteArray("-1") << -1 << -1;
    QTest::newRow("5 selects the index names") << QByteArray("5") << 1 << 1;
    QTest::newRow("0 selects full names") << QByteArray("0") << 0 << 0;
    QTest::newRow("switch of 5 is written as 1") << QByteArray("1") << 1 << 1;
}

void TestEnvDialog::nameOrder()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, item);
    QFETCH(int, written);
    Fixture f;
    // Each row also stores 大会名=5, which must show as a checked box and come back as exactly 1.
    test::writeBytes(f.ini, test::sj(u"[索引]\r\n索引氏名=") + stored.toStdString() + test::sj(u"\r\n[fmZenkenG]\r\n大会名=5\r\n"));
    f.open();
    QCOMPARE(f.env.rgIndexItem(), item);
    QVERIFY(f.env.ceZTaikai->isChecked());
    f.env.BitBtn1->click();
    const IniFile ini(f.ini);
    // No row expects 99, so a missing key fails the comparison.
    QCOMPARE(ini.readInteger(u"索引", u"索引氏名", 99), written);
    QCOMPARE(ini.readString(u"fmZenkenG", u"大会名", u""), u"1"_s);
}

void TestEnvDialog::fontChoice()
{
    Fixture f;
    f.open();
    QStringList offered;
    // Takes the place of the font dialog: the font comes in with the current choice and goes out
    // with the new one, and the return value tells whether the choice was accepted.
    f.env.chooseFont = [&](QFont &font, QWidget *) {
        offered << font.family() + u' ' + QString::number(font.pointSize());
        font = QFont(u"IPAGothic"_s, 14);
        return true;
    };
    f.env.BitBtn3->click();
    QCOMPARE(offered, QStringList{u"ＭＳ Ｐゴシック 10"_s});
    QCOMPARE(f.env.laGFontName->text(), u"IPAGothic"_s);
    QCOMPARE(f.env.laGFontSize->text(), u"14"_s);
    // Cancelling the font dialog for the review font changes nothing.
    f.env.chooseFont = [](QFont &, QWidget *) { return false; };
    f.env.BitBtn4->click();
    QCOMPARE(f.env.laLFontName->text(), u"ＭＳ Ｐゴシック"_s);
    QCOMPARE(f.env.laLFontSize->text(), u"10"_s);
    f.env.BitBtn1->click();
    QCOMPARE(IniFile(f.ini).readString(u"一覧Font", u"Name", u""), u"IPAGothic"_s);
    QCOMPARE(IniFile(f.ini).readInteger(u"一覧Font", u"Size", 0), 14);
}

void TestEnvDialog::refusedWriteKeepsTheDialogOpen()
{
    QTemporaryDir dir;
    // The folder is never created, so the INI file cannot be created either.
    Forms forms({dir.path(), dir.filePath(u"missing-folder/MOVREK.INI"_s), {}});
    TfmEnv env(forms);
    env.show();
    // Drops what was recorded so far, so that the count below covers the click alone.
    msg::takeRecords();
    env.BitBtn1->click();
    QVERIFY(env.isVisible());
    const auto shown = msg::takeRecords();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, msg::Record::Error);
    QCOMPARE(shown[0].text, dir.filePath(u"missing-folder/MOVREK.INI"_s) + u" に書き込めません."_s);
}

QTEST_MAIN(TestEnvDialog)
#include "tst_envdialog.moc"
