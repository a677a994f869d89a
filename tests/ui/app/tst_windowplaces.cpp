// Window places under a real window manager. The settings file keeps each
// window's outer rectangle (its frame included); a window must open with its
// frame exactly there, and write the same rectangle back, run after run. A
// place that is not wholly on the screen (kept from a larger one, or grown
// with the scale) opens on it, and is kept as it was unless the user moves the
// window.
//
// The test starts Xvfb on a display of its own with openbox on it, and runs
// the program's windows several times in a row, each run a process of its own
// (this executable with --session). A run opens the windows as a user would —
// some with the program, some later, some hidden and shown again, some never —
// and reports where their frames are on the screen, measured by xwininfo.

#include "core/settings/usersettings.h"
#include "tests/support/testutil.h"
#include "tests/support/virtualdisplay.h"
#include "ui/analysis/analysis.h"
#include "ui/analysis/headtohead.h"
#include "ui/analysis/records.h"
#include "ui/app/forms.h"
#include "ui/app/helpwindow.h"
#include "ui/app/mainwindow.h"
#include "ui/detail/batlerd.h"
#include "ui/detail/matchd.h"
#include "ui/detail/taikaid.h"
#include "ui/entry/cardform.h"
#include "ui/entry/changelogwindow.h"
#include "ui/entry/recordforms.h"
#include "ui/kit/fonts.h"
#include "ui/kit/messages.h"
#include "ui/ratings/ratingswindow.h"
#include "ui/review/logv.h"
#include "ui/search/batler.h"
#include "ui/search/batlerg.h"
#include "ui/search/taikai.h"
#include "ui/search/taikaig.h"
#include "ui/search/zenkeng.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <cstdio>
#include <cstring>

using namespace movrek;
using namespace movrek::ui;
using movrek::test::VirtualDisplay;
using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 4;

enum class Opens { WithProgram, Later, Never };
// Hidden and shown again: at once (as the settings dialog reopens the fighter
// search), or after the window manager has taken the frame away.
enum class Reshown { No, AtOnce, AfterAWhile };

struct Place {
    QStringView section;
    bool resizable;
    Opens opens;
    Reshown reshown;
    bool closedEarly; // closed a while before the program ends
    QRect stored;     // what the settings file holds before the first run, in the
                      // case that has one (fixed windows: left and top only)
    QRect large;      // a place kept on a screen of 1600×1200
    void (*open)(Forms &);
    QWidget *(*window)(Forms &);
};

