/*
 * Drives the settings dialog through its own widgets and compares the outcome with the labels, the
 * recorded messages and the contents of MOVREK.INI. Each test works in its own temporary folder,
 * mostly through Fixture, whose open() shows the dialog and so makes it read the settings file. A
 * test therefore writes its starting file first, then opens, then clicks OK (BitBtn1) or cancel
 * (BitBtn2). The font dialog is replaced through the chooseFont hook, except in one test that
 * answers a real QFontDialog from a timer.
 */
#include "tests/support/testutil.h"
#include "ui/app/forms.h"
#include "ui/kit/fonts.h"
#include "ui/kit/messages.h"
#include "ui/settings/envdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace movrek;
using namespace movrek::ui;
using namespace Qt::StringLiterals;

namespace {
// The member order matters: ini is built from dir, forms from both, and env from forms.
// Destruction runs the other way, so the dialog goes first and the temporary folder last.
struct Fixture {
    QTemporaryDir dir;
    // Only a path is made here, not a file, so a test that writes nothing starts as a new
    // installation.
    QString ini = dir.filePath(u"MOVREK.INI"_s);
    Forms forms{{dir.path(), ini, {}}};
    TfmEnv env{forms};
    void open()
    {
        env.show();
        // A failure here returns from open() alone: the calling test is marked failed but carries
        // on with its next line.
        QVERIFY(QTest::qWaitForWindowExposed(&env));
    }
};
} // namespace

class TestEnvDialog : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test, so the substitutions are in place before any test resolves
    // a family through QFontInfo.
    void initTestCase() { installFontSubstitutions(); }
    // Qt Test calls this before each test function and again before each data row.
    void init() { msg::setTestMode(true); }
    void layout();
    void fillsFromTheFile();
    void cancelWritesNothing();
    void okInANewInstallationWritesEveryDefault();
    void nameOrder_data();
    void nameOrder();
    void fontChoice();
    void fontDialogKeepsTheStoredName_data();
    void fontDialogKeepsTheStoredName();
    void fontNameThatCannotBeStored_data();
    void fontNameThatCannotBeStored();
    void refusedWriteKeepsTheDialogOpen();
    void enterPressesOnlyTheFocusedButton();
    void centredEveryTime();
};

// The dialog is never shown here, so these are the texts, positions and states that construction
// alone gives it.
void TestEnvDialog::layout()
{
    Fixture f;
    QCOMPARE(f.env.windowTitle(), u"環境設定"_s);
    QCOMPARE(f.env.PageControl1->count(), 3);
    // Other tests select pages by these numbers: 0 is the fonts, 1 the grid check boxes, 2 the
    // name order.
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
    // A push button inside a QDialog is autoDefault unless told otherwise, and would then take
    // Enter from other widgets. enterPressesOnlyTheFocusedButton() relies on both flags being off.
    QVERIFY(!f.env.BitBtn1->isDefault() && !f.env.BitBtn1->autoDefault());
    QVERIFY(!f.env.BitBtn2->isDefault() && !f.env.BitBtn2->autoDefault());
}

void TestEnvDialog::fillsFromTheFile()
{
    Fixture f;
    // The dialog already exists at this point, so the values checked below can only have come in
    // when it is shown.
    QFile::copy(QStringLiteral(MOVREK_FIXTURE_DIR "/settings-win32.INI"), f.ini);
    f.open();
    QCOMPARE(f.env.laLFontName->text(), u"ＭＳ 明朝"_s);
    QCOMPARE(f.env.laLFontSize->text(), u"12"_s);
    QCOMPARE(f.env.laGFontName->text(), u"ＭＳ ゴシック"_s);
    QCOMPARE(f.env.laGFontSize->text(), u"9"_s);
    // Comparing the eight boxes as one list makes a failure report the index that differs; index
    // 2, for example, is ceZWinCD.
    QCOMPARE((QList<bool>{f.env.ceZTaikai->isChecked(), f.env.ceZTime->isChecked(), f.env.ceZWinCD->isChecked(),
                          f.env.ceBTaikai->isChecked(), f.env.ceBTime->isChecked(), f.env.ceBWinCD->isChecked(),
                          f.env.ceTTime->isChecked(), f.env.ceTWinCD->isChecked()}),
             (QList<bool>{true, true, false, false, true, true, true, false}));
    QCOMPARE(f.env.rgIndexItem(), 0);
}

