/*
 * Compares the About box with fixed texts, places and sizes, then drives its rolling credits
 * through a start, a second press, a stop part way, the end and a new start. Every test gets a box
 * of its own over an empty temporary folder, so none depends on what another left behind. The
 * rolling tests call TimerTick() themselves instead of waiting for the timer; a tick moves the
 * credits by 2 pixels, which lets them expect exact offsets.
 */
#include "core/version.h"
#include "ui/about/aboutbox.h"
#include "ui/about/marquee.h"
#include "ui/app/forms.h"
#include "ui/kit/fonts.h"

#include <QApplication>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace movrek::ui;
using namespace Qt::StringLiterals;

// Qt Test runs the private slots in the order declared here, with init() and cleanup() around each
// test and around each row of a test's data. A slot whose name ends in _data fills the table for
// the slot of the same name.
class TestAboutBox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void window();
    void controls_data();
    void controls();
    void makersLineFits();
    void creditsPanel();
    void creditsList();
    void openAndOk();
    void thanksRollsTheCredits();
    void thanksTwiceNeitherRestartsNorSpeedsUp_data();
    void thanksTwiceNeitherRestartsNorSpeedsUp();
    void okMidScrollThenOpenAgain();
    void thanksAfterTheEndRollsAgain();
    void escapeLeavesLikeOk();
    void centredWheneverShown();

private:
    // Goes through a real mouse event, so the button's connection to its handler is tested along
    // with the handler.
    void press(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

    // Each member relies on the one before it: the Forms are given paths inside the folder, and
    // the box is built on the Forms. Keep this order, since members are destroyed from the last to
    // the first.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Forms> forms_;
    std::unique_ptr<TfmAbout> box_;
};

void TestAboutBox::initTestCase()
{
    installFontSubstitutions();
}

void TestAboutBox::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    forms_ = std::make_unique<Forms>(AppPaths{dir_->path(), dir_->filePath(u"MOVREK.INI"_s), {}});
    box_ = std::make_unique<TfmAbout>(*forms_);
}

void TestAboutBox::cleanup()
{
    // The box goes before the check, so that a file written while it is destroyed would be noticed
    // too.
    box_.reset();
    // The box keeps no position.
    QVERIFY(!QFile::exists(dir_->filePath(u"MOVREK.INI"_s)));
    forms_.reset();
    dir_.reset();
}

void TestAboutBox::window()
{
    TfmAbout &box = *box_;
    QCOMPARE(box.windowTitle(), u"ﾊﾞｰｼﾞｮﾝ情報"_s);
    QCOMPARE(box.size(), QSize(263, 187));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(box.minimumSize(), QSize(263, 187));
    QCOMPARE(box.maximumSize(), QSize(263, 187));
    QVERIFY(!(box.windowFlags()
              & (Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint
                 | Qt::WindowSystemMenuHint)));
    // QFontInfo tells of the font really used, which may be a substitute; font().family() below
    // gives the name asked for, which a substitution leaves as it is.
    QCOMPARE(QFontInfo(box.font()).pixelSize(), 12);
    QCOMPARE(box.font().family(), u"ＭＳ Ｐゴシック"_s);
    QCOMPARE(box.palette().color(QPalette::WindowText), QColor(Qt::black));
    QVERIFY(box.OKButton->isDefault());
}