const Place kPlaces[] = {
    {u"fmMain",
     false,
     Opens::WithProgram,
     Reshown::No,
     false,
     {610, 20, 0, 0},
     {1360, 20, 0, 0},
     [](Forms &f) { f.fmMain->show(); },
     [](Forms &f) -> QWidget * { return f.fmMain; }},
    {u"fmBatler",
     true,
     Opens::WithProgram,
     Reshown::AtOnce,
     false,
     {20, 380, 251, 333},
     {1300, 700, 251, 333},
     [](Forms &f) { f.fmMain->bbBatler->click(); },
     [](Forms &f) -> QWidget * { return f.fmBatler; }},
    {u"fmZenkenG",
     true,
     Opens::Later,
     Reshown::No,
     true,
     {300, 410, 470, 317},
     {1100, 850, 470, 317},
     [](Forms &f) { f.fmMain->bbZenken->click(); },
     [](Forms &f) -> QWidget * { return f.fmZenkenG; }},
    {u"fmTaikai",
     true,
     Opens::Later,
     Reshown::No,
     false,
     {20, 30, 230, 321},
     {20, 860, 230, 321},
     [](Forms &f) { f.fmMain->bbTaikai->click(); },
     [](Forms &f) -> QWidget * { return f.fmTaikai; }},
    {u"fmTaikaiG",
     true,
     Opens::Later,
     Reshown::No,
     false,
     {800, 600, 411, 290},
     {985, 732, 411, 290},
     [](Forms &f) { f.fmTaikaiG->DataSet(0); },
     [](Forms &f) -> QWidget * { return f.fmTaikaiG; }},
    {u"fmTaikaiD",
     false,
     Opens::Later,
     Reshown::AfterAWhile,
     false,
     {790, 420, 0, 0},
     {900, 420, 0, 0},
     [](Forms &f) { f.fmTaikaiD->DataSet(0); },
     [](Forms &f) -> QWidget * { return f.fmTaikaiD; }},
    {u"fmMatchD",
     false,
     Opens::Later,
     Reshown::No,
     true,
     {280, 790, 0, 0},
     {700, 700, 0, 0},
     [](Forms &f) { f.fmMatchD->DataSet(0); },
     [](Forms &f) -> QWidget * { return f.fmMatchD; }},
    {u"fmTaikaiR",
     true,
     Opens::Later,
     Reshown::No,
     false,
     {760, 40, 480, 353},
     {1000, 40, 480, 353},
     [](Forms &f) { f.fmLogV->DataSet(0, u"M"_s); },
     [](Forms &f) -> QWidget * { return f.fmLogV; }},
    {u"fmHelp",
     true,
     Opens::Later,
     Reshown::No,
     false,
     {270, 120, 500, 270},
     {600, 500, 720, 560},
     [](Forms &f) { f.fmMain->sbHelp->click(); },
     [](Forms &) -> QWidget * {
         for (QWidget *w : QApplication::topLevelWidgets())
             if (qobject_cast<HelpWindow *>(w))
                 return w;
         return nullptr;
     }},
    {u"fmAnalysis",
     true,
     Opens::Later,
     Reshown::No,
     false,
     {500, 200, 600, 460},
     {1000, 700, 600, 460},
     [](Forms &f) { f.openAnalysis(0); },
     [](Forms &f) -> QWidget * { return f.fmAnalysis; }},
    {u"fmHeadToHead",
     true,
     Opens::Later,
     Reshown::No,
     true,
     {640, 520, 420, 320},
     {1150, 850, 420, 320},
     [](Forms &f) { f.openHeadToHead(0, 1); },
     [](Forms &f) -> QWidget * { return f.fmHeadToHead; }},
    {u"fmRecords",
     true,
     Opens::Later,
     Reshown::No,
     false,
     {300, 150, 700, 440},
     {800, 600, 700, 440},
     [](Forms &f) { f.openRecords(); },
     [](Forms &f) -> QWidget * { return f.fmRecords; }},
    {u"fmRatings",
     true,
     Opens::Later,
     Reshown::No,
     false,
     {260, 140, 560, 460},
     {900, 650, 560, 460},
     [](Forms &f) { f.openRatings(); },
     [](Forms &f) -> QWidget * { return f.fmRatings; }},
    {u"fmChangeLog",
     true,
     Opens::Later,
     Reshown::No,
     true,
     {220, 180, 760, 480},
     {800, 600, 760, 480},
     [](Forms &f) { f.openChangeLog(); },
     [](Forms &f) -> QWidget * { return f.fmChangeLog; }},
    {u"fmMatchE",
     true,
     Opens::Later,
     Reshown::No,
     false,
     {10, 160, 980, 420},
     {500, 700, 980, 420},
     [](Forms &f) { f.editMatches(-1); },
     [](Forms &f) -> QWidget * { return f.fmMatchE; }},
    {u"fmTaikaiE",
     true,
     Opens::Later,
     Reshown::No,
     true,
     {200, 100, 600, 300},
     {900, 800, 600, 300},
     [](Forms &f) { f.editEvent(-1); },
     [](Forms &f) -> QWidget * { return f.fmTaikaiE; }},
    {u"fmBatlerD",
     false,
     Opens::Never,
     Reshown::No,
     false,
     {33, 44, 0, 0},
     {1400, 1000, 0, 0},
     nullptr,
     [](Forms &f) -> QWidget * { return f.fmBatlerD; }},
    {u"fmBatlerG",
     true,
     Opens::Never,
     Reshown::No,
     false,
     {55, 66, 377, 288},
     {1200, 900, 377, 288},
     nullptr,
     [](Forms &f) -> QWidget * { return f.fmBatlerG; }},
};

