/*
 * Checks the scrolling text panel TMarquee by its state and its pixels: what Start draws from
 * Items, how TimerTick moves the offset through that picture, what gets painted, and when OnDone
 * is called. The usual path is to take an idle panel from panel(), set options, call Start and
 * then call TimerTick directly, so the checks don't wait for the 50 ms timer. Text is found by
 * colour: band gives the picture rows of a line, and inkColumns the outermost columns there that
 * differ from the background. Panels are local to their test, so the font substitutions installed
 * before the first test are the only shared setup.
 */
#include "core/about/linetext.h"
#include "ui/about/marquee.h"
#include "ui/kit/fonts.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace movrek;
using namespace movrek::ui;
using namespace Qt::StringLiterals;

namespace QTest {
// Lets a failed QCOMPARE of two TRect values print their edges, such as (3, 3, 235, 131). The
// inner toString allocates the text, and Qt Test frees it after printing, so a pointer to a local
// buffer could not be returned here.
template <>
inline char *toString(const TRect &r)
{
    return QTest::toString(QStringLiteral("(%1, %2, %3, %4)").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom));
}
} // namespace QTest

namespace {

// isInk compares with exactly this colour, so a panel whose background is set to anything else
// would count as ink all over.
const QColor kBack(0xFF, 0xFF, 0xFF);
const QColor kInk(0x00, 0x00, 0x00);

// A panel with the About box's look: white background, black text, 12 pixels.
std::unique_ptr<TMarquee> panel(const QStringList &lines, int w = 241, int h = 137)
{
    auto m = std::make_unique<TMarquee>();
    m->setFont(pixelFont(u"ＭＳ Ｐゴシック"_s, 12));
    m->setColor(kBack);
    // palette() is edited as a copy, so the new text colour counts only once setPalette hands it
    // back.
    QPalette pal = m->palette();
    pal.setColor(QPalette::WindowText, kInk);
    m->setPalette(pal);
    m->resize(w, h);
    // The lines are only stored at this point. The picture is made in Start, so a caller can still
    // change the bevel, justification, direction or font of the returned panel.
    m->Items = lines;
    return m;
}

// Any shade other than the exact background counts, so the grey edge pixels of smoothed text are
// ink as well.
bool isInk(const QImage &img, int x, int y)
{
    return img.pixelColor(x, y) != kBack;
}

// The columns with text pixels in rows [top, bottom) of the picture: first and
// last, or (-1, -1) when the band is empty.
std::pair<int, int> inkColumns(const QImage &img, int top, int bottom)
{
    // -1 means nothing found yet. It stays in both values when no pixel matches, which is how the
    // tests recognise a blank band.
    int first = -1, last = -1;
    // Rows outside the picture are skipped, so a band that lies partly or wholly beyond it is no
    // error. A null picture has height 0 and gives (-1, -1).
    for (int y = std::max(0, top); y < std::min(bottom, img.height()); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (isInk(img, x, y)) {
                if (first < 0 || x < first)
                    first = x;
                last = std::max(last, x);
            }
    return {first, last};
}

// The band of line i in the picture.
std::pair<int, int> band(const TMarquee &m, int i)
{
    const int top = m.height() + i * m.lineHeight();
    return {top, top + m.lineHeight()};
}

// Needs the picture that exists between Start and Stop. On an idle panel the answer is (-1, -1),
// the same as for a blank line.
std::pair<int, int> lineInk(const TMarquee &m, int i)
{
    const auto [top, bottom] = band(m, i);
    return inkColumns(m.bitmap().toImage(), top, bottom);
}

} // namespace

// Qt Test runs the private slots in the order of declaration, and a slot named with _data supplies
// the rows for the slot of the same name without it.
class TestMarquee : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void defaults();
    void startWithoutLinesDoesNothing();
    void startWhileRunningChangesNothing();
    void stopWhileIdleDoesNothing();
    void stopReturnsToIdle();
    void lineHeightIsCellPlusInternalLeading();
    void pictureAndViewRect_data();
    void pictureAndViewRect();
    void scrollsUpAndStops_data();
    void scrollsUpAndStops();
    void scrollsDownAndStops_data();
    void scrollsDownAndStops();
    void directionChangeTakesEffectAtNextTick();
    void startAfterEndRollsAgain();
    void destroyingRunningPanelReportsOnce();
    void paintCopiesTheView();
    void idlePaintsPanelWithBevel();
    void emptyLineTakesOneLineHeight();
    void ampersandIsDrawn_data();
    void ampersandIsDrawn();
    void justification_data();
    void justification();
    void wideLineIsClippedNotWrapped();
    void linesAreCutTo255Bytes_data();
    void linesAreCutTo255Bytes();
    void longLineIsDrawnCut();
    void failedPictureLeavesPanelRunningWithoutTimer();
};