// Places are relative to the parent widget: ProgramIcon at 6, 6 inside Panel1 at 8, 8 stands at
// 14, 14 in the box. A label with an empty text here must show something, but what it shows is not
// compared.
void TestAboutBox::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("where"); // an empty size: position only

    QTest::newRow("Panel1") << u"Panel1"_s << QString() << QRect(8, 8, 249, 145);
    QTest::newRow("ProgramIcon") << u"ProgramIcon"_s << QString() << QRect(6, 6, 52, 52);
    QTest::newRow("ProductName") << u"ProductName"_s << u"MOVREK"_s << QRect(102, 26, 0, 0);
    QTest::newRow("Version") << u"Version"_s << u"Version "_s + QString::fromLatin1(movrek::Version)
                             << QRect(90, 51, 0, 0);
    QTest::newRow("Label1") << u"Label1"_s << u"TARSA DataBase"_s << QRect(83, 13, 0, 0);
    QTest::newRow("maker 1") << u"Label2"_s << QString() << QRect(8, 72, 0, 0);
    QTest::newRow("maker 2") << u"Label4"_s << QString() << QRect(72, 72, 0, 0);
    QTest::newRow("maker 3") << u"Label6"_s << QString() << QRect(144, 72, 0, 0);
    QTest::newRow("contact 1") << u"Label3"_s << QString() << QRect(43, 96, 0, 0);
    QTest::newRow("contact 2") << u"Label5"_s << QString() << QRect(43, 112, 0, 0);
    QTest::newRow("laThanks") << u"laThanks"_s << u"感想ありがとうございました"_s << QRect(104, 128, 0, 0);
    QTest::newRow("mq01") << u"mq01"_s << QString() << QRect(4, 4, 241, 137);
    QTest::newRow("OKButton") << u"OKButton"_s << u"OK"_s << QRect(48, 160, 64, 25);
    QTest::newRow("BitBtn1") << u"BitBtn1"_s << u"謝辞"_s << QRect(160, 160, 64, 25);
}

void TestAboutBox::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, where);
    TfmAbout &box = *box_;
    const QHash<QString, QWidget *> byName = {
        {u"Panel1"_s, box.Panel1},     {u"ProgramIcon"_s, box.ProgramIcon}, {u"ProductName"_s, box.ProductName},
        {u"Version"_s, box.Version},   {u"Label1"_s, box.Label1},           {u"Label2"_s, box.Label2},
        {u"Label4"_s, box.Label4},     {u"Label6"_s, box.Label6},           {u"Label3"_s, box.Label3},
        {u"Label5"_s, box.Label5},     {u"laThanks"_s, box.laThanks},       {u"mq01"_s, box.mq01},
        {u"OKButton"_s, box.OKButton}, {u"BitBtn1"_s, box.BitBtn1},
    };
    QWidget *w = byName.value(name);
    // A name that is not in the table above gives a null pointer, so a mistyped row fails here
    // instead of crashing below.
    QVERIFY(w);
    QCOMPARE(w->pos(), where.topLeft());
    // A size of 0 by 0 counts as empty, which skips the check for the rows that give only a
    // position.
    if (!where.size().isEmpty())
        QCOMPARE(w->size(), where.size());
    // Everything but the buttons lies in the inner panel.
    const bool button = qobject_cast<QPushButton *>(w) != nullptr;
    QCOMPARE(w->parentWidget(), (button || w == box.Panel1) ? static_cast<QWidget *>(&box) : box.Panel1);

    // The icon is a QLabel as well, but it holds a pixmap and no text, so the text checks leave it
    // out.
    if (auto *l = qobject_cast<QLabel *>(w); l && l != box.ProgramIcon) {
        if (!text.isEmpty())
            QCOMPARE(l->text(), text);
        QVERIFY(!l->text().isEmpty());
        // QLabel's default setting guesses whether a text is rich text; plain text shows each
        // character as written.
        QCOMPARE(l->textFormat(), Qt::PlainText);
        // Tall enough for its font: nothing cut off at the bottom.
        QVERIFY(l->height() >= QFontMetrics(l->font()).height());
    }
    if (auto *b = qobject_cast<QPushButton *>(w))
        QCOMPARE(b->text(), text);
}