QString show(const QRect &r)
{
    return u"(%1,%2 %3x%4)"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// ---- one run of the program, in a process of its own ----

// Where the windows' frames are on the screen: for each X window of the
// program, the rectangle of the top-level window that holds it (its window
// manager's frame, or the window itself when nothing framed it).
QHash<WId, QRect> screenFrames()
{
    static const QRegularExpression line(
        uR"(^(\s*)(0x[0-9a-f]+) .*\s(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)\s*$)"_s);
    QHash<WId, QRect> frames;
    int topIndent = -1;
    QRect top;
    const QString tree = test::runTool(u"xwininfo"_s, {u"-root"_s, u"-tree"_s});
    for (const QString &l : tree.split(u'\n')) {
        const QRegularExpressionMatch m = line.match(l);
        if (!m.hasMatch())
            continue;
        const int indent = int(m.capturedLength(1));
        const QRect r(m.captured(7).toInt(), m.captured(8).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        if (topIndent < 0 || indent <= topIndent) {
            topIndent = indent;
            top = r;
        }
        frames.insert(m.captured(2).toULongLong(nullptr, 16), top);
    }
    return frames;
}

bool failed = false;

void fail(const QString &why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    failed = true;
}

// Waits until the windows are on the screen and their frames have stopped
// moving, and returns the frames.
QHash<const Place *, QRect> settle(Forms &forms, const QList<const Place *> &places)
{
    QHash<const Place *, QRect> last;
    int steady = 0;
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        QTest::qWait(50);
        const QHash<WId, QRect> frames = screenFrames();
        QHash<const Place *, QRect> now;
        for (const Place *p : places) {
            QWidget *w = p->window(forms);
            if (w && w->windowHandle() && w->windowHandle()->isExposed() && frames.contains(w->winId()))
                now.insert(p, frames.value(w->winId()));
        }
        steady = now.size() == places.size() && now == last ? steady + 1 : 0;
        if (steady == 2)
            return now;
        last = now;
    }
    fail(u"the windows did not come to rest on the screen"_s);
    return last;
}

void report(const QHash<const Place *, QRect> &frames, const char *stage)
{
    for (auto it = frames.begin(); it != frames.end(); ++it)
        std::printf("%s %s %d %d %d %d\n", qPrintable(it.key()->section.toString()), stage, it.value().x(),
                    it.value().y(), it.value().width(), it.value().height());
}

// A window of fixed size says so to the window manager (its least and its
// greatest size are its size), which then offers no maximising; a resizable
// one can be maximised.
void checkSizeHints(const Place &p, QWidget *w)
{
    static const QRegularExpression minimum(uR"(minimum size: (\d+) by (\d+))"_s);
    static const QRegularExpression maximum(uR"(maximum size: (\d+) by (\d+))"_s);
    const QString id = u"0x"_s + QString::number(w->winId(), 16);
    const QString hints = test::runTool(u"xprop"_s, {u"-id"_s, id, u"WM_NORMAL_HINTS"_s, u"_NET_WM_ALLOWED_ACTIONS"_s});
    const auto size = [&](const QRegularExpression &re) {
        const QRegularExpressionMatch m = re.match(hints);
        return m.hasMatch() ? QSize(m.captured(1).toInt(), m.captured(2).toInt()) : QSize();
    };
    const bool fixed = size(minimum).isValid() && size(minimum) == size(maximum);
    const bool maximises = hints.contains(u"_NET_WM_ACTION_MAXIMIZE_HORZ"_s);
    if (fixed != !p.resizable || maximises != p.resizable)
        fail(u"%1: %2 and %3, but it is %4:\n%5"_s.arg(p.section, fixed ? u"fixed"_s : u"not fixed"_s,
                                                       maximises ? u"maximises"_s : u"does not maximise"_s,
                                                       p.resizable ? u"resizable"_s : u"of fixed size"_s, hints));
}

// How a window takes part in a run: with everything opened, or in a run that
// only starts the program and quits.
Opens opensIn(const Place &p, bool mainOnly)
{
    return mainOnly && p.section != u"fmMain" ? Opens::Never : p.opens;
}

// What a run does beside opening the windows: only the main window, or one
// window moved by the user at the end.
struct SessionOptions {
    bool mainOnly = false;
    QString moved;
};

int session(int argc, char **argv, const QString &folder, const SessionOptions &options)
{
    const bool mainOnly = options.mainOnly;
    QApplication app(argc, argv);
    installFontSubstitutions();
    msg::setTestMode(true);
    Forms forms({folder, QDir(folder).filePath(u"movrek.INI"_s), QStringLiteral(MOVREK_HELP)});
    forms.createAll();

    QList<const Place *> withProgram, later, reshownAtOnce, reshownLater, closedEarly, shown;
    for (const Place &p : kPlaces) {
        const Opens opens = opensIn(p, mainOnly);
        if (opens == Opens::Never)
            continue;
        shown << &p;
        (opens == Opens::WithProgram ? withProgram : later) << &p;
        if (p.reshown == Reshown::AtOnce)
            reshownAtOnce << &p;
        if (p.reshown == Reshown::AfterAWhile)
            reshownLater << &p;
        if (p.closedEarly)
            closedEarly << &p;
    }
    // The windows that open with the program open before any frame is known.
    for (const Place *p : withProgram)
        p->open(forms);
    report(settle(forms, withProgram), "shown");
    if (!later.isEmpty()) {
        for (const Place *p : later)
            p->open(forms);
        report(settle(forms, later), "shown");
        for (const Place *p : reshownAtOnce) {
            p->window(forms)->hide();
            p->open(forms);
        }
        for (const Place *p : reshownLater)
            p->window(forms)->hide();
        QTest::qWait(150);
        for (const Place *p : reshownLater)
            p->open(forms);
    }
    report(settle(forms, shown), "final");
    for (const Place *p : shown)
        checkSizeHints(*p, p->window(forms));
    for (const Place *p : shown) {
        if (p->section != options.moved)
            continue;
        // Dragged by its title bar to near the screen's top left corner.
        QWidget *w = p->window(forms);
        const QPoint corner = w->screen()->availableGeometry().topLeft();
        w->move(corner + QPoint(40, 50));
        report(settle(forms, {p}), "moved");
    }

    // Some windows are closed a while before the end; the main window closes
    // its own, and the program ends at once, as it does when the user quits.
    for (const Place *p : closedEarly)
        p->window(forms)->close();
    QTest::qWait(150);
    forms.fmMain->close();
    forms.destroyAll();
    std::fflush(stdout);
    return failed ? 1 : 0;
}

// The frames a run reported: as each window came to rest after it was opened,
// once more before the end, and where a window was moved to.
struct Run {
    QHash<QString, QRect> shown;
    QHash<QString, QRect> final;
    QHash<QString, QRect> moved;
};

// The frame a window of the run opened with, which it kept to the end.
void checkSteady(const Run &r, const QString &section, const QString &where, QRect &frame)
{
    QVERIFY2(r.shown.contains(section) && r.final.contains(section), qPrintable(where + u"not reported"_s));
    frame = r.shown.value(section);
    QVERIFY2(r.final.value(section) == frame, qPrintable(where
                                                         + u"the frame opened at %1 and was at %2 before the end"_s.arg(
                                                             show(frame), show(r.final.value(section)))));
}

// How a run is started: on which display, with what scale, doing what.
struct RunOptions {
    bool mainOnly = false;
    QString moved; // the section of the window the user moves
    QString scale; // QT_SCALE_FACTOR, when set
};

// What the settings file holds for every window.
QHash<QString, QRect> storedPlaces(const QString &ini)
{
    QHash<QString, QRect> places;
    const IniFile settings(ini);
    for (const Place &p : kPlaces) {
        const WindowGeometry g = readGeometry(settings, p.section, p.resizable, {-1, -1, 0, 0});
        places.insert(p.section.toString(), QRect(g.left, g.top, g.width, g.height));
    }
    return places;
}

// A copy of the sample database, with the places kept on a larger screen
// when asked.
struct Folder {
    QTemporaryDir dir;
    QString ini = dir.filePath(u"movrek.INI"_s);

    explicit Folder(bool largePlaces)
    {
        test::copySample(dir.path());
        if (!largePlaces)
            return;
        IniFile f(ini);
        for (const Place &p : kPlaces)
            writeGeometry(f, p.section, p.resizable, {p.large.x(), p.large.y(), p.large.width(), p.large.height()});
    }
    QString path() const { return dir.path(); }
};

} // namespace