void TestMarquee::initTestCase()
{
    // Runs once before the other tests, so the Japanese font name used by panel() is already
    // mapped to its substitutes when the first text is drawn.
    installFontSubstitutions();
}

void TestMarquee::defaults()
{
    TMarquee m;
    QCOMPARE(m.size(), QSize(100, 75));
    QCOMPARE(m.bevelWidth(), 3);
    QCOMPARE(m.Justify, tjCenter);
    QCOMPARE(m.ScrollDown, false);
    QVERIFY(m.Items.isEmpty());
    QVERIFY(!m.running());
    QVERIFY(!m.timerEnabled());
    QVERIFY(m.bitmap().isNull());
    const auto *timer = m.findChild<QTimer *>();
    QVERIFY(timer);
    // With two pixels a tick, 50 ms makes a speed of about 40 pixels a second.
    QCOMPARE(timer->interval(), 50);
}

void TestMarquee::startWithoutLinesDoesNothing()
{
    auto m = panel({});
    int done = 0;
    m->OnDone = [&](TMarquee *) { ++done; };
    m->Start();
    QVERIFY(!m->running());
    QVERIFY(!m->timerEnabled());
    QVERIFY(m->bitmap().isNull());
    // Start left the panel idle, so this Stop must not call OnDone either, and the count stays 0.
    m->Stop();
    QCOMPARE(done, 0);
}

void TestMarquee::startWhileRunningChangesNothing()
{
    auto m = panel({u"一行目"_s, u"二行目"_s});
    m->Start();
    for (int i = 0; i < 3; ++i)
        m->TimerTick();
    // The key changes when a pixmap's contents are replaced or altered, so an equal key later
    // proves that the second Start did not draw again.
    const qint64 picture = m->bitmap().cacheKey();
    m->Items = QStringList{u"別の行"_s};
    m->Start();
    QVERIFY(m->running());
    QVERIFY(m->timerEnabled());
    // Three ticks of two pixels. A restart would have put the offset back to 0.
    QCOMPARE(m->offset(), 6);
    QCOMPARE(m->bitmap().cacheKey(), picture);
    // Still the height for two lines, although Items now holds one. The new list counts only from
    // the next Start out of the idle state.
    QCOMPARE(m->bitmapRect().Bottom, 2 * m->lineHeight() + 2 * 137);
}

void TestMarquee::stopWhileIdleDoesNothing()
{
    auto m = panel({u"行"_s});
    int done = 0;
    m->OnDone = [&](TMarquee *) { ++done; };
    m->Stop();
    QCOMPARE(done, 0);
    QVERIFY(!m->running());
}

void TestMarquee::stopReturnsToIdle()
{
    auto m = panel({u"行"_s});
    int done = 0;
    // Each flag begins with the opposite of the value expected below, so the checks can't pass
    // unless the handler really ran and set them.
    bool runningInOnDone = false, timerInOnDone = true, pictureInOnDone = false;
    TMarquee *sender = nullptr;
    m->OnDone = [&](TMarquee *s) {
        ++done;
        sender = s;
        runningInOnDone = s->running();
        timerInOnDone = s->timerEnabled();
        pictureInOnDone = !s->bitmap().isNull();
    };
    m->Start();
    m->Stop();
    QCOMPARE(done, 1);
    QCOMPARE(sender, m.get());
    // OnDone comes after the timer is off and before the picture goes.
    QVERIFY(!timerInOnDone);
    QVERIFY(runningInOnDone);
    QVERIFY(pictureInOnDone);
    QVERIFY(!m->running());
    QVERIFY(m->bitmap().isNull());
    // The panel is idle by now, so a second Stop must not report the end again.
    m->Stop();
    QCOMPARE(done, 1);
}

