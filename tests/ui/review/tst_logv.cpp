/*
 * Runs the review log window on a temporary data folder and compares the note files, the controls
 * and the recorded messages with what each action should leave behind. A Program writes the import
 * texts, and its start() builds the windows on them; tests put notes and settings into the folder
 * before that, or change files afterwards to play another user. The window is then worked through
 * its buttons, its memo and DataSet. Messages are collected as records instead of being shown, and
 * a test has to take those it expects, since cleanup() fails on leftovers.
 */
#include "core/base/ioerror.h"
#include "core/review/notes.h"
#include "core/settings/inifile.h"
#include "tests/support/filelimit.h"
#include "tests/support/registry.h"
#include "tests/support/testutil.h"
#include "ui/app/forms.h"
#include "ui/app/mainwindow.h"
#include "ui/detail/matchd.h"
#include "ui/detail/taikaid.h"
#include "ui/kit/fittext.h"
#include "ui/kit/fonts.h"
#include "ui/kit/messages.h"
#include "ui/review/logv.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <QWindow>

#include <csignal>
#include <optional>
#include <sys/resource.h>

using namespace movrek;
using namespace movrek::ui;
using namespace Qt::StringLiterals;

namespace {

// Fighters by index name: 0 ヤマダ, 1 スズキ, 2 ボブ.
const char16_t *const kRKT = u"0,0,フリー\r\n";
const char16_t *const kSKT = u"0,0,山田太郎,ヤマダ,\"Taro Yamada\",0,1970,5,9,0,\r\n"
                             u"1,0,鈴木一郎,スズキ,\"Ichiro Suzuki\",0,1980,0,0,0,\r\n"
                             u"2,0,ボブ・ムーア,ボブ,\"Bob Moore\",0,1975,0,0,0,\r\n";

// Events 0..count-1: event 0 has a short name of 4 bytes, event 12 one of 15
// bytes whose tenth byte is the first of a double-byte character.
std::string eventLines(int count)
{
    std::string out;
    for (int t = 0; t < count; ++t) {
        if (t == 0)
            out += test::sj(u"0,0,1997,4,5,東都ホール,新春格闘祭,新春\r\n");
        else if (t == 12)
            out += test::sj(u"12,0,2021,2,13,水戸市民体育館,水戸大会,A水戸市民体育館\r\n");
        else
            out += std::to_string(t) + test::sj(u",0,2000,1,1,会場,大会,大会\r\n");
    }
    return out;
}

// Matches 0..count-1, match m at event m (from 14 on at event 1): ヤマダ beats
// スズキ, except match 0 (スズキ VS ヤマダ), match 3 (ボブ VS ヤマダ) and match
// 13, whose loser is a fighter that does not exist.
std::string matchLines(int count)
{
    std::string out;
    for (int m = 0; m < count; ++m) {
        const int a = m == 0 ? 1 : m == 3 ? 2 : 0;
        // Fighter 9 has no line in kSKT, which ends at 2. Match 13 can therefore be listed but not
        // captioned, which openingFails() relies on.
        const int b = m == 0 || m == 3 ? 0 : m == 13 ? 9 : 1;
        out += std::to_string(m) + ",0," + std::to_string(m < 14 ? m : 1) + ",1," + std::to_string(a) + ','
               + std::to_string(b) + ",0,0,30,0,0,KO,0,1,0,0,0,0,\r\n";
    }
    return out;
}

// The order of the members matters: dir is made from tmp and ini from dir, and forms, declared
// last, is destroyed first, while the folder it writes its settings to still exists.
struct Program {
    QTemporaryDir tmp;
    QString dir = tmp.path();
    QString ini = dir + u"/movrek.INI"_s;
    std::unique_ptr<Forms> forms;