void TestEnvDialog::cancelWritesNothing()
{
    Fixture f;
    // A section without keys leaves every value to its default, while the known bytes reveal any
    // write, even one that only adds defaults.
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
    // The file holds no font size, so the default 10 must replace the 20 typed before cancelling.
    QCOMPARE(f.env.laGFontSize->text(), u"10"_s);
    QCOMPARE(f.env.PageControl1->currentIndex(), 1);
}

void TestEnvDialog::okInANewInstallationWritesEveryDefault()
{
    Fixture f;
    f.open();
    f.env.BitBtn1->click();
    QVERIFY(!f.env.isVisible());
    // The whole file is compared byte for byte, which fixes the order of sections and keys and the
    // CRLF line ends too. The eight check boxes appear as 3 + 3 + 2 keys, since fmTaikaiG has no
    // 大会名.
    QCOMPARE(
        test::readBytes(f.ini),
        test::sj(u"[観戦記Font]\r\nName=ＭＳ Ｐゴシック\r\nSize=10\r\n[一覧Font]\r\nName=ＭＳ Ｐゴシック\r\nSize=10\r\n"
                 u"[fmZenkenG]\r\n大会名=1\r\n試合時間=0\r\n決め技=0\r\n[fmBatlerG]\r\n大会名=1\r\n試合時間="
                 u"0\r\n決め技=0\r\n"
                 u"[fmTaikaiG]\r\n試合時間=0\r\n決め技=0\r\n[索引]\r\n索引氏名=1\r\n"));
}

// Each row gives the stored number, the radio item it must select and the number OK must write.
// Item -1 means that neither radio button is selected.
void TestEnvDialog::nameOrder_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("written");
    QTest::newRow("-1 selects nothing and is written back") << QByteArray("-1") << -1 << -1;
    QTest::newRow("5 selects the index names") << QByteArray("5") << 1 << 1;
    QTest::newRow("0 selects full names") << QByteArray("0") << 0 << 0;
    // The "switch of 5" is the 大会名=5 that nameOrder() puts into the file for every row; the 1
    // stored here simply stays 1.
    QTest::newRow("switch of 5 is written as 1") << QByteArray("1") << 1 << 1;
}

void TestEnvDialog::nameOrder()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, item);
    QFETCH(int, written);
    Fixture f;
    test::writeBytes(f.ini, test::sj(u"[索引]\r\n索引氏名=") + stored.toStdString()
                                + test::sj(u"\r\n[fmZenkenG]\r\n大会名=5\r\n"));
    f.open();
    QCOMPARE(f.env.rgIndexItem(), item);
    // Any 5 in a switch counts as checked, and OK turns it into a plain 1, as the last comparison
    // shows.
    QVERIFY(f.env.ceZTaikai->isChecked());
    f.env.BitBtn1->click();
    const IniFile ini(f.ini);
    // The fallback 99 matches no expected value, so a missing key cannot pass for a written one.
    QCOMPARE(ini.readInteger(u"索引", u"索引氏名", 99), written);
    QCOMPARE(ini.readString(u"fmZenkenG", u"大会名", u""), u"1"_s);
}

void TestEnvDialog::fontChoice()
{
    Fixture f;
    f.open();
    QStringList offered;
    // The hook gets the current font by reference, may replace it, and returns true for OK or
    // false for cancel. This one notes what it was offered, then picks another font.
    f.env.chooseFont = [&](QFont &font, QWidget *) {
        offered << font.family() + u' ' + QString::number(font.pointSize());
        font = QFont(u"IPAGothic"_s, 14);
        return true;
    };
    // BitBtn3 picks the list font (laG labels, 一覧Font) and BitBtn4 the review font (laL labels,
    // 観戦記Font).
    f.env.BitBtn3->click();
    // The font dialog is offered the face the stored name is drawn with.
    QCOMPARE(offered, QStringList{QFontInfo(pointFont(u"ＭＳ Ｐゴシック"_s, 10)).family() + u" 10"_s});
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

void TestEnvDialog::fontDialogKeepsTheStoredName_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("ＭＳ Ｐゴシック") << u"ＭＳ Ｐゴシック"_s;
    QTest::newRow("ＭＳ ゴシック") << u"ＭＳ ゴシック"_s;
    QTest::newRow("an installed face") << u"IPAGothic"_s;
    QTest::newRow("a face that is not installed") << u"Movrek No Such Face"_s;
}