void TestMarquee::lineHeightIsCellPlusInternalLeading()
{
    // Several sizes are tried because the leading depends on the font, and one size alone could
    // agree by chance.
    for (const int pixels : {12, 21, 30}) {
        auto m = panel({u"行"_s});
        m->setFont(pixelFont(u"ＭＳ Ｐゴシック"_s, pixels));
        m->Start();
        const QFontMetrics fm(m->font(), m.get());
        // Internal leading is the part of the cell height beyond the font's pixel size. A cell of
        // 16 for a 12 pixel font gives 4, and so a line height of 20. The max keeps it from going
        // negative for a font whose cell is smaller than its size.
        const int leading = std::max(0, fm.height() - QFontInfo(m->font()).pixelSize());
        QCOMPARE(m->lineHeight(), fm.height() + leading);
        QVERIFY(m->lineHeight() >= pixels);
    }
}

void TestMarquee::pictureAndViewRect_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bevel");
    QTest::addColumn<int>("lines");
    QTest::addColumn<TRect>("view");
    // Left and Top equal the bevel, while Right and Bottom are the panel's size less twice the
    // bevel: 241 - 6 = 235 and 137 - 6 = 131.
    QTest::newRow("credits panel") << 241 << 137 << 3 << 19 << TRect{3, 3, 235, 131};
    QTest::newRow("defaults") << 100 << 75 << 3 << 1 << TRect{3, 3, 94, 69};
    QTest::newRow("no bevel") << 80 << 40 << 0 << 4 << TRect{0, 0, 80, 40};
    QTest::newRow("wide bevel") << 120 << 90 << 10 << 2 << TRect{10, 10, 100, 70};
}

void TestMarquee::pictureAndViewRect()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bevel);
    QFETCH(int, lines);
    QFETCH(TRect, view);
    QStringList items;
    for (int i = 0; i < lines; ++i)
        items << u"行 %1"_s.arg(i);
    auto m = panel(items, width, height);
    m->setBevelWidth(bevel);
    m->Start();
    QCOMPARE(m->viewRect(), view);
    // The height is the text plus one panel height of background above it and one below. Two lines
    // of 20 in a panel 90 high give 40 + 180 = 220 rows.
    QCOMPARE(m->bitmapRect(), (TRect{0, 0, width, lines * m->lineHeight() + 2 * height}));
    // The device-independent size is compared, so a pixmap with a higher pixel ratio would still
    // match the logical size.
    QCOMPARE(m->bitmap().deviceIndependentSize().toSize(), QSize(width, lines * m->lineHeight() + 2 * height));
    // Background only above and below the text: it enters and leaves out of view.
    const QImage img = m->bitmap().toImage();
    QCOMPARE(inkColumns(img, 0, height), std::make_pair(-1, -1));
    QCOMPARE(inkColumns(img, height + lines * m->lineHeight(), img.height()), std::make_pair(-1, -1));
    // Some ink is demanded here, since a picture without text would also pass the two checks for
    // blank bands.
    QVERIFY(inkColumns(img, height, height + lines * m->lineHeight()).first >= 0);
}

void TestMarquee::scrollsUpAndStops_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("height");
    QTest::newRow("credits") << 19 << 137;
    QTest::newRow("one line, even height") << 1 << 40;
    QTest::newRow("three lines, odd height") << 3 << 41;
}

void TestMarquee::scrollsUpAndStops()
{
    QFETCH(int, lines);
    QFETCH(int, height);
    auto m = panel(QStringList(lines, u"ありがとう"_s), 241, height);
    int done = 0;
    m->OnDone = [&](TMarquee *) { ++done; };
    m->Start();
    QCOMPARE(m->offset(), 0);
    QVERIFY(m->timerEnabled());
    // A tick still moves while the offset is at or below this limit. With one line of 12 in a
    // height of 40 the limit is 50: the tick at 50 moves to 52, and the tick at 52 stops.
    const int limit = height + lines * m->lineHeight() - 2;

    int ticks = 0;
    // The cap on ticks turns a panel that never stops into a failed check rather than an endless
    // loop.
    while (m->running() && ticks < 10000) {
        const int before = m->offset();
        m->TimerTick();
        ++ticks;
        if (m->running()) {
            QCOMPARE(m->offset(), before + 2);
            QCOMPARE(done, 0);
        } else {
            // The stopping tick leaves the offset where it was.
            QCOMPARE(m->offset(), before);
        }
    }
    QVERIFY(!m->running());
    QCOMPARE(done, 1);
    QVERIFY(!m->timerEnabled());
    // The last offset shown is the first even value above the limit.
    const int last = m->offset();
    QCOMPARE(last % 2, 0);
    QVERIFY(last > limit);
    QVERIFY(last - 2 <= limit);
    // One tick for each step of two, and one more that only stops: an offset of 52 is reached
    // after 26 ticks, and the 27th ends the run.
    QCOMPARE(ticks, last / 2 + 1);
}