    // By default events 0 to 12 and matches 0 to 13 exist. A test that opens a higher record has
    // to ask for one more than its number, as counting starts at 0.
    explicit Program(int events = 13, int matches = 14)
    {
        test::writeBytes(dir + u"/RKT.TXT"_s, test::sj(kRKT));
        test::writeBytes(dir + u"/SKT.TXT"_s, test::sj(kSKT));
        test::writeBytes(dir + u"/TKT.TXT"_s, eventLines(events));
        test::writeBytes(dir + u"/MKT.TXT"_s, matchLines(matches));
    }
    // Kept apart from the constructor so that a test can first put its notes and its settings file
    // in place.
    void start()
    {
        using W = test::Window;
        forms = test::startWindows({dir, ini, {}}, {W::TaikaiD, W::MatchD, W::LogV});
    }
    // A settings file of this version: the notes put in are numbered as the
    // matches are now, and the start-up does not renumber them.
    void current() const { test::writeBytes(ini, "[Application]\r\nVersion=55\r\n"); }
    // Valid only after start(), as forms is empty before it.
    TfmLogV &log() { return *forms->fmLogV; }
    QString folder(int n) const { return noteFolder(dir, n); }
    QString path(int n, const QString &name) const { return folder(n) + u'/' + name; }
    void note(int n, const QString &name, QStringView text) const
    {
        QDir().mkpath(folder(n));
        test::writeBytes(path(n, name), test::sj(text));
    }
    // Everything in a note folder, temporary files included.
    QStringList entries(int n) const
    {
        // Sorted by name, so that a test can compare with a fixed list; a temporary file left by a
        // save would show up as an extra name.
        return QDir(folder(n)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }
};

// Types at the end of the memo, as the user would.
void type(QPlainTextEdit *memo, const QString &text)
{
    // Inserting at the cursor marks the document as modified, as a keystroke does. The tests read
    // that mark as the sign of an unsaved edit.
    memo->moveCursor(QTextCursor::End);
    memo->insertPlainText(text);
}

// The close box of the title bar: the window system asks the window to close.
void closeBox(QWidget *w)
{
    // The event goes to the native window instead of calling close() on the widget, so the close
    // takes the same path as one from the title bar. The widget must have been shown, as
    // windowHandle() is null before.
    QCloseEvent e;
    QCoreApplication::sendEvent(w->windowHandle(), &e);
}

// Leaves the shown note by one of the ways that save a pending edit.
void leave(Program &p, const QString &how)
{
    // The buttons are clicked, and a click on a disabled one does nothing, so a test must first
    // bring the window to a note where the chosen way is open. DataSet is called directly, so
    // guarded() has to turn an error thrown by it into a message.
    TfmLogV &w = p.log();
    if (how == u"back")
        w.sbBack->click();
    else if (how == u"next")
        w.sbNext->click();
    else if (how == u"new")
        w.bbNew->click();
    else if (how == u"close")
        w.bbClose->click();
    else if (how == u"close box")
        closeBox(&w);
    else if (how == u"DataSet")
        guarded(&w, [&] { w.DataSet(3, u"M"_s); });
    else
        QFAIL(qPrintable(u"no way out called "_s + how));
}

// Which controls work: memo, 新規, 削除, back, next, 閉じる.
QString enabled(const TfmLogV &w)
{
    // One digit for each control in the order above. "010001" is a record without notes, where
    // only 新規 and 閉じる work; "111011" is the first of several notes, where only back is off.
    QString s;
    for (const QWidget *c : {static_cast<const QWidget *>(w.mmData), static_cast<const QWidget *>(w.bbNew),
                             static_cast<const QWidget *>(w.bbDelete), static_cast<const QWidget *>(w.sbBack),
                             static_cast<const QWidget *>(w.sbNext), static_cast<const QWidget *>(w.bbClose)})
        s += c->isEnabled() ? u'1' : u'0';
    return s;
}

QStringList errors()
{
    // Taking the records empties them, so a second call returns only what came since. A record
    // that is no error, such as an unexpected question, stays visible through its prefix.
    QStringList out;
    for (const msg::Record &r : msg::takeRecords())
        out << (r.kind == msg::Record::Error ? u"error: "_s : u"other: "_s) + r.text;
    return out;
}

// Refuses writes of files while it lives: every write fails with EFBIG.
struct NoFileSpace : test::FileSizeLimit {
    // A limit of 0 bytes refuses even the first byte. It relies on SIGXFSZ being ignored, which
    // initTestCase() sees to.
    NoFileSpace() : FileSizeLimit(0) {}
};

// Far enough in the past that a file written during the test cannot have this time by chance.
const QDateTime kOld(QDate(2001, 2, 3), QTime(4, 5, 6));

void age(const QString &path)
{
    // Qt sets file times only through an open file. It is opened for reading and writing without
    // truncation, so the bytes stay as they are.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(kOld, QFileDevice::FileModificationTime));
}

} // namespace

class TestLogV : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The geometry tests depend on the widths of the fonts, so the substitutions are in place
        // before the first window is built.
        installFontSubstitutions();
        // By default this signal ends the process when a write passes the file size limit.
        // Ignored, the write fails with an error the program can report.
        std::signal(SIGXFSZ, SIG_IGN);
    }
    // Errors become records and questions take the queued answer, so no modal box stops the run.
    void init() { msg::setTestMode(true); }
    // Runs after each test and each data row, failed ones too, so records left by one do not reach
    // the next.
    void cleanup() { QCOMPARE(errors(), QStringList()); }

    void windowAndControls();
    void bottomPanelFollowsTheFont_data();
    void bottomPanelFollowsTheFont();
    void placeKeptUnderItsSection();
    void reviewFontOnActivation();
    void firstNoteOfMatch12();
    void newNoteNumber_data();
    void newNoteNumber();
    void matchAndEventShareAFolder();
    void recordWithoutNotes();
    void captionOnEveryDataSet_data();
    void captionOnEveryDataSet();
    void pagingFrom00To01();
    void unchangedNoteNeverRewritten();
    void changedNoteWritten_data();
    void changedNoteWritten();
    void loneLineEndsShowAsLines();
    void failedSaveKeepsTheEdit_data();
    void failedSaveKeepsTheEdit();
    void deleteNote_data();
    void deleteNote();
    void deleteQuestionNamesTheNote_data();
    void deleteQuestionNamesTheNote();
    void limits_data();
    void limits();
    void newNoteFails_data();
    void newNoteFails();
    void openingFails_data();
    void openingFails();
    void folderMadeByTheFirstNote();
    void reviewButtons_data();
    void reviewButtons();
};