void TestAboutBox::makersLineFits()
{
    TfmAbout &box = *box_;
    // The three labels of one line, side by side without overlapping, and the
    // contact lines, all within the inner panel's edge.
    QVERIFY2(box.Label2->geometry().right() < box.Label4->x(), qPrintable(QString::number(box.Label2->width())));
    // right() is the last column inside a widget, x + width - 1, so labels may touch. Label4 at 72
    // may be 72 pixels wide: its last column is then 143, just before Label6 at 144.
    QVERIFY2(box.Label4->geometry().right() < box.Label6->x(), qPrintable(QString::number(box.Label4->width())));
    // Panel1 is 249 wide, so the last column of a label may be 247 at most, which keeps it off the
    // panel's edge at 248.
    for (QLabel *l : {box.Label6, box.Label3, box.Label5, box.ProductName, box.Version, box.Label1})
        QVERIFY2(l->geometry().right() < box.Panel1->width() - 1, qPrintable(l->text()));
    // The product name stands between the icon and the version line.
    QVERIFY(box.ProductName->x() > box.ProgramIcon->geometry().right());
    QVERIFY(box.ProductName->geometry().bottom() < box.Version->y());
    QCOMPARE(QFontInfo(box.ProductName->font()).pixelSize(), 21);
    QCOMPARE(box.ProductName->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QCOMPARE(box.BitBtn1->palette().color(QPalette::ButtonText), QColor(Qt::blue));
    QCOMPARE(QFontInfo(box.BitBtn1->font()).pixelSize(), 12);
    QCOMPARE(box.ProgramIcon->pixmap().size(), QSize(52, 52));
}

void TestAboutBox::creditsPanel()
{
    TfmAbout &box = *box_;
    TMarquee *mq = box.mq01;
    // isHidden() asks about the panel's own state. isVisible() would prove nothing here, being
    // false for every child while the box itself is not shown.
    QVERIFY(mq->isHidden());
    QVERIFY(box.laThanks->isHidden());
    QCOMPARE(mq->ScrollDown, false);
    QCOMPARE(mq->Justify, tjCenter);
    QCOMPARE(mq->bevelOuter(), bvNone);
    QCOMPARE(mq->bevelWidth(), 3);
    QCOMPARE(QFontInfo(mq->font()).pixelSize(), 12);
    QCOMPARE(mq->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(mq->color(), QApplication::palette().color(QPalette::Button));
    QVERIFY(!mq->OnDone);
    // Shown, it lies over the icon, the text lines and laThanks.
    box.show();
    press(box.BitBtn1);
    // childAt() finds the topmost visible child at a point, so the credits must be showing first.
    // The centres need no conversion, because these widgets are all children of Panel1.
    for (QWidget *under : {static_cast<QWidget *>(box.ProgramIcon), static_cast<QWidget *>(box.laThanks),
                           static_cast<QWidget *>(box.Label3), static_cast<QWidget *>(box.ProductName)})
        QCOMPARE(box.Panel1->childAt(under->geometry().center()), static_cast<QWidget *>(mq));
}

void TestAboutBox::creditsList()
{
    const QStringList items = box_->mq01->Items;
    QCOMPARE(items, aboutCredits());
    QCOMPARE(items.size(), 19);
    // さん is two characters long, so a size above 2 means that a name stands before it.
    for (int i = 0; i < 17; ++i)
        QVERIFY2(items[i].endsWith(u"さん"_s) && items[i].size() > 2, qPrintable(items[i]));
    // A set drops duplicates: 17 entries left means that nobody is thanked twice.
    QCOMPARE(QSet<QString>(items.begin(), items.begin() + 17).size(), 17);
    QCOMPARE(items[17], QString());
    QCOMPARE(items[18], u"ご利用&ご協力ありがとうございます"_s);
    QCOMPARE(std::count_if(items.begin(), items.end(), [](const QString &s) { return s.endsWith(u"さん"_s); }), 17);
}

void TestAboutBox::openAndOk()
{
    TfmAbout &box = *box_;
    box.show();
    QVERIFY(box.mq01->isHidden());
    QVERIFY(box.laThanks->isHidden());
    // focusWidget() names the child that has the focus within the box or will get it, so this
    // holds even if the window never becomes active.
    QCOMPARE(box.focusWidget(), static_cast<QWidget *>(box.OKButton));
    press(box.OKButton);
    QVERIFY(!box.isVisible());
    QCOMPARE(box.result(), int(QDialog::Accepted));
    QVERIFY(!box.mq01->running());
    QVERIFY(!box.mq01->timerEnabled());
    QVERIFY(box.mq01->isHidden());
}

void TestAboutBox::thanksRollsTheCredits()
{
    TfmAbout &box = *box_;
    box.show();
    press(box.BitBtn1);
    QVERIFY(box.mq01->isVisible());
    QVERIFY(box.laThanks->isVisible());
    QVERIFY(box.mq01->running());
    QVERIFY(box.mq01->timerEnabled());
    QCOMPARE(box.mq01->offset(), 0);
    // The panel starts with background only; the first line rises from its bottom.
    const QImage first = box.mq01->grab().toImage();
    // The bevel is bvNone, so the background colour is expected right up to the edges, and a
    // single other pixel fails the test.
    const QColor back = box.mq01->color();
    bool blank = true;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            blank = blank && first.pixelColor(x, y) == back;
    QVERIFY(blank);
    for (int i = 0; i < 10; ++i)
        box.mq01->TimerTick();
    QCOMPARE(box.mq01->offset(), 20);
    const QImage later = box.mq01->grab().toImage();
    bool inkAtBottom = false;
    // 131 is the panel's height of 137 less twice the bevel width of 3, and 235 is its width of
    // 241 less the same. After 20 pixels of scrolling, rows 111 to 130 are searched, and one pixel
    // of another colour is enough.
    for (int y = 131 - 20; y < 131; ++y)
        for (int x = 0; x < 235; ++x)
            inkAtBottom = inkAtBottom || later.pixelColor(x, y) != back;
    QVERIFY(inkAtBottom);
}

// The second press comes at offsets 0, 14 and 200.
void TestAboutBox::thanksTwiceNeitherRestartsNorSpeedsUp_data()
{
    QTest::addColumn<int>("ticks");
    QTest::newRow("second press at once") << 0;
    QTest::newRow("after a few ticks") << 7;
    QTest::newRow("half way") << 100;
}

// Rolls two boxes in step and presses the button again in only one of them; the other shows how
// far the credits should have come.
void TestAboutBox::thanksTwiceNeitherRestartsNorSpeedsUp()
{
    QFETCH(int, ticks);
    TfmAbout &once = *box_;
    TfmAbout twice(*forms_);
    for (TfmAbout *box : {&once, &twice}) {
        box->show();
        press(box->BitBtn1);
    }
    for (int i = 0; i < ticks; ++i) {
        once.mq01->TimerTick();
        twice.mq01->TimerTick();
    }
    // The key changes when the picture is made anew or painted on, so an equal key after the press
    // shows that the credits were not drawn again.
    const qint64 picture = twice.mq01->bitmap().cacheKey();
    press(twice.BitBtn1);
    QCOMPARE(twice.mq01->offset(), 2 * ticks);
    QCOMPARE(twice.mq01->bitmap().cacheKey(), picture);
    for (int i = 0; i < 5; ++i) {
        once.mq01->TimerTick();
        twice.mq01->TimerTick();
    }
    QCOMPARE(twice.mq01->offset(), once.mq01->offset());
    // With 7 ticks before the second press and 5 after it, the offset is 24. A restart would leave
    // it at 10.
    QCOMPARE(twice.mq01->offset(), 2 * (ticks + 5));
    // Still one timer, at its pace.
    const QList<QTimer *> timers = twice.mq01->findChildren<QTimer *>();
    QCOMPARE(timers.size(), 1);
    // A tick every 50 milliseconds; a second timer, or a shorter interval, would make the credits
    // run faster.
    QCOMPARE(timers.first()->interval(), 50);
    QVERIFY(timers.first()->isActive());
    twice.OKButtonClick();
}

void TestAboutBox::okMidScrollThenOpenAgain()
{
    TfmAbout &box = *box_;
    box.show();
    press(box.BitBtn1);
    // Moves the focus away from OK, so that finding it there after the box is opened again shows
    // that opening put it back.
    box.BitBtn1->setFocus();
    for (int i = 0; i < 40; ++i)
        box.mq01->TimerTick();
    QCOMPARE(box.mq01->offset(), 80);
    press(box.OKButton);
    QVERIFY(!box.isVisible());
    QCOMPARE(box.result(), int(QDialog::Accepted));
    QVERIFY(!box.mq01->running());
    QVERIFY(box.mq01->isHidden());
    QVERIFY(box.laThanks->isHidden());

    box.show();
    QVERIFY(box.mq01->isHidden());
    QVERIFY(box.laThanks->isHidden());
    QCOMPARE(box.focusWidget(), static_cast<QWidget *>(box.OKButton));
    press(box.BitBtn1);
    QVERIFY(box.mq01->running());
    // The new roll begins at 0 and not at the 80 where OK stopped the last one.
    QCOMPARE(box.mq01->offset(), 0);
    box.mq01->TimerTick();
    QCOMPARE(box.mq01->offset(), 2);
}

void TestAboutBox::thanksAfterTheEndRollsAgain()
{
    TfmAbout &box = *box_;
    box.show();
    press(box.BitBtn1);
    int ticks = 0;
    // The limit ends the loop if the credits never stop by themselves; the check after it then
    // fails, where the test would otherwise hang.
    while (box.mq01->running() && ticks < 10000) {
        box.mq01->TimerTick();
        ++ticks;
    }
    QVERIFY(!box.mq01->running());
    // The panel stays as an empty area until OK.
    QVERIFY(box.mq01->isVisible());
    QVERIFY(box.isVisible());
    // A press while the credits roll changes nothing, but once they have run out it starts them
    // again from 0.
    press(box.BitBtn1);
    QVERIFY(box.mq01->running());
    QCOMPARE(box.mq01->offset(), 0);
    // The second roll must be over within as many ticks as the first one took.
    for (int i = 0; i < ticks; ++i)
        box.mq01->TimerTick();
    QVERIFY(!box.mq01->running());
}

void TestAboutBox::escapeLeavesLikeOk()
{
    TfmAbout &box = *box_;
    box.show();
    press(box.BitBtn1);
    box.mq01->TimerTick();
    QTest::keyClick(&box, Qt::Key_Escape);
    QVERIFY(!box.isVisible());
    // Escape rejects the dialog where OK accepts it, so the stopping and hiding checked below must
    // happen on both ways out.
    QCOMPARE(box.result(), int(QDialog::Rejected));
    QVERIFY(!box.mq01->running());
    QVERIFY(box.mq01->isHidden());
    QVERIFY(box.laThanks->isHidden());
}

void TestAboutBox::centredWheneverShown()
{
    // Opened, moved away, closed and opened again: the frame stands centred on
    // the screen each time, in the same place.
    TfmAbout &box = *box_;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The larger of the two distances from the centre. One pixel is allowed below, because a
    // rectangle of even width or height has no middle pixel and center() rounds.
    const auto offCentre = [&] {
        const QPoint off = box.frameGeometry().center() - screen.center();
        return std::max(std::abs(off.x()), std::abs(off.y()));
    };
    QList<QRect> frames;
    for (int round = 0; round < 3; ++round) {
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // A window manager frames the window a moment after it is shown.
        QTRY_VERIFY2(offCentre() <= 1, qPrintable(u"round %1: %2 pixels off"_s.arg(round).arg(offCentre())));
        frames << box.frameGeometry();
        // Puts the box near a corner, so that the next round finds it centred only if showing it
        // centres it again.
        box.move(screen.topLeft() + QPoint(5, 7));
        // The middle round starts the credits instead of closing, and the OK below then closes the
        // box; the last round thus opens it after a roll.
        press(round == 1 ? box.BitBtn1 : box.OKButton);
        if (box.isVisible())
            press(box.OKButton);
    }
    // Being within a pixel of the centre would still let the box shift between rounds, so the
    // frames are compared with each other too.
    for (const QRect &frame : frames)
        QCOMPARE(frame, frames[0]);
}

// Makes the QApplication that widgets need before the first of them is built.
QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