// The font dialog works with the face actually drawn, whose name can differ from the stored one.
// Accepting it unchanged must leave the stored name in both the label and the file, not the name
// of the substitute.
void TestEnvDialog::fontDialogKeepsTheStoredName()
{
    QFETCH(QString, stored);
    Fixture f;
    test::writeBytes(f.ini, test::sj(u"[一覧Font]\r\nName=") + test::sj(stored) + "\r\nSize=12\r\n");
    f.open();
    // The font dialog itself, answered OK without a change as soon as it is up.
    QFont offered;
    // The click below blocks in the modal dialog's own event loop, so the answer has to come from
    // a timer started beforehand.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        // Until a QFontDialog is the active modal widget the cast gives null and the next tick
        // tries again.
        if (auto *d = qobject_cast<QFontDialog *>(QApplication::activeModalWidget())) {
            poll.stop();
            offered = d->currentFont();
            d->accept();
        }
    });
    poll.start(10);
    f.env.BitBtn3->click();
    // A stopped timer proves that the dialog appeared; otherwise offered would still be a default
    // QFont.
    QVERIFY(!poll.isActive());
    // It stands on the face the lists are drawn in, at the stored size.
    QCOMPARE(offered.family(), QFontInfo(pointFont(stored, 12)).family());
    QCOMPARE(offered.pointSize(), 12);
    QCOMPARE(f.env.laGFontName->text(), stored);
    f.env.BitBtn1->click();
    QVERIFY(!f.env.isVisible());
    QCOMPARE(IniFile(f.ini).readBytes(u"一覧Font", u"Name", ""), test::sj(stored));
}

void TestEnvDialog::fontNameThatCannotBeStored_data()
{
    QTest::addColumn<QByteArray>("file"); // the settings file before
    QTest::addColumn<QString>("chosen");  // the list font picked in the font dialog; empty: none
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("reviewFont"); // the font named is the review font
    QTest::newRow("a picked name with Hangul")
        << QByteArray() << u"Noto Sans 한글"_s
        << u"一覧画面フォント「Noto Sans 한글」は、名前の文字「한」（U+D55C）を Shift-JIS で表せないため、"
           u"設定ファイルに書き込めません。別のフォントを選んでください。"_s
        << false;
    // This character takes two UTF-16 units, so the message must name the whole code point U+1F600
    // and not half of a surrogate pair.
    QTest::newRow("a picked name with a character beyond 16 bits")
        << QByteArray() << u"Emoji 😀 Font"_s
        << u"一覧画面フォント「Emoji 😀 Font」は、名前の文字「😀」（U+1F600）を Shift-JIS で表せないため、"
           u"設定ファイルに書き込めません。別のフォントを選んでください。"_s
        << false;
    // The two bytes are appended after the conversion because no text converts to them: 0xFF
    // cannot follow the lead byte 0x82 in Shift-JIS.
    const QByteArray bad = QByteArray::fromStdString(test::sj(u"[観戦記Font]\r\nName=Font")) + "\x82\xFF\r\n";
    QTest::newRow("a stored name with bytes that are not Shift-JIS")
        << bad << QString()
        << u"設定ファイルにある観戦記画面フォントの名前「%1」には Shift-JIS として読めないバイトがあるため、"
           u"このままでは書き込めません。別のフォントを選んでください。"_s.arg(
               codec::toDisplay(std::string_view("Font\x82\xFF")))
        << true;
}

void TestEnvDialog::fontNameThatCannotBeStored()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, chosen);
    QFETCH(QString, message);
    QFETCH(bool, reviewFont);
    Fixture f;
    test::writeBytes(f.ini, file.toStdString());
    f.open();
    // Starting away from the font page lets the later check for page 0 show that the refusal
    // itself switched pages.
    f.env.PageControl1->setCurrentIndex(2);
    if (!chosen.isEmpty()) {
        f.env.chooseFont = [&](QFont &font, QWidget *) {
            font = QFont(chosen, 11);
            return true;
        };
        f.env.BitBtn3->click();
        QCOMPARE(f.env.laGFontName->text(), chosen);
    }
    // Empties the record so that the count below covers the OK click alone.
    msg::takeRecords();
    f.env.BitBtn1->click();
    // The font is named, nothing is written, and the dialog waits on the font
    // page with the button that picks another.
    const auto shown = msg::takeRecords();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, msg::Record::Error);
    QCOMPARE(shown[0].text, message);
    QVERIFY(f.env.isVisible());
    QCOMPARE(test::readBytes(f.ini), file.toStdString());
    QCOMPARE(f.env.PageControl1->currentIndex(), 0);
    QPushButton *choose = reviewFont ? f.env.BitBtn4 : f.env.BitBtn3;
    QCOMPARE(f.env.focusWidget(), static_cast<QWidget *>(choose));

    // Another font picked, OK writes them all.
    f.env.chooseFont = [](QFont &font, QWidget *) {
        font = QFont(u"IPAGothic"_s, 11);
        return true;
    };
    choose->click();
    f.env.BitBtn1->click();
    QVERIFY(!f.env.isVisible());
    QCOMPARE(msg::takeRecords().size(), 0);
    const IniFile ini(f.ini);
    QCOMPARE(ini.readString(reviewFont ? u"観戦記Font" : u"一覧Font", u"Name", u""), u"IPAGothic"_s);
    // The name order was never touched, so finding its default 1 shows that the second OK wrote
    // the other settings as well.
    QCOMPARE(ini.readInteger(u"索引", u"索引氏名", -9), 1);
}