void TestLogV::windowAndControls()
{
    Program p;
    p.start();
    TfmLogV &w = p.log();
    QCOMPARE(w.windowTitle(), u"大会観戦記ログ"_s);
    QVERIFY(!(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(w.bbNew->text(), u"新規(&N)"_s);
    QCOMPARE(w.bbDelete->text(), u"削除(&D)"_s);
    QCOMPARE(w.bbClose->text(), u"閉じる(&C)"_s);
    QCOMPARE(w.bbNew->toolTip(), u"観戦記の新規作成"_s);
    QCOMPARE(w.bbDelete->toolTip(), u"今表示している観戦記を削除"_s);
    QCOMPARE(w.sbBack->toolTip(), u"前の観戦記（Alt+Left）"_s);
    QCOMPARE(w.sbNext->toolTip(), u"次の観戦記（Alt+Right）"_s);
    QCOMPARE(w.bbClose->toolTip(), u"観戦記ログを閉じます（Ctrl+W）"_s);
    QVERIFY(!w.sbBack->icon().isNull() && !w.sbNext->icon().isNull());
    QCOMPARE(w.mmData->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(w.mmData->testAttribute(Qt::WA_InputMethodEnabled));
    QVERIFY(w.pnTop->alignment() & Qt::AlignRight);

    // In the designed font the buttons stand at their designed places, and
    // the memo fills the window above the bottom panel, also when resized.
    p.note(12, u"M0012_00.TXT"_s, u"一本目");
    w.DataSet(12, u"M"_s);
    // The designed size and one wider but lower. The panel keeps its 33 pixels at the bottom: it
    // starts at 378 in the first and at 217 in the second.
    for (const QSize size : {QSize(505, 411), QSize(700, 250)}) {
        w.resize(size);
        // Layout requests are posted, not carried out at once; without this the old geometry could
        // be measured.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(w.pnTop->geometry(), QRect(0, size.height() - 33, size.width(), 33));
        QCOMPARE(w.mmData->geometry(), QRect(0, 0, size.width(), size.height() - 33));
        // The places are relative to the panel and the same for both sizes: the buttons neither
        // move nor stretch with the window.
        QCOMPARE(w.bbNew->geometry(), QRect(8, 4, 89, 25));
        QCOMPARE(w.bbDelete->geometry(), QRect(104, 4, 89, 25));
        QCOMPARE(w.sbBack->geometry(), QRect(208, 4, 20, 25));
        QCOMPARE(w.sbNext->geometry(), QRect(228, 4, 20, 25));
        QCOMPARE(w.bbClose->geometry(), QRect(264, 4, 97, 25));
        QVERIFY(!w.pnTop->captionBelow());
        QVERIFY(!w.pnTop->caption()->cut());
    }
}

void TestLogV::bottomPanelFollowsTheFont_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("nameBelow"); // the note's name on a line of its own
    QTest::newRow("10 pt") << 10 << 505 << false;
    // The same 16 pt font is tried at three widths: the name moves below the buttons only where
    // the space beside them is too small for it.
    QTest::newRow("16 pt") << 16 << 505 << true;
    QTest::newRow("16 pt, wide window") << 16 << 900 << false;
    QTest::newRow("16 pt, window narrower than the buttons") << 16 << 200 << true;
    QTest::newRow("24 pt") << 24 << 505 << true;
}

void TestLogV::bottomPanelFollowsTheFont()
{
    QFETCH(int, points);
    QFETCH(int, width);
    QFETCH(bool, nameBelow);
    Program p;
    // Written before start(), so that the window finds the font when it is first activated.
    test::writeBytes(p.ini,
                     test::sj(u"[観戦記Font]\r\nName=ＭＳ Ｐゴシック\r\nSize=") + std::to_string(points) + "\r\n");
    p.note(12, u"M0012_00.TXT"_s, u"一本目");
    p.start();
    TfmLogV &w = p.log();
    w.DataSet(12, u"M"_s);
    // The window takes the review font on activation, not when it is built, so measuring earlier
    // would see the designed font.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(w.font().pixelSize(), pixelsFromPoints(points, screenDpi(&w)));
    w.resize(width, 411);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    const CaptionPanel *panel = w.pnTop;
    QCOMPARE(panel->geometry().bottom(), w.height() - 1);
    // Compared with the width the window really has, as it need not become as narrow as the 200
    // pixels asked for.
    QCOMPARE(panel->width(), w.width());
    QCOMPARE(w.mmData->geometry(), QRect(0, 0, w.width(), panel->y()));
    QVERIFY(panel->height() >= 33);
    // Every button whole, as large as designed and as its text needs, inside
    // the panel and clear of the others and of the note's name.
    const QList<QWidget *> parts = {w.bbNew, w.bbDelete, w.sbBack, w.sbNext, w.bbClose, panel->caption()};
    // The note's name is checked along with the buttons, so an overlap between any two of the six
    // parts fails.
    for (QWidget *c : parts) {
        QVERIFY2(panel->rect().contains(c->geometry()), qPrintable(c->objectName()));
        if (auto *b = qobject_cast<QAbstractButton *>(c)) {
            // 20 pixels is the designed width of the paging buttons and 89 that of 新規 and 削除. 閉じる
            // is designed wider, at 97, but is held to 89 here as well.
            QVERIFY(b->width() >= (qobject_cast<QToolButton *>(b) ? 20 : 89) && b->height() >= 25);
            if (!b->text().isEmpty())
                QVERIFY2(b->width() >= b->sizeHint().width() && b->height() >= b->sizeHint().height(),
                         qPrintable(b->text()));
        }
        for (QWidget *other : parts)
            QVERIFY2(c == other || !c->geometry().intersects(other->geometry()),
                     qPrintable(c->objectName() + u" and "_s + other->objectName()));
    }
    QCOMPARE(w.bbNew->height(), w.bbClose->height());
    // The name is always shown whole: beside the buttons, or below them.
    QCOMPARE(panel->text(), u"M0012_00.TXT"_s);
    QCOMPARE(panel->captionBelow(), nameBelow);
    QVERIFY(!panel->caption()->cut());
    // right() is the last pixel inside, so 8 pixels stay free: in a panel 505 wide the name ends
    // at 496, and 497 to 504 are empty.
    QCOMPARE(panel->caption()->geometry().right(), panel->width() - 9);
    if (points > 10)
        QVERIFY(panel->height() > 33);
}

void TestLogV::placeKeptUnderItsSection()
{
    Program p;
    {
        // Never shown, the window writes back what it read; the designed place
        // for the keys that are missing.
        IniFile ini(p.ini);
        // Only two of the four keys are written: Width and Top have to come back as 640 and 77,
        // while Left and Height have to be filled in.
        ini.writeInteger(u"fmTaikaiR", u"Width", 640);
        ini.writeInteger(u"fmTaikaiR", u"Top", 77);
    }
    p.start();
    // Destroying the forms writes the places to the settings file, so it has to happen before the
    // file is read again.
    p.forms.reset();
    const IniFile ini(p.ini);
    const QList<int> place = {ini.readInteger(u"fmTaikaiR", u"Left", -1), ini.readInteger(u"fmTaikaiR", u"Top", -1),
                              ini.readInteger(u"fmTaikaiR", u"Width", -1),
                              ini.readInteger(u"fmTaikaiR", u"Height", -1)};
    // Left, top, width, height: 108 and 411 are the designed values, 77 and 640 those written
    // above.
    QCOMPARE(place, (QList<int>{108, 77, 640, 411}));
}

void TestLogV::reviewFontOnActivation()
{
    Program p;
    test::writeBytes(p.ini, test::sj(u"[観戦記Font]\r\nName=ＭＳ ゴシック\r\nSize=14\r\n"));
    p.start();
    TfmLogV &w = p.log();
    w.DataSet(12, u"M"_s);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The expected font is worked out for this very window, since the pixel size of 14 points
    // depends on the resolution of its screen.
    const QFont expected = pointFont(u"ＭＳ ゴシック"_s, 14, &w);
    for (const QWidget *c : {static_cast<const QWidget *>(w.mmData), static_cast<const QWidget *>(w.pnTop),
                             static_cast<const QWidget *>(w.bbNew), static_cast<const QWidget *>(w.sbBack)})
        QCOMPARE(c->font(), expected);
}

void TestLogV::firstNoteOfMatch12()
{
    Program p;
    p.start();
    TfmLogV &w = p.log();
    QVERIFY(!QFileInfo::exists(p.folder(12)));
    w.DataSet(12, u"M"_s);
    QVERIFY(w.isVisible());
    // Looking makes no folder; the first note does.
    QVERIFY(!QFileInfo::exists(p.folder(12)));
    // The record number fills four digits, so match 12 has the folder 0012.
    QCOMPARE(p.folder(12), p.dir + u"/Review/0012"_s);
    QCOMPARE(enabled(w), u"010001"_s);

    w.bbNew->click();
    QVERIFY(QFileInfo(p.folder(12)).isDir());
    QCOMPARE(p.entries(12), QStringList{u"M0012_00.TXT"_s});
    // 新規 puts an empty file on the disk at once, before anything is typed. Closing without typing
    // would therefore still leave a note.
    QCOMPARE(QFileInfo(p.path(12, u"M0012_00.TXT"_s)).size(), 0);
    QCOMPARE(w.pnTop->text(), u"M0012_00.TXT"_s);
    // The only note has no neighbour, so the memo and 削除 come on while both paging buttons stay
    // off.
    QCOMPARE(enabled(w), u"111001"_s);
    QCOMPARE(w.mmData->toPlainText(), QString());
    QCOMPARE(w.focusWidget(), w.mmData);
    QCOMPARE(w.windowTitle(), u"ヤマダ VS スズキ"_s);

    // What is typed into the new note is its text.
    type(w.mmData, u"初観戦。\n熱い試合だった"_s);
    w.bbClose->click();
    // Each line break of the memo becomes CR LF, and no line end is added after the last line.
    QCOMPARE(test::readBytes(p.path(12, u"M0012_00.TXT"_s)), test::sj(u"初観戦。\r\n熱い試合だった"));
}

void TestLogV::newNoteNumber_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("created");
    QTest::addColumn<QString>("buttons");
    QTest::newRow("first note") << QStringList{} << u"M0012_00.TXT"_s << u"111001"_s;
    // The new number is one above the highest, not the count of notes and not the first free one:
    // 00, 01 and 03 give 04, and 02 stays unused.
    QTest::newRow("gaps are not refilled")
        << QStringList{u"M0012_00.TXT"_s, u"M0012_01.TXT"_s, u"M0012_03.TXT"_s} << u"M0012_04.TXT"_s << u"111101"_s;
    QTest::newRow("after a lone later note") << QStringList{u"M0012_05.TXT"_s} << u"M0012_06.TXT"_s << u"111101"_s;
    QTest::newRow("names in lower case count") << QStringList{u"m0012_02.txt"_s} << u"M0012_03.TXT"_s << u"111101"_s;
    // Matches and events share folder 0012 but are numbered separately, so T0012_07 leaves the
    // match at 00. As its only note, the new one has no paging either.
    QTest::newRow("event notes do not count") << QStringList{u"T0012_07.TXT"_s} << u"M0012_00.TXT"_s << u"111001"_s;
}

void TestLogV::newNoteNumber()
{
    QFETCH(QStringList, names);
    QFETCH(QString, created);
    QFETCH(QString, buttons);
    Program p;
    for (const QString &n : names)
        p.note(12, n, u"前からある観戦記");
    p.start();
    TfmLogV &w = p.log();
    w.DataSet(12, u"M"_s);
    w.bbNew->click();
    QVERIFY(QFileInfo::exists(p.path(12, created)));
    QCOMPARE(QFileInfo(p.path(12, created)).size(), 0);
    // Exactly one file more: neither a temporary file nor a second note is left.
    QCOMPARE(p.entries(12).size(), names.size() + 1);
    QCOMPARE(w.pnTop->text(), created);
    QCOMPARE(w.noteList().value(w.shownIndex()), created);
    // The highest number sorts last, so the new note is shown at the end of the list, with nothing
    // after it to page to.
    QCOMPARE(w.shownIndex(), w.noteList().size() - 1);
    QCOMPARE(enabled(w), buttons);
    for (const QString &n : names)
        QCOMPARE(test::readBytes(p.path(12, n)), test::sj(u"前からある観戦記"));
}

void TestLogV::matchAndEventShareAFolder()
{
    Program p;
    p.note(12, u"M0012_00.TXT"_s, u"試合の観戦記");
    p.note(12, u"T0012_00.TXT"_s, u"大会の観戦記その一");
    p.note(12, u"T0012_01.TXT"_s, u"大会の観戦記その二");
    // A note in the folder next door, which must not appear in the list of record 12.
    p.note(13, u"M0013_00.TXT"_s, u"隣の試合");
    p.start();
    TfmLogV &w = p.log();
    w.DataSet(12, u"M"_s);
    QCOMPARE(w.noteList(), QStringList{u"M0012_00.TXT"_s});
    QCOMPARE(w.mmData->toPlainText(), u"試合の観戦記"_s);
    QCOMPARE(enabled(w), u"111001"_s);
    // Only the first character of the kind counts.
    w.DataSet(12, u"Taikai"_s);
    QCOMPARE(w.kind(), NoteKind::Event);
    QCOMPARE(w.noteList(), (QStringList{u"T0012_00.TXT"_s, u"T0012_01.TXT"_s}));
    QCOMPARE(w.mmData->toPlainText(), u"大会の観戦記その一"_s);
    QCOMPARE(w.pnTop->text(), u"T0012_00.TXT"_s);
    QCOMPARE(enabled(w), u"111011"_s);
    w.bbNew->click();
    // The event's next number follows its own 00 and 01; the match's note in the same folder is
    // neither counted nor touched.
    QCOMPARE(p.entries(12), (QStringList{u"M0012_00.TXT"_s, u"T0012_00.TXT"_s, u"T0012_01.TXT"_s, u"T0012_02.TXT"_s}));
}

void TestLogV::recordWithoutNotes()
{
    Program p;
    p.note(12, u"M0012_00.TXT"_s, u"観戦記");
    p.start();
    TfmLogV &w = p.log();
    w.DataSet(12, u"M"_s);
    // This edit is still unsaved when the window moves on to match 3. The last check of this test
    // shows that the change of record wrote it.
    type(w.mmData, u"追記"_s);
    w.DataSet(3, u"M"_s);
    QVERIFY(!QFileInfo::exists(p.folder(3)));
    QCOMPARE(w.mmData->toPlainText(), QString());
    QCOMPARE(w.pnTop->text(), QString());
    QCOMPARE(enabled(w), u"010001"_s);
    QCOMPARE(w.shownIndex(), -1);
    QCOMPARE(w.windowTitle(), u"ボブ VS ヤマダ"_s);
    // Paging has nowhere to go, delete nothing to delete.
    w.sbNext->click();
    w.sbBack->click();
    // All three buttons are disabled here, so the clicks are dropped. A delete question would
    // remain as a record and fail cleanup().
    w.bbDelete->click();
    QCOMPARE(w.shownIndex(), -1);
    QCOMPARE(test::readBytes(p.path(12, u"M0012_00.TXT"_s)), test::sj(u"観戦記追記"));
}

void TestLogV::captionOnEveryDataSet_data()
{
    QTest::addColumn<int>("record");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("withNote");
    QTest::addColumn<QString>("caption");
    QTest::newRow("match with a note") << 12 << u"M"_s << true << u"ヤマダ VS スズキ"_s;
    QTest::newRow("match without notes") << 3 << u"M"_s << false << u"ボブ VS ヤマダ"_s;
    // 新春 takes 4 bytes, so 6 blanks fill it up to 10.
    QTest::newRow("event: date, one blank, name padded to 10 bytes")
        << 0 << u"T"_s << true << u"1997/04/05 新春      "_s;
    // A takes 1 byte and 水戸市民 8, which makes 9. The tenth byte would be half of 体, so a blank
    // stands in its place.
    QTest::newRow("event: name cut after 10 bytes") << 12 << u"T"_s << false << u"2021/02/13 A水戸市民 "_s;
}

void TestLogV::captionOnEveryDataSet()
{
    QFETCH(int, record);
    QFETCH(QString, kind);
    QFETCH(bool, withNote);
    QFETCH(QString, caption);
    Program p;
    if (withNote)
        p.note(record, noteFileName(noteKindOf(kind[0]), record, 0), u"メモ");
    p.start();
    TfmLogV &w = p.log();
    // Match 0 comes first so that each row starts from another caption; one that was set only on
    // the first opening would be noticed.
    w.DataSet(0, u"M"_s);
    QCOMPARE(w.windowTitle(), u"スズキ VS ヤマダ"_s);
    w.DataSet(record, kind);
    QCOMPARE(w.windowTitle(), caption);
    QCOMPARE(w.shownIndex(), withNote ? 0 : -1);
}

void TestLogV::pagingFrom00To01()
{
    Program p;
    p.note(12, u"M0012_00.TXT"_s, u"一つ目");
    p.note(12, u"M0012_01.TXT"_s, u"二つ目");
    p.start();
    TfmLogV &w = p.log();
    w.DataSet(12, u"M"_s);
    QCOMPARE(w.pnTop->text(), u"M0012_00.TXT"_s);
    QCOMPARE(enabled(w), u"111011"_s);
    w.sbNext->click();
    QCOMPARE(w.pnTop->text(), u"M0012_01.TXT"_s);
    QCOMPARE(w.mmData->toPlainText(), u"二つ目"_s);
    QCOMPARE(enabled(w), u"111101"_s);
    w.sbBack->click();
    QCOMPARE(w.mmData->toPlainText(), u"一つ目"_s);
    QCOMPARE(enabled(w), u"111011"_s);
}

void TestLogV::unchangedNoteNeverRewritten()
{
    Program p;
    // Line ends of every kind: a rewrite would make them all CR LF.
    const std::string first = test::sj(u"一行目\r二行目\n三行目\r\n");
    // The second note has a lone LF, so a rewrite of either note would change its bytes.
    const std::string second = test::sj(u"二つ目\n");
    QDir().mkpath(p.folder(12));
    test::writeBytes(p.path(12, u"M0012_00.TXT"_s), first);
    test::writeBytes(p.path(12, u"M0012_01.TXT"_s), second);
    // The old time also reveals a rewrite that happens to produce the same bytes, which comparing
    // the contents alone would miss.
    age(p.path(12, u"M0012_00.TXT"_s));
    age(p.path(12, u"M0012_01.TXT"_s));
    p.start();
    TfmLogV &w = p.log();
    w.DataSet(12, u"M"_s);
    w.sbNext->click();
    w.sbBack->click();
    w.sbNext->click();
    // Opening the same record again goes back to its first note, so this is one more way of
    // leaving the second.
    w.DataSet(12, u"M"_s);
    w.bbClose->click();
    w.DataSet(12, u"M"_s);
    closeBox(&w);
    QVERIFY(!w.isVisible());
    w.DataSet(12, u"M"_s);
    // 新規 leaves the shown note too. It may add the third file but not write the first two.
    w.bbNew->click();
    QCOMPARE(test::readBytes(p.path(12, u"M0012_00.TXT"_s)), first);
    QCOMPARE(test::readBytes(p.path(12, u"M0012_01.TXT"_s)), second);
    QCOMPARE(QFileInfo(p.path(12, u"M0012_00.TXT"_s)).lastModified(), kOld);
    QCOMPARE(QFileInfo(p.path(12, u"M0012_01.TXT"_s)).lastModified(), kOld);
    QCOMPARE(p.entries(12), (QStringList{u"M0012_00.TXT"_s, u"M0012_01.TXT"_s, u"M0012_02.TXT"_s}));
}

void TestLogV::changedNoteWritten_data()
{
    QTest::addColumn<QString>("how");
    // Counted from the middle note, index 1: back gives 0, next 2, and a new note after three is
    // 3. Closing stays at 1, and DataSet goes to match 3, which has no notes, hence -1.
    QTest::addColumn<int>("shownAfter");
    QTest::addColumn<bool>("visibleAfter");
    QTest::newRow("back") << u"back"_s << 0 << true;
    QTest::newRow("next") << u"next"_s << 2 << true;
    QTest::newRow("new") << u"new"_s << 3 << true;
    QTest::newRow("close button") << u"close"_s << 1 << false;
    QTest::newRow("close box") << u"close box"_s << 1 << false;
    QTest::newRow("DataSet") << u"DataSet"_s << -1 << true;
}

void TestLogV::changedNoteWritten()
{
    QFETCH(QString, how);
    QFETCH(int, shownAfter);
    QFETCH(bool, visibleAfter);
    Program p;
    p.note(12, u"M0012_00.TXT"_s, u"一つ目");
    p.note(12, u"M0012_01.TXT"_s, u"二つ目");
    p.note(12, u"M0012_02.TXT"_s, u"三つ目");
    p.start();
    TfmLogV &w = p.log();
    w.DataSet(12, u"M"_s);
    // On the middle one of three notes both paging buttons work, so every way out can be tried
    // from the same place.
    w.sbNext->click();
    type(w.mmData, u"\n後半に逆転。\n"_s);
    leave(p, how);
    QCOMPARE(test::readBytes(p.path(12, u"M0012_01.TXT"_s)), test::sj(u"二つ目\r\n後半に逆転。\r\n"));
    QCOMPARE(test::readBytes(p.path(12, u"M0012_00.TXT"_s)), test::sj(u"一つ目"));
    QCOMPARE(test::readBytes(p.path(12, u"M0012_02.TXT"_s)), test::sj(u"三つ目"));
    QCOMPARE(w.shownIndex(), shownAfter);
    QCOMPARE(w.isVisible(), visibleAfter);
    // The mark is cleared whether the window now shows another note, no note or, after closing,
    // still the saved one.
    QCOMPARE(w.mmData->document()->isModified(), false);
    QCOMPARE(p.entries(12).size(), how == u"new" ? 4 : 3);
}

void TestLogV::loneLineEndsShowAsLines()
{
    Program p;
    QDir().mkpath(p.folder(12));
    // A lone CR, a lone LF and a CR LF each end one line, which makes four lines in the memo.
    test::writeBytes(p.path(12, u"M0012_00.TXT"_s), test::sj(u"一行目\r二行目\n三行目\r\n四行目"));
    p.note(12, u"M0012_01.TXT"_s, u"次");
    p.start();
    TfmLogV &w = p.log();
    w.DataSet(12, u"M"_s);
    QCOMPARE(w.mmData->blockCount(), 4);
    QCOMPARE(w.mmData->document()->findBlockByNumber(1).text(), u"二行目"_s);
    // Turning the line ends into lines while loading must not count as an edit, or just looking at
    // the note would rewrite it.
    QCOMPARE(w.mmData->document()->isModified(), false);
    type(w.mmData, u"。"_s);
    w.sbNext->click();
    // One typed character is enough for the whole note to be written with CR LF; the last line
    // still gets no line end.
    QCOMPARE(test::readBytes(p.path(12, u"M0012_00.TXT"_s)), test::sj(u"一行目\r\n二行目\r\n三行目\r\n四行目。"));
}

void TestLogV::failedSaveKeepsTheEdit_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("emoji"); // else the disk refuses the write
    // These are the ways leave() knows. Each gets two rows, one for each reason a save can fail,
    // twelve in all.
    for (const char16_t *how : {u"back", u"next", u"new", u"close", u"close box", u"DataSet"}) {
        const QString h = QString::fromUtf16(how);
        QTest::addRow("%s, write refused", qPrintable(h)) << h << false;
        QTest::addRow("%s, character Shift-JIS lacks", qPrintable(h)) << h << true;
    }
}