void TestMarquee::scrollsDownAndStops_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("height");
    QTest::newRow("credits") << 19 << 137;
    QTest::newRow("one line, even height") << 1 << 40;
    QTest::newRow("two lines, odd height") << 2 << 41;
}

void TestMarquee::scrollsDownAndStops()
{
    QFETCH(int, lines);
    QFETCH(int, height);
    QStringList items;
    for (int i = 0; i < lines; ++i)
        items << u"行 %1"_s.arg(i);
    auto m = panel(items, 241, height);
    m->ScrollDown = true;
    int done = 0;
    m->OnDone = [&](TMarquee *) { ++done; };
    m->Start();
    // Scrolling down begins at the row just below the last line, so the view opens on background
    // and the offset shrinks from there.
    const int start = lines * m->lineHeight() + height;
    QCOMPARE(m->offset(), start);

    // The first text to come into view is the bottom of the last line, at the top.
    const QImage img = m->bitmap().toImage();
    const auto [lastTop, lastBottom] = band(*m, lines - 1);
    // The last line ends exactly where the first view begins, so the first step down already
    // uncovers its lowest two rows.
    QCOMPARE(lastBottom, start);
    QVERIFY(inkColumns(img, lastTop, lastBottom).first >= 0);

    int expected = start;
    int ticks = 0;
    while (m->running() && ticks < 10000) {
        m->TimerTick();
        ++ticks;
        if (m->running()) {
            // Only moving ticks count. The tick that stops the panel leaves the offset alone, so
            // expected must not change for it.
            expected -= 2;
            QCOMPARE(m->offset(), expected);
        }
    }
    QCOMPARE(done, 1);
    // An even start ends at 0 and an odd one at 1, because a step of two from 1 would go above the
    // picture.
    QVERIFY(m->offset() < 2);
    QVERIFY(m->offset() >= 0);
    // From a start of 53 there are 26 steps down to 1 and then the stopping tick, 27 in all, which
    // is 53 / 2 + 1 in whole numbers.
    QCOMPARE(ticks, start / 2 + 1);
}

void TestMarquee::directionChangeTakesEffectAtNextTick()
{
    auto m = panel({u"行"_s});
    m->Start();
    for (int i = 0; i < 5; ++i)
        m->TimerTick();
    QCOMPARE(m->offset(), 10);
    m->ScrollDown = true;
    m->TimerTick();
    // The offset steps back from 10 instead of jumping to the start for scrolling down. The
    // direction is read at each tick, and the picture serves both ways.
    QCOMPARE(m->offset(), 8);
}

void TestMarquee::startAfterEndRollsAgain()
{
    auto m = panel({u"一"_s});
    int done = 0;
    m->OnDone = [&](TMarquee *) { ++done; };
    m->Start();
    while (m->running())
        m->TimerTick();
    // Added while idle, so the next Start must make a new picture that is one line taller.
    m->Items << u"二"_s;
    m->Start();
    QVERIFY(m->running());
    QVERIFY(m->timerEnabled());
    QCOMPARE(m->offset(), 0);
    QCOMPARE(m->bitmapRect().Bottom, 2 * m->lineHeight() + 2 * 137);
    m->TimerTick();
    QCOMPARE(m->offset(), 2);
    // Still the one report from the first run. Starting again and ticking adds none.
    QCOMPARE(done, 1);
}

void TestMarquee::destroyingRunningPanelReportsOnce()
{
    int done = 0;
    const TMarquee *sender = nullptr;
    auto m = panel({u"行"_s});
    // Kept for comparison after the panel is gone. The pointer is only compared then, never
    // followed.
    const TMarquee *address = m.get();
    m->OnDone = [&](TMarquee *s) {
        ++done;
        sender = s;
    };
    m->Start();
    m->TimerTick();
    // The destructor has to end the run itself, and OnDone still receives the panel's own address
    // while that happens.
    m.reset();
    QCOMPARE(done, 1);
    QCOMPARE(sender, address);

    // An idle panel reports nothing when destroyed.
    auto idle = panel({u"行"_s});
    idle->OnDone = [&](TMarquee *) { ++done; };
    idle.reset();
    QCOMPARE(done, 1);
}