void TestEnvDialog::refusedWriteKeepsTheDialogOpen()
{
    QTemporaryDir dir;
    // The parent folder does not exist, so the file cannot be created. Fixture is not used because
    // its path is writable.
    Forms forms({dir.path(), dir.filePath(u"missing-folder/MOVREK.INI"_s), {}});
    TfmEnv env(forms);
    env.show();
    msg::takeRecords();
    env.BitBtn1->click();
    QVERIFY(env.isVisible());
    const auto shown = msg::takeRecords();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, msg::Record::Error);
    QCOMPARE(shown[0].text, dir.filePath(u"missing-folder/MOVREK.INI"_s) + u" に書き込めません."_s);
}

void TestEnvDialog::enterPressesOnlyTheFocusedButton()
{
    Fixture f;
    f.open();
    // Keyboard focus needs an active window, which can come later than exposure.
    QVERIFY(QTest::qWaitForWindowActive(&f.env));
    // On a check box Enter presses nothing: neither button is the default.
    f.env.PageControl1->setCurrentIndex(1);
    f.env.ceZTime->setFocus();
    QTest::keyClick(f.env.ceZTime, Qt::Key_Return);
    QVERIFY(f.env.isVisible());
    QCOMPARE(test::readBytes(f.ini), std::string("<missing>"));
    // On キャンセル it cancels, on OK it writes.
    f.env.BitBtn2->setFocus();
    QTest::keyClick(f.env.BitBtn2, Qt::Key_Return);
    QVERIFY(!f.env.isVisible());
    QCOMPARE(test::readBytes(f.ini), std::string("<missing>"));
    f.open();
    QVERIFY(QTest::qWaitForWindowActive(&f.env));
    f.env.BitBtn1->setFocus();
    // The keypad key has its own code, Key_Enter, unlike the Key_Return used above, so both are
    // covered.
    QTest::keyClick(f.env.BitBtn1, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(!f.env.isVisible());
    QCOMPARE(IniFile(f.ini).readInteger(u"索引", u"索引氏名", -9), 1);
}

void TestEnvDialog::centredEveryTime()
{
    // Opened, closed and opened again, by OK, by cancel and after being
    // moved: the frame stands centred on the screen each time.
    Fixture f;
    const QRect screen = f.env.screen()->availableGeometry();
    // Gives the larger of the two axis distances, so an offset of (1, -3) counts as 3. The frame
    // includes the title bar.
    const auto offCentre = [&] {
        const QPoint off = f.env.frameGeometry().center() - screen.center();
        return std::max(std::abs(off.x()), std::abs(off.y()));
    };
    QList<QRect> frames;
    // Rounds 0 and 2 close with cancel, 1 and 3 with OK, so the dialog is reopened after both.
    for (int round = 0; round < 4; ++round) {
        f.open();
        // A window manager frames the window a moment after it is shown.
        QTRY_VERIFY2(offCentre() <= 1, qPrintable(u"round %1: %2 pixels off"_s.arg(round).arg(offCentre())));
        frames << f.env.frameGeometry();
        // Leaves the window off centre, so the next round cannot pass merely by reopening where it
        // was closed.
        f.env.move(f.env.pos() + QPoint(30, 40));
        (round % 2 ? f.env.BitBtn1 : f.env.BitBtn2)->click();
        QVERIFY(!f.env.isVisible());
    }
    // Stricter than the one-pixel tolerance above: the frame must not drift or change size between
    // rounds.
    for (const QRect &frame : frames)
        QCOMPARE(frame, frames[0]);
}

// Supplies main() with a QApplication. The .moc include is needed because the Q_OBJECT class is
// declared in a source file.
QTEST_MAIN(TestEnvDialog)
#include "tst_envdialog.moc"