void TestLogV::failedSaveKeepsTheEdit()
{
    QFETCH(QString, how);
    QFETCH(bool, emoji);
    Program p;
    p.note(12, u"M0012_00.TXT"_s, u"一つ目");
    p.note(12, u"M0012_01.TXT"_s, u"二つ目");
    p.note(12, u"M0012_02.TXT"_s, u"三つ目");
    p.start();
    TfmLogV &w = p.log();
    w.DataSet(12, u"M"_s);
    w.sbNext->click();
    const QString edited = emoji ? u"二つ目\n会場は😀の嵐"_s : u"二つ目\n会場は拍手の嵐"_s;
    // The first three characters, 二つ目, are in the memo already, so only the line break and the
    // second line are typed.
    type(w.mmData, edited.mid(3));
    const QString target = p.path(12, u"M0012_01.TXT"_s);
    const QStringList before = p.entries(12);
    {
        // The limit is held only while the window is being left. It ends with the block, so the
        // later writes of this test can succeed. The emoji rows need none, as their text cannot be
        // encoded.
        std::optional<NoFileSpace> full;
        if (!emoji)
            full.emplace();
        leave(p, how);
    }
    const QStringList shown = errors();
    QCOMPARE(shown.size(), 1);
    if (emoji) {
        // The message says where to look: the character stands on the second line, and both the
        // line number and the character are named.
        QVERIFY2(shown[0].startsWith(u"error: 2 行目の"_s) && shown[0].contains(u"😀"_s), qPrintable(shown[0]));
    } else {
        QCOMPARE(shown[0], u"error: ﾌｧｲﾙ %1 を作成できません."_s.arg(target));
    }
    // Still on the same note, with the edit; the file as it was.
    QVERIFY(w.isVisible());
    QCOMPARE(w.recordNumber(), 12);
    QCOMPARE(w.shownIndex(), 1);
    QCOMPARE(w.pnTop->text(), u"M0012_01.TXT"_s);
    QCOMPARE(w.mmData->toPlainText(), edited);
    QVERIFY(w.mmData->document()->isModified());
    // The old text is still there in full, so a save that fails must not have emptied or shortened
    // the file first.
    QCOMPARE(test::readBytes(target), test::sj(u"二つ目"));
    // Neither a temporary file nor, in the rows that click 新規, a new empty note is left behind.
    QCOMPARE(p.entries(12), before);
    // Match 3 is where the DataSet rows were heading; the window must not have begun to open it.
    QVERIFY(!QFileInfo::exists(p.folder(3)));

    // Once the write can be made (the character replaced), the same way out saves.
    if (emoji) {
        // The text is replaced through the selection, as a user would do it, so the document stays
        // marked as modified and is saved on the way out.
        w.mmData->selectAll();
        w.mmData->insertPlainText(u"二つ目\n会場は拍手の嵐"_s);
    }
    leave(p, how);
    QCOMPARE(test::readBytes(target), test::sj(u"二つ目\r\n会場は拍手の嵐"));
    QVERIFY(!w.mmData->document()->isModified());
}