class TestWindowPlaces : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void placesKeepTheirFrames_data();
    void placesKeepTheirFrames();
    void placesFromALargerScreen();
    void placesGrownWithTheScale();
    void aMovedPlaceIsKept();

private:
    Run runProgram(const QString &folder, bool mainOnly)
    {
        return runProgram(*display_, folder, {.mainOnly = mainOnly, .moved = {}, .scale = {}});
    }
    Run runProgram(const VirtualDisplay &display, const QString &folder, const RunOptions &options);
    // The display of 1024×768, started when a test first needs it.
    const VirtualDisplay *smallDisplay();
    // Every opened window of the run lies on the screen of the small display.
    void checkOnTheSmallScreen(const Run &r);
    std::unique_ptr<VirtualDisplay> display_;
    std::unique_ptr<VirtualDisplay> small_;
    QTemporaryDir runtime_;
};

void TestWindowPlaces::initTestCase()
{
    if (const QString missing = test::virtualDisplayMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing + u": window places under a window manager are not tested"_s));
    for (const QString &tool : {u"xwininfo"_s, u"xprop"_s})
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(), qPrintable(tool + u" (x11-utils) is missing"_s));
    display_ = std::make_unique<VirtualDisplay>();
    const QString why = display_->start(u"1280x1024"_s);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

