// Windows kept at places that are not wholly on a screen open on the nearest
// one: the rule over the screens' areas, and the program's windows on two
// screens of the offscreen platform; the dialogs that keep no place open on
// the screen too.

#include "tests/support/registry.h"
#include "ui/kit/centre.h"
#include "ui/kit/form.h"
#include "ui/kit/messages.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

using namespace movrek;
using namespace movrek::ui;
using namespace Qt::StringLiterals;

namespace {
// Two screens side by side: a large one on the left and a small one on the
// right, its top 30 pixels taken by a panel.
const QRect kLarge(0, 0, 1600, 1200);
const QRect kSmall(1600, 30, 1024, 738);
} // namespace

class TestFitOnScreen : public QObject {
    Q_OBJECT
private slots:
    void rule_data();
    void rule();
    void windowsOnTwoScreens_data();
    void windowsOnTwoScreens();
    void centredDialogs_data();
    void centredDialogs();
};

void TestFitOnScreen::rule_data()
{
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<bool>("resizable");
    QTest::addColumn<QList<QRect>>("areas");
    QTest::addColumn<QRect>("shown");
    const QList<QRect> one{QRect(0, 0, 1024, 768)};
    const QList<QRect> two{kLarge, kSmall};
    QTest::newRow("on the screen") << QRect(10, 20, 300, 200) << QSize() << true << one << QRect(10, 20, 300, 200);
    QTest::newRow("filling it exactly") << QRect(0, 0, 1024, 768) << QSize() << true << one << QRect(0, 0, 1024, 768);
    QTest::newRow("beyond the right edge")
        << QRect(985, 732, 411, 290) << QSize(100, 100) << true << one << QRect(613, 478, 411, 290);
    QTest::newRow("above and left of it")
        << QRect(-50, -8, 300, 200) << QSize() << false << one << QRect(0, 0, 300, 200);
    QTest::newRow("larger: made as large as the screen")
        << QRect(100, 50, 1398, 879) << QSize(347, 171) << true << one << QRect(0, 0, 1024, 768);
    QTest::newRow("larger, its minimum too: the minimum from the top left")
        << QRect(100, 50, 1398, 879) << QSize(1100, 800) << true << one << QRect(0, 0, 1100, 800);
    QTest::newRow("fixed and larger: its top left on the screen")
        << QRect(300, 200, 1200, 900) << QSize() << false << one << QRect(0, 0, 1200, 900);
    QTest::newRow("smaller than its minimum: made as large")
        << QRect(10, 20, 50, 40) << QSize(180, 110) << true << one << QRect(10, 20, 180, 110);
    QTest::newRow("across two screens, wholly on them")
        << QRect(1500, 100, 300, 200) << QSize() << true << two << QRect(1500, 100, 300, 200);
    QTest::newRow("across two, partly off: onto the one with most of it")
        << QRect(1450, 600, 300, 200) << QSize() << true << two << QRect(1300, 600, 300, 200);
    QTest::newRow("under the small one's panel")
        << QRect(2000, 10, 300, 200) << QSize() << true << two << QRect(2000, 30, 300, 200);
    QTest::newRow("on no screen: onto the nearest")
        << QRect(3000, 900, 300, 200) << QSize() << false << two << QRect(2324, 568, 300, 200);
    QTest::newRow("no screens: where it is")
        << QRect(3000, 900, 300, 200) << QSize() << true << QList<QRect>{} << QRect(3000, 900, 300, 200);
}

void TestFitOnScreen::rule()
{
    QFETCH(QRect, place);
    QFETCH(QSize, minimum);
    QFETCH(bool, resizable);
    QFETCH(QList<QRect>, areas);
    QFETCH(QRect, shown);
    QCOMPARE(fitOnScreen(place, minimum, resizable, areas), shown);
}

void TestFitOnScreen::windowsOnTwoScreens_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<bool>("resizable");
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QRect>("screen"); // the area it must open wholly on
    QTest::newRow("main window beyond both screens") << u"fmMain"_s << false << QRect(3000, 100, 0, 0) << kSmall;
    QTest::newRow("all matches under the large one") << u"fmZenkenG"_s << true << QRect(900, 1100, 600, 400) << kLarge;
    QTest::newRow("records larger than the small one")
        << u"fmRecords"_s << true << QRect(1700, 200, 1300, 900) << kSmall;
}

void TestFitOnScreen::windowsOnTwoScreens()
{
    QFETCH(QString, section);
    QFETCH(bool, resizable);
    QFETCH(QRect, stored);
    QFETCH(QRect, screen);
    QList<QRect> areas;
    for (const QScreen *s : QGuiApplication::screens())
        areas << s->availableGeometry();
    if (areas != QList<QRect>{kLarge, QRect(kSmall.left(), 0, kSmall.width(), kSmall.bottom() + 1)})
        QSKIP("the offscreen platform did not take the two screens");

    test::SampleProgram p;
    {
        IniFile ini(p.ini);
        writeGeometry(ini, section, resizable, {stored.x(), stored.y(), stored.width(), stored.height()});
    }
    p.start();
    QWidget *w = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t->objectName() == section)
            w = t;
    QVERIFY(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const WindowGeometry g = outerGeometry(w);
    const QRect frame(g.left, g.top, g.width, g.height);
    // The offscreen platform has no panels: the small screen's whole height.
    const QRect whole(screen.left(), 0, screen.width(), screen.bottom() + 1);
    QVERIFY2(whole.contains(frame), qPrintable(u"%1,%2 %3x%4"_s.arg(g.left).arg(g.top).arg(g.width).arg(g.height)));
    // Not moved by the user: the settings file keeps what it held.
    p.forms.reset();
    const WindowGeometry kept = readGeometry(IniFile(p.ini), section, resizable, {});
    QCOMPARE(QRect(kept.left, kept.top, resizable ? kept.width : 0, resizable ? kept.height : 0), stored);
}

void TestFitOnScreen::centredDialogs_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("larger"); // than the screen
    QTest::newRow("smaller than the screen: in its middle") << QSize(392, 266) << false;
    QTest::newRow("larger than the screen: its top left on it") << QSize(1800, 1300) << true;
}

// The dialogs that keep no place open centred on the screen, or, larger than
// it, with their title bar on it.
void TestFitOnScreen::centredDialogs()
{
    QFETCH(QSize, size);
    QFETCH(bool, larger);
    QWidget d(nullptr, Qt::Dialog);
    d.setFixedSize(size);
    centreOnScreen(&d);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    const QRect area = d.screen()->availableGeometry();
    const QRect frame = d.frameGeometry();
    if (larger)
        QTRY_COMPARE(d.frameGeometry().topLeft(), area.topLeft());
    else
        QVERIFY2((frame.center() - area.center()).manhattanLength() <= 2,
                 qPrintable(u"%1,%2"_s.arg(frame.center().x()).arg(frame.center().y())));
}

int main(int argc, char **argv)
{
    // Two screens side by side for the offscreen platform.
    QTemporaryDir dir;
    const QString config = dir.filePath(u"screens.json"_s);
    QFile f(config);
    if (f.open(QIODevice::WriteOnly))
        f.write(R"({"screens": [
            {"name": "large", "x": 0, "y": 0, "width": 1600, "height": 1200, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
            {"name": "small", "x": 1600, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
        ]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    msg::setTestMode(true);
    TestFitOnScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fitonscreen.moc"