void TestLogV::deleteNote_data()
{
    QTest::addColumn<int>("notes");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("goneBefore"); // removed by someone else first
    // The notes that remain in the folder. After a yes the window shows the first of them, after a
    // no the one it showed before.
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("buttons");
    const QStringList three = {u"M0012_00.TXT"_s, u"M0012_01.TXT"_s, u"M0012_02.TXT"_s};
    // The middle note stays shown with its unsaved addition, so both paging buttons remain on.
    QTest::newRow("no changes nothing") << 3 << 1 << false << false << three << u"観戦記 1追記"_s << u"111111"_s;
    QTest::newRow("yes: the first note follows")
        << 3 << 1 << true << false << QStringList{three[0], three[2]} << u"観戦記 0"_s << u"111011"_s;
    // With note 00 gone, 01 moves up to index 0 and is shown, and back is off.
    QTest::newRow("yes on the first note")
        << 3 << 0 << true << false << QStringList{three[1], three[2]} << u"観戦記 1"_s << u"111011"_s;
    QTest::newRow("yes on the only note: nothing left to show")
        << 1 << 0 << true << false << QStringList{} << QString() << u"010001"_s;
    // The file is already gone when the window comes to delete it. The result has to be the same
    // as for a normal delete, without an error.
    QTest::newRow("yes on a note already gone: no complaint")
        << 2 << 1 << true << true << QStringList{three[0]} << u"観戦記 0"_s << u"111001"_s;
}