void TestMarquee::paintCopiesTheView()
{
    auto m = panel({u"一行目のテキスト"_s, u"二行目"_s, u"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"_s});
    // A bevel is switched on so that the checks below can show that a running panel leaves it out.
    m->setBevelOuter(bvRaised);
    m->Start();
    // Bring the lines to the top edge, so that the copied area holds text.
    while (m->offset() < 137 - 4)
        m->TimerTick();
    QCOMPARE(m->viewRect(), (TRect{3, 3, 235, 131}));

    // The offset is now 134, the first even value not below 133. The text starts at picture row
    // 137, so three blank rows are left above the first line.
    const QImage shown = m->grab().toImage();
    const QImage picture = m->bitmap().toImage();
    QCOMPARE(shown.size(), QSize(241, 137));
    // The copy lands at the panel's top left corner, not at (3, 3). Right and Bottom of the view
    // rectangle act as its width and height, which leaves six columns and six rows uncovered.
    QCOMPARE(shown.copy(0, 0, 235, 131), picture.copy(0, m->offset(), 235, 131));
    QVERIFY(inkColumns(shown, 0, 131).first >= 0);
    // Right of and below the copied area: background, no bevel.
    QCOMPARE(inkColumns(shown.copy(235, 0, 6, 137), 0, 137), std::make_pair(-1, -1));
    QCOMPARE(inkColumns(shown.copy(0, 131, 241, 6), 0, 6), std::make_pair(-1, -1));

    // One tick later the panel shows the picture two rows further down.
    m->TimerTick();
    QCOMPARE(m->grab().toImage().copy(0, 0, 235, 131), picture.copy(0, m->offset(), 235, 131));
    // Guards the comparison above: if both views looked the same, it would not show that the tick
    // had moved anything.
    QVERIFY(m->grab().toImage().copy(0, 0, 235, 131) != shown.copy(0, 0, 235, 131));
}

void TestMarquee::idlePaintsPanelWithBevel()
{
    auto m = panel({u"行"_s}, 50, 30);
    QPalette pal = m->palette();
    // Two colours unlike each other and unlike the background, so each edge of the bevel can be
    // told apart.
    pal.setColor(QPalette::Light, Qt::yellow);
    pal.setColor(QPalette::Dark, Qt::darkBlue);
    m->setPalette(pal);

    m->setBevelOuter(bvRaised);
    QImage img = m->grab().toImage();
    // Walks the three bevel pixels inwards from each edge. The other coordinate stays at 5 to keep
    // clear of the corners, where the light and dark edges meet.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(img.pixelColor(5, i), QColor(Qt::yellow));
        QCOMPARE(img.pixelColor(i, 5), QColor(Qt::yellow));
        QCOMPARE(img.pixelColor(5, 29 - i), QColor(Qt::darkBlue));
        QCOMPARE(img.pixelColor(49 - i, 5), QColor(Qt::darkBlue));
    }
    // Row 3 is the first one inside the bevel, so this also catches a bevel drawn one pixel too
    // wide.
    QCOMPARE(img.pixelColor(5, 3), kBack);
    QCOMPARE(img.pixelColor(25, 15), kBack);

    m->setBevelOuter(bvLowered);
    img = m->grab().toImage();
    // Lowered swaps the edges: dark at the top, light at the bottom.
    QCOMPARE(img.pixelColor(5, 0), QColor(Qt::darkBlue));
    QCOMPARE(img.pixelColor(5, 29), QColor(Qt::yellow));

    m->setBevelOuter(bvNone);
    img = m->grab().toImage();
    QCOMPARE(img.pixelColor(5, 0), kBack);
    QCOMPARE(img.pixelColor(49, 29), kBack);

    // Back to the panel look once stopped.
    m->setBevelOuter(bvRaised);
    m->Start();
    QCOMPARE(m->grab().toImage().pixelColor(5, 0), kBack);
    m->Stop();
    QCOMPARE(m->grab().toImage().pixelColor(5, 0), QColor(Qt::yellow));
}