const VirtualDisplay *TestWindowPlaces::smallDisplay()
{
    if (!small_) {
        small_ = std::make_unique<VirtualDisplay>();
        const QString why = small_->start(u"1024x768"_s);
        if (!why.isEmpty()) {
            small_.reset();
            [&] { QFAIL(qPrintable(why)); }();
        }
    }
    return small_.get();
}

Run TestWindowPlaces::runProgram(const VirtualDisplay &display, const QString &folder, const RunOptions &options)
{
    QProcess p;
    QProcessEnvironment env = display.environment();
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime_.path());
    env.remove(u"QT_SCALE_FACTOR"_s);
    if (!options.scale.isEmpty())
        env.insert(u"QT_SCALE_FACTOR"_s, options.scale);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args{u"--session"_s, folder};
    if (options.mainOnly)
        args << u"--main-only"_s;
    if (!options.moved.isEmpty())
        args << u"--move"_s << options.moved;
    p.start(QCoreApplication::applicationFilePath(), args);
    Run r;
    [&] {
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }();
    for (const QString &l : QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = l.split(u' ');
        if (f.size() != 6)
            continue;
        const QRect rect(f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt());
        (f[1] == u"final"_s ? r.final : f[1] == u"moved"_s ? r.moved : r.shown).insert(f[0], rect);
    }
    return r;
}

void TestWindowPlaces::placesKeepTheirFrames_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("mainOnly");
    QTest::newRow("no settings file: the designed places") << false << false;
    QTest::newRow("places in the settings file") << true << false;
    QTest::newRow("started and quit: only the main window") << true << true;
}

void TestWindowPlaces::placesKeepTheirFrames()
{
    QFETCH(bool, stored);
    QFETCH(bool, mainOnly);
    QTemporaryDir dir;
    test::copySample(dir.path());
    const QString ini = dir.filePath(u"movrek.INI"_s);
    if (stored) {
        IniFile f(ini);
        for (const Place &p : kPlaces)
            writeGeometry(f, p.section, p.resizable, {p.stored.x(), p.stored.y(), p.stored.width(), p.stored.height()});
    }

    // What the settings file held as a run began (the first run without a
    // settings file: the designed places, which the windows' own tests check).
    QHash<QStringView, QRect> before;
    if (stored)
        for (const Place &p : kPlaces)
            before.insert(p.section, p.stored);
    QHash<QStringView, QSize> fixedSizes;
    for (int run = 1; run <= kRuns; ++run) {
        const Run r = runProgram(dir.path(), mainOnly);
        if (QTest::currentTestFailed())
            return;
        const IniFile settings(ini);
        for (const Place &p : kPlaces) {
            const WindowGeometry g = readGeometry(settings, p.section, p.resizable, {-1, -1, 0, 0});
            const QRect kept(g.left, g.top, g.width, g.height);
            const QString section = p.section.toString();
            const QString where = u"%1, run %2: "_s.arg(section).arg(run);
            QVERIFY2(!before.contains(p.section) || kept == before.value(p.section),
                     qPrintable(where
                                + u"the settings file holds %1, the run began with %2"_s.arg(
                                    show(kept), show(before.value(p.section)))));
            before.insert(p.section, kept);
            if (opensIn(p, mainOnly) == Opens::Never)
                continue;
            QRect frame;
            checkSteady(r, section, where, frame);
            if (QTest::currentTestFailed())
                return;
            const QRect expected = p.resizable ? frame : QRect(frame.topLeft(), QSize(0, 0));
            QVERIFY2(
                kept == expected,
                qPrintable(where + u"the frame was at %1, the settings file holds %2"_s.arg(show(frame), show(kept))));
            if (!p.resizable) {
                const QSize size = fixedSizes.value(p.section, frame.size());
                QVERIFY2(frame.size() == size, qPrintable(where + u"a fixed window changed its size"_s));
                fixedSizes.insert(p.section, size);
            }
        }
    }
}