void TestLogV::deleteNote()
{
    QFETCH(int, notes);
    QFETCH(int, shown);
    QFETCH(bool, yes);
    QFETCH(bool, goneBefore);
    QFETCH(QStringList, left);
    QFETCH(QString, memo);
    QFETCH(QString, buttons);
    Program p;
    for (int i = 0; i < notes; ++i)
        p.note(12, noteFileName(NoteKind::Match, 12, i), QString(u"観戦記 "_s + QString::number(i)));
    p.start();
    TfmLogV &w = p.log();
    w.DataSet(12, u"M"_s);
    for (int i = 0; i < shown; ++i)
        w.sbNext->click();
    // An unsaved edit goes along into the delete: after a yes it has to vanish with the note,
    // after a no it must still be in the memo.
    type(w.mmData, u"追記"_s);
    if (goneBefore)
        QVERIFY(QFile::remove(p.path(12, noteFileName(NoteKind::Match, 12, shown))));
    // Queued before the click, because the question is asked and answered within it.
    msg::queueAnswer(yes);
    w.bbDelete->click();
    const QList<msg::Record> asked = msg::takeRecords();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].kind, msg::Record::Question);
    // It names the note it deletes; Enter says No.
    QCOMPARE(
        asked[0].text,
        u"この観戦記を削除しますか？\n\n%1「観戦記 %2追記」"_s.arg(noteFileName(NoteKind::Match, 12, shown)).arg(shown));
    QVERIFY(!asked[0].defaultYes);

    QCOMPARE(p.entries(12), left);
    QCOMPARE(w.noteList(), left);
    QCOMPARE(w.mmData->toPlainText(), memo);
    QCOMPARE(enabled(w), buttons);
    // After a yes the first remaining note is named, after a no the same one as before; with none
    // left the caption is empty.
    QCOMPARE(w.pnTop->text(), left.isEmpty() ? QString() : yes ? left[0] : left[shown]);
    // Nothing is written on the deleted note's behalf, whatever comes next.
    w.bbNew->click();
    w.bbClose->click();
    // The expected text comes from the name: characters 6 and 7 of M0012_01.TXT are "01", whose
    // last digit gives 観戦記 1. Only a note kept after a no has the addition, saved when 新規 left it.
    for (const QString &n : left)
        QCOMPARE(test::readBytes(p.path(12, n)),
                 test::sj(QString(u"観戦記 "_s + n.mid(6, 2).right(1)
                                  + (!yes && n == left[shown] ? u"追記"_s : QString()))));
    QCOMPARE(p.entries(12).size(), left.size() + 1);
    // With no note left, the new one is numbered 00 again. Its size of 0 shows that the deleted
    // note's edit did not end up in it.
    if (left.isEmpty())
        QCOMPARE(QFileInfo(p.path(12, u"M0012_00.TXT"_s)).size(), 0);
}