void TestMarquee::emptyLineTakesOneLineHeight()
{
    auto m = panel({u"上"_s, QString(), u"下"_s});
    m->Start();
    QCOMPARE(m->bitmapRect().Bottom, 3 * m->lineHeight() + 2 * 137);
    QVERIFY(lineInk(*m, 0).first >= 0);
    // The middle band is blank but still takes its full height, which keeps the third line in band
    // 2.
    QCOMPARE(lineInk(*m, 1), std::make_pair(-1, -1));
    QVERIFY(lineInk(*m, 2).first >= 0);
}

void TestMarquee::ampersandIsDrawn_data()
{
    QTest::addColumn<QString>("with");
    QTest::addColumn<QString>("without");
    // Taken as an accelerator prefix, "&" would vanish and "&&" would be one "&".
    QTest::newRow("alone") << u"&"_s << QString();
    QTest::newRow("between words") << u"ご利用&ご協力"_s << u"ご利用ご協力"_s;
    QTest::newRow("doubled") << u"&&"_s << u"&"_s;
    QTest::newRow("before a letter") << u"A&B"_s << u"AB"_s;
}

void TestMarquee::ampersandIsDrawn()
{
    QFETCH(QString, with);
    QFETCH(QString, without);
    auto a = panel({with});
    auto b = panel({without});
    // With the left end fixed, the last ink column measures the width of the text, and the two
    // panels can be compared by it.
    a->Justify = tjLeft;
    b->Justify = tjLeft;
    a->Start();
    b->Start();
    const auto inkWith = lineInk(*a, 0);
    const auto inkWithout = lineInk(*b, 0);
    QVERIFY(inkWith.first >= 0);
    // More than three pixels are asked for, so small differences in glyph edges don't count as a
    // drawn character. For the row "alone" the other panel is blank and gives -1, so the ink must
    // go beyond column 2.
    QVERIFY2(
        inkWith.second > inkWithout.second + 3,
        qPrintable(u"%1 ends at %2, %3 at %4"_s.arg(with).arg(inkWith.second).arg(without).arg(inkWithout.second)));
    // Drawn as it stands, not underlining what follows: nothing below the line's own band.
    const auto [top, bottom] = band(*a, 0);
    QCOMPARE(inkColumns(a->bitmap().toImage(), bottom, a->bitmap().height()), std::make_pair(-1, -1));
    Q_UNUSED(top);
}

void TestMarquee::justification_data()
{
    QTest::addColumn<TJustification>("justify");
    QTest::newRow("centre") << tjCenter;
    QTest::newRow("left") << tjLeft;
    QTest::newRow("right") << tjRight;
}

void TestMarquee::justification()
{
    QFETCH(TJustification, justify);
    auto m = panel({u"ご協力"_s});
    m->Justify = justify;
    m->Start();
    const auto [first, last] = lineInk(*m, 0);
    // Columns 3 to 234 belong to the line rectangle, so these two checks hold for every
    // justification.
    QVERIFY(first >= 3);
    QVERIFY(last < 235);
    // The line rectangle runs from the bevel (3) to Width - 2 x bevel (235).
    const int leftGap = first - 3, rightGap = 234 - last;
    switch (justify) {
    case tjLeft:
        QVERIFY2(leftGap <= 2, qPrintable(QString::number(leftGap)));
        // Three characters of 12 pixels take about 36 of the 232 columns, so well over 100 stay
        // free on the opposite side.
        QVERIFY(rightGap > 100);
        break;
    case tjRight:
        QVERIFY2(rightGap <= 2, qPrintable(QString::number(rightGap)));
        QVERIFY(leftGap > 100);
        break;
    case tjCenter:
        // A few pixels of difference are allowed, since halving the free space rounds and the ink
        // of a glyph doesn't fill its cell evenly.
        QVERIFY2(std::abs(leftGap - rightGap) <= 3, qPrintable(u"%1 / %2"_s.arg(leftGap).arg(rightGap)));
        break;
    }
}