void TestWindowPlaces::checkOnTheSmallScreen(const Run &r)
{
    const QRect screen(0, 0, 1024, 768);
    for (const Place &p : kPlaces) {
        const QString section = p.section.toString();
        if (p.opens == Opens::Never)
            continue;
        QRect frame;
        checkSteady(r, section, section + u": "_s, frame);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(screen.contains(frame),
                 qPrintable(section + u": the frame at %1 is not wholly on the screen"_s.arg(show(frame))));
    }
}

// Kept on a screen of 1600×1200, the places open on one of 1024×768: the
// windows lie wholly on it, and the settings file keeps what it held.
void TestWindowPlaces::placesFromALargerScreen()
{
    const VirtualDisplay *small = smallDisplay();
    if (!small)
        return;
    const Folder folder(true);
    const QHash<QString, QRect> before = storedPlaces(folder.ini);
    for (int run = 1; run <= 2; ++run) {
        checkOnTheSmallScreen(runProgram(*small, folder.path(), {}));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(storedPlaces(folder.ini), before);
    }
}

// The designed places, twice as large with the scale, open wholly on a screen
// of 1024×768 (512×384 at that scale); the settings file gets the designed
// places, as a run at scale 1 writes them.
void TestWindowPlaces::placesGrownWithTheScale()
{
    const VirtualDisplay *small = smallDisplay();
    if (!small)
        return;
    const Folder designed(false);
    runProgram(*display_, designed.path(), {});
    const Folder scaled(false);
    checkOnTheSmallScreen(runProgram(*small, scaled.path(), {.mainOnly = false, .moved = {}, .scale = u"2"_s}));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(storedPlaces(scaled.ini), storedPlaces(designed.ini));
}

// A window brought onto the screen and then moved by the user keeps the place
// the user gave it; the others keep theirs.
void TestWindowPlaces::aMovedPlaceIsKept()
{
    const VirtualDisplay *small = smallDisplay();
    if (!small)
        return;
    for (const Place &p : kPlaces) {
        if (p.section != u"fmTaikaiG" && p.section != u"fmMatchD")
            continue;
        const QString section = p.section.toString();
        const Folder folder(true);
        QHash<QString, QRect> expected = storedPlaces(folder.ini);
        const Run r = runProgram(*small, folder.path(), {.mainOnly = false, .moved = section, .scale = {}});
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(r.moved.contains(section), qPrintable(section + u": not moved"_s));
        const QRect frame = r.moved.value(section);
        QCOMPARE(frame.topLeft(), QPoint(40, 50));
        expected.insert(section, p.resizable ? frame : QRect(frame.topLeft(), QSize(0, 0)));
        QCOMPARE(storedPlaces(folder.ini), expected);
    }
}

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--session") == 0) {
        SessionOptions options;
        for (int i = 3; i < argc; ++i) {
            if (std::strcmp(argv[i], "--main-only") == 0)
                options.mainOnly = true;
            else if (std::strcmp(argv[i], "--move") == 0 && i + 1 < argc)
                options.moved = QString::fromLocal8Bit(argv[++i]);
        }
        return session(argc, argv, QString::fromLocal8Bit(argv[2]), options);
    }
    QCoreApplication app(argc, argv);
    TestWindowPlaces test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowplaces.moc"