void TestLogV::deleteQuestionNamesTheNote_data()
{
    QTest::addColumn<QString>("text");  // the note as shown
    QTest::addColumn<QString>("named"); // after the file name
    QTest::newRow("its first line") << u"一本目の感想\n二行目"_s << u"「一本目の感想」"_s;
    // A line holding only blanks, the full-width one included, counts as empty, and the blanks
    // around the first real line are cut off.
    QTest::newRow("blank lines before it") << u"\n　 \n  メインの試合  \n"_s << u"「メインの試合」"_s;
    QTest::newRow("an empty note") << QString() << u"（空の観戦記）"_s;
    // Of 40 characters 29 are kept, and the … makes 30.
    QTest::newRow("a long line, cut") << QString(40, u'長') << QString(u"「"_s + QString(29, u'長') + u"…」"_s);
}

void TestLogV::deleteQuestionNamesTheNote()
{
    QFETCH(QString, text);
    QFETCH(QString, named);
    Program p;
    // The text is on the disk before the window opens, so here the question is built from a note
    // nobody has edited.
    p.note(12, u"M0012_00.TXT"_s, text);
    p.start();
    TfmLogV &w = p.log();
    w.DataSet(12, u"M"_s);
    msg::queueAnswer(false);
    w.bbDelete->click();
    const QList<msg::Record> asked = msg::takeRecords();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].text, u"この観戦記を削除しますか？\n\nM0012_00.TXT"_s + named);
    QCOMPARE(p.entries(12), QStringList{u"M0012_00.TXT"_s});
}

void TestLogV::limits_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("record");
    QTest::addColumn<int>("notes");
    QTest::addColumn<QString>("made");    // the new note's name
    QTest::addColumn<QString>("refusal"); // empty: the note is made
    const QString refused =
        u"%1 の観戦記は 100 件（番号 00～99）までです。番号 99 まで使われているので、これ以上は作れません."_s;
    // 99 notes take the numbers 00 to 98, so 99 is still free; with 100 notes the last two-digit
    // number is used up.
    QTest::newRow("the 100th note of a match") << u"M"_s << 12 << 99 << u"M0012_99.TXT"_s << QString();
    QTest::newRow("a 101st note of a match") << u"M"_s << 12 << 100 << QString() << refused.arg(u"試合 12"_s);
    QTest::newRow("a 101st note of an event") << u"T"_s << 12 << 100 << QString() << refused.arg(u"大会 12"_s);
    QTest::newRow("record 9999") << u"T"_s << 9999 << 0 << u"T9999_00.TXT"_s << QString();
    // Past four digits the folder and the names take all the digits.
    QTest::newRow("record 10000") << u"T"_s << 10000 << 0 << u"T10000_00.TXT"_s << QString();
    // Seven notes take 00 to 06, so the next is 07; the longer record number must not shift where
    // the note number is read.
    QTest::newRow("match 12345") << u"M"_s << 12345 << 7 << u"M12345_07.TXT"_s << QString();
    QTest::newRow("a 101st note of match 12345") << u"M"_s << 12345 << 100 << QString() << refused.arg(u"試合 12345"_s);
}

void TestLogV::limits()
{
    QFETCH(QString, kind);
    QFETCH(int, record);
    QFETCH(int, notes);
    QFETCH(QString, made);
    QFETCH(QString, refusal);
    // Only the file of the tested kind grows: record 9999 needs 10000 events. A high match needs
    // no more events, as matches from 14 on belong to event 1.
    Program p(kind == u"T" && record > 12 ? record + 1 : 13, kind == u"M" && record > 13 ? record + 1 : 14);
    // Has to come before start(), or the start-up could renumber the notes placed below.
    p.current();
    QDir().mkpath(p.folder(record));
    for (int i = 0; i < notes; ++i)
        test::writeBytes(p.path(record, noteFileName(noteKindOf(kind[0]), record, i)), "x");
    p.start();
    TfmLogV &w = p.log();
    w.DataSet(record, kind);
    QCOMPARE(w.noteList().size(), notes);
    const QStringList before = p.entries(record);
    w.bbNew->click();
    if (refusal.isEmpty()) {
        QCOMPARE(errors(), QStringList());
        // The digits between the first letter and the underscore name the folder: T10000_00.TXT
        // gives 10000.
        QCOMPARE(p.folder(record), p.dir + u"/Review/"_s + made.mid(1, made.indexOf(u'_') - 1));
        // The new name has the highest number and so sorts last, which is why it can simply be
        // appended to the old list.
        QCOMPARE(p.entries(record), before + QStringList{made});
        QCOMPARE(w.pnTop->text(), made);
        QCOMPARE(w.shownIndex(), notes);
    } else {
        QCOMPARE(errors(), QStringList{u"error: "_s + refusal});
        QCOMPARE(p.entries(record), before);
        // After a refusal the window stays on the first note, the one DataSet had shown.
        QCOMPARE(w.shownIndex(), notes > 0 ? 0 : -1);
    }
}

void TestLogV::newNoteFails_data()
{
    QTest::addColumn<QString>("strayFile");   // made after the list was read
    QTest::addColumn<QString>("strayFolder"); // made before
    QTest::addColumn<QString>("listed");      // a note name that does not fit the scheme
    QTest::addColumn<QString>("message");     // %1: the note folder
    QTest::newRow("a file at the next name")
        << u"M0012_01.TXT"_s << QString() << QString() << u"ﾌｧｲﾙ %1/M0012_01.TXT を作成できません."_s;
    // The folder is there before the list is read, but it is not taken for a note: the window
    // still tries the number 01 and fails on it.
    QTest::newRow("a folder at the next name")
        << QString() << u"M0012_01.TXT"_s << QString() << u"ﾌｧｲﾙ %1/M0012_01.TXT を作成できません."_s;
    // The name begins like a note of match 12 and so is listed, but "ab" cannot be read when the
    // next number is worked out.
    QTest::newRow("a listed name without a number")
        << QString() << QString() << u"M0012_ab.TXT"_s << u"'ab' は整数ではありません."_s;
}