void TestMarquee::wideLineIsClippedNotWrapped()
{
    for (const TJustification justify : {tjCenter, tjLeft, tjRight}) {
        // The second line is empty on purpose: any ink in its band could only be text wrapped from
        // the first.
        auto m = panel({QString(60, u'W') + u"おわり"_s, QString()});
        m->Justify = justify;
        m->Start();
        const auto [first, last] = lineInk(*m, 0);
        // Clipped at both edges of the line rectangle, and text up to them.
        QVERIFY2(first >= 3 && first <= 5, qPrintable(QString::number(first)));
        QVERIFY2(last <= 234 && last >= 232, qPrintable(QString::number(last)));
        // Nothing wrapped onto the next line's band.
        QCOMPARE(lineInk(*m, 1), std::make_pair(-1, -1));
    }
}

void TestMarquee::linesAreCutTo255Bytes_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("drawn");
    const QString ascii300(300, u'a');
    const QString kanji200(200, u'漢');
    QTest::newRow("short line whole") << u"ご利用&ご協力"_s << u"ご利用&ご協力"_s;
    // The limit counts bytes in Shift-JIS, not characters. 200 kanji of two bytes are cut to 127,
    // or 254 bytes, as one more would make 256. In the mixed row, 1 + 127 x 2 is exactly 255, so
    // the final b is dropped. In the last row 126 kanji and one euro sign make 254 bytes, and the
    // second sign no longer fits.
    QTest::newRow("255 bytes whole") << QString(255, u'x') << QString(255, u'x');
    QTest::newRow("single-byte cut") << ascii300 << ascii300.first(255);
    QTest::newRow("double-byte cut") << kanji200 << kanji200.first(127);
    QTest::newRow("character not split") << (u"a"_s + QString(127, u'漢') + u"b"_s) << (u"a"_s + QString(127, u'漢'));
    QTest::newRow("half-width kana single byte") << QString(300, u'ｱ') << QString(255, u'ｱ');
    QTest::newRow("unmappable counts two") << (QString(126, u'漢') + u"€€"_s) << (QString(126, u'漢') + u"€"_s);
}

void TestMarquee::linesAreCutTo255Bytes()
{
    QFETCH(QString, line);
    QFETCH(QString, drawn);
    QCOMPARE(cutToSjisBytes(line), drawn);
}

void TestMarquee::longLineIsDrawnCut()
{
    // A panel wide enough for 300 characters: only the first 255 bytes are drawn.
    auto whole = panel({QString(255, u'i')}, 4000, 40);
    auto longer = panel({QString(300, u'i')}, 4000, 40);
    auto shorter = panel({QString(200, u'i')}, 4000, 40);
    for (auto *m : {whole.get(), longer.get(), shorter.get()}) {
        m->Justify = tjLeft;
        m->Start();
    }
    // The line must end well before the right edge at 3994. Otherwise the edge could cut both long
    // lines at the same column, and the next check would prove nothing about the byte limit.
    QVERIFY(lineInk(*whole, 0).second < 4000 - 6 - 20);
    QCOMPARE(lineInk(*longer, 0), lineInk(*whole, 0));
    // Shows that the ink end does follow the length, so the equality above means that 300
    // characters were drawn as 255.
    QVERIFY(lineInk(*shorter, 0).second < lineInk(*whole, 0).second);
}

void TestMarquee::failedPictureLeavesPanelRunningWithoutTimer()
{
    // A picture this size (80 GB) is not made, so no line can be drawn.
    auto m = panel({u"行"_s}, 100000, 100000);
    int done = 0;
    m->OnDone = [&](TMarquee *) { ++done; };
    bool raised = false;
    // The exception leaves Start halfway: the panel already counts as running, but the timer has
    // not been switched on.
    try {
        m->Start();
    } catch (const EMarqueeError &e) {
        raised = true;
        QCOMPARE(QByteArray(e.what()), QByteArray("Failed to render text"));
    }
    QVERIFY(raised);
    QVERIFY(m->running());
    QVERIFY(!m->timerEnabled());
    QCOMPARE(m->offset(), 0);
    // Further starts do nothing, and raise nothing.
    m->Start();
    QVERIFY(!m->timerEnabled());
    QCOMPARE(done, 0);
    // Stop is the way out of this state. It reports the end once and makes the panel idle, just as
    // after a normal run.
    m->Stop();
    QCOMPARE(done, 1);
    QVERIFY(!m->running());
    QVERIFY(m->bitmap().isNull());
}

// Makes the QApplication that widgets, fonts and pixmaps need before any test runs.
QTEST_MAIN(TestMarquee)
#include "tst_marquee.moc"