void TestLogV::newNoteFails()
{
    QFETCH(QString, strayFile);
    QFETCH(QString, strayFolder);
    QFETCH(QString, listed);
    QFETCH(QString, message);
    Program p;
    p.note(12, u"M0012_00.TXT"_s, u"観戦記");
    if (!strayFolder.isEmpty())
        QVERIFY(QDir().mkpath(p.path(12, strayFolder)));
    if (!listed.isEmpty())
        p.note(12, listed, u"名前の違うメモ");
    p.start();
    TfmLogV &w = p.log();
    w.DataSet(12, u"M"_s);
    type(w.mmData, u"追記"_s);
    // Put in after DataSet has read the list, so the window still believes 01 to be free, as when
    // someone else adds a note meanwhile.
    if (!strayFile.isEmpty())
        p.note(12, strayFile, u"誰かのメモ");
    const QStringList before = p.entries(12);
    w.bbNew->click();
    // replace() is used because one of the messages has no %1, for which arg() would give a
    // warning.
    QCOMPARE(errors(), QStringList{u"error: "_s + QString(message).replace(u"%1"_s, p.folder(12))});
    QCOMPARE(p.entries(12), before);
    // The other person's note is neither emptied nor overwritten.
    if (!strayFile.isEmpty())
        QCOMPARE(test::readBytes(p.path(12, strayFile)), test::sj(u"誰かのメモ"));
    // The pending edit was saved before; the window stays on the note.
    QCOMPARE(test::readBytes(p.path(12, u"M0012_00.TXT"_s)), test::sj(u"観戦記追記"));
    QCOMPARE(w.shownIndex(), 0);
    QCOMPARE(w.pnTop->text(), u"M0012_00.TXT"_s);
    QCOMPARE(w.mmData->toPlainText(), u"観戦記追記"_s);
}

void TestLogV::openingFails_data()
{
    QTest::addColumn<int>("record");
    QTest::addColumn<QString>("message");
    QTest::newRow("a fighter of the match is missing") << 13 << ioErrorText(iocode::ReadPastEnd) + u'.';
    // The matches end at 13, so 14 is the first number past the end. It gives the same message as
    // the fighter who cannot be read.
    QTest::newRow("no such match") << 14 << ioErrorText(iocode::ReadPastEnd) + u'.';
}

void TestLogV::openingFails()
{
    QFETCH(int, record);
    QFETCH(QString, message);
    Program p;
    p.start();
    TfmLogV &w = p.log();
    // guarded() returns false when the call inside it threw, after passing the error on as a
    // message.
    QVERIFY(!guarded(&w, [&] { w.DataSet(record, u"M"_s); }));
    QCOMPARE(errors(), QStringList{u"error: "_s + message});
    QVERIFY(!w.isVisible());
    QVERIFY(!QFileInfo(p.folder(record)).isDir());
    // The number is still the one from before any record was opened: a failed opening must not
    // leave the window half set to the new record.
    QCOMPARE(w.recordNumber(), -1);
}

void TestLogV::folderMadeByTheFirstNote()
{
    // Looking at a record's notes needs no folder; making the first note does,
    // and when it cannot be made, nothing is.
    Program p;
    test::writeBytes(p.dir + u"/Review"_s, "not a folder");
    p.start();
    TfmLogV &w = p.log();
    // Opening succeeds although the folder cannot exist, since looking at notes treats it as a
    // record without any.
    QVERIFY(guarded(&w, [&] { w.DataSet(12, u"M"_s); }));
    QVERIFY(w.isVisible());
    QCOMPARE(w.noteList(), QStringList());
    w.bbNew->click();
    // "Review" is a file where the folder should be, and is named so.
    QCOMPARE(errors(), QStringList{u"error: "_s + ioErrorText(iocode::FileInFolderPlace) + u'.'});
    QCOMPARE(w.shownIndex(), -1);
    QCOMPARE(test::readBytes(p.dir + u"/Review"_s), std::string("not a folder"));
}

void TestLogV::reviewButtons_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QChar>("kind");
    QTest::addColumn<int>("record");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("caption");
    QTest::newRow("match detail") << u"fmMatchD"_s << QChar(u'M') << 12 << u"試合の観戦記"_s << u"ヤマダ VS スズキ"_s;
    QTest::newRow("event detail") << u"fmTaikaiD"_s << QChar(u'T') << 12 << u"大会の観戦記"_s
                                  << u"2021/02/13 A水戸市民 "_s;
    QTest::newRow("match detail, match 12345")
        << u"fmMatchD"_s << QChar(u'M') << 12345 << u"試合の観戦記"_s << u"ヤマダ VS スズキ"_s;
    // From event 13 on the name is 大会, 4 bytes, so the caption ends in 6 blanks.
    QTest::newRow("event detail, event 12345")
        << u"fmTaikaiD"_s << QChar(u'T') << 12345 << u"大会の観戦記"_s << u"2000/01/01 大会      "_s;
}

void TestLogV::reviewButtons()
{
    QFETCH(QString, from);
    QFETCH(QChar, kind);
    QFETCH(int, record);
    QFETCH(QString, memo);
    QFETCH(QString, caption);
    // Both files grow with the record, as each row places a note of both kinds under the same
    // number.
    Program p(record > 12 ? record + 1 : 13, record > 13 ? record + 1 : 14);
    p.current();
    // Both kinds lie in the same folder with different texts, so a button that passed on the wrong
    // kind would show the other memo.
    p.note(record, noteFileName(NoteKind::Match, record, 0), u"試合の観戦記");
    p.note(record, noteFileName(NoteKind::Event, record, 0), u"大会の観戦記");
    p.start();
    TfmLogV &w = p.log();
    // Whatever the window showed last.
    w.DataSet(3, kind == u'M' ? u"T"_s : u"M"_s);
    if (from == u"fmMatchD") {
        // The detail window is set to the record first; its button then has to hand on both the
        // number and the kind.
        p.forms->fmMatchD->DataSet(record);
        p.forms->fmMatchD->SpeedButton1->click();
    } else {
        p.forms->fmTaikaiD->DataSet(record);
        p.forms->fmTaikaiD->SpeedButton1->click();
    }
    QVERIFY(w.isVisible());
    QCOMPARE(w.recordNumber(), record);
    QCOMPARE(letter(w.kind()), kind);
    QCOMPARE(w.noteFolderPath(), noteFolder(p.dir, record));
    QCOMPARE(w.noteList(), QStringList{noteFileName(noteKindOf(kind), record, 0)});
    QCOMPARE(w.mmData->toPlainText(), memo);
    QCOMPARE(w.windowTitle(), caption);
}

QTEST_MAIN(TestLogV)
#include "tst_logv.moc"
