// Pictures of the windows, frames included, as they open at their designed
// places under a window manager on three screens: 1024×768, 1920×1080, and
// 1920×1080 at QT_SCALE_FACTOR=2. Each screen is a display of its own (Xvfb
// with openbox), on which this program runs itself once:
//   screens_screenshot docs/screenshots/screens
// writes <screen>-<window>.png there (screens 1024x768, 1920x1080,
// 1920x1080-scale2).

#include "core/review/notes.h"
#include "core/views/analysis.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtualdisplay.h"
#include "ui/analysis/analysis.h"
#include "ui/analysis/headtohead.h"
#include "ui/analysis/records.h"
#include "ui/app/forms.h"
#include "ui/app/mainwindow.h"
#include "ui/detail/batlerd.h"
#include "ui/detail/matchd.h"
#include "ui/kit/messages.h"
#include "ui/review/logv.h"
#include "ui/search/batler.h"
#include "ui/search/batlerg.h"
#include "ui/search/taikaig.h"
#include "ui/search/zenkeng.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <cstdio>
#include <cstring>

using namespace movrek;
using namespace movrek::ui;
using namespace Qt::StringLiterals;

namespace {

// The final of the tournament of 2021/06/19, with a note.
constexpr int kMatch = 38;

// One run's display. The name is handed to the child process and starts its picture files' names;
// a null scale leaves QT_SCALE_FACTOR unset.
struct Screen {
    const char *name;
    const char *size;
    const char *scale;
};
const Screen kScreens[] = {
    {"1024x768", "1024x768", nullptr},
    {"1920x1080", "1920x1080", nullptr},
    {"1920x1080-scale2", "1920x1080", "2"},
};

// Waits until the windows are on the screen, framed, and their frames have
// stopped moving.
bool settle(const QList<QWidget *> &windows)
{
    QList<QRect> last;
    int steady = 0;
    // At most 100 rounds of 50 ms, so a window that never appears costs about five seconds and
    // then fails, instead of hanging the run.
    for (int i = 0; i < 100 && steady < 3; ++i) {
        QTest::qWait(50);
        QList<QRect> now;
        bool shown = true;
        for (QWidget *w : windows) {
            // A widget has no windowHandle until its native window exists, hence the null test
            // first.
            shown = shown && w->windowHandle() && w->windowHandle()->isExposed();
            now << w->frameGeometry();
        }
        // Counts equal rounds in a row; one move or one hidden window starts it again at 0. The
        // first round has no earlier frames to match, so with windows to watch success takes at
        // least four rounds, about 200 ms.
        steady = shown && now == last ? steady + 1 : 0;
        last = now;
    }
    return steady >= 3;
}

// The screen where the windows' frames are, as one picture; says on standard
// output whether it was saved.
bool saveFramed(const QList<QWidget *> &windows, const QString &path)
{
    if (!settle(windows)) {
        std::printf("%s NOT saved: the windows did not come to rest\n", qPrintable(path));
        return false;
    }
    QTest::qWait(200); // painted
    // A null rectangle united with a frame gives that frame, so the union starts cleanly. The list
    // must not be empty, as first() below needs an element.
    QRect all;
    for (QWidget *w : windows)
        all |= w->frameGeometry();
    QScreen *screen = windows.first()->screen();
    // Parts of frames beyond the screen's edge are cut off, since there is nothing there to grab.
    all &= screen->geometry();
    // Window 0 means the whole screen, so whatever lies between or behind the frames is in the
    // picture too.
    const bool ok = screen->grabWindow(0, all.x(), all.y(), all.width(), all.height()).save(path);
    std::printf("%s %dx%d at %d,%d %s\n", qPrintable(path), all.width(), all.height(), all.x(), all.y(),
                ok ? "saved" : "NOT saved");
    return ok;
}

// One screen: the program on a copy of the sample database, its windows
// opened one after another.
int shoot(int argc, char **argv)
{
    // Expects argv[2] to be the output folder and argv[3] the screen's name, which main checks by
    // argc.
    QApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[2]);
    const QString prefix = out + u'/' + QString::fromLocal8Bit(argv[3]) + u'-';
    test::setUpPictures(0, nullptr);
    msg::setTestMode(true);

    // Declared before the forms, so the folder outlives them.
    QTemporaryDir dir;
    test::copySample(dir.path());
    const QString folder = noteFolder(dir.path(), kMatch);
    ensureNoteFolder(folder);
    saveNote(QDir(folder).filePath(noteFileName(NoteKind::Match, kMatch, 0)),
             u"挑戦者決定シリーズ第1戦　トーナメント決勝\n3R 1分44秒、レフェリーストップ。"_s);
    Forms forms({dir.path(), dir.filePath(u"movrek.INI"_s), QStringLiteral(MOVREK_HELP)});
    forms.createAll();
    // The fighter and the event are looked up in the imported sample, not fixed here; the event is
    // the one kMatch belongs to.
    const Records records = Records::compute(GridSource::of(forms.store()));
    const int fighter = static_cast<int>(records.table(RecordTable::Matches, 1, 1).front().fighter);
    const int event = forms.store().MK().snapshot().at<TMatchRec>(kMatch).TaikaiNo;

    bool ok = true;
    const auto picture = [&](const char *name, const std::function<void()> &open, const QList<QWidget *> &windows) {
        open();
        // saveFramed stands before ok, so one failed picture does not skip the later ones: it only
        // turns the exit code to 1.
        ok = saveFramed(windows, prefix + QLatin1StringView(name) + u".png"_s) && ok;
        // Hidden so that they don't cover the next picture's windows; the main window stays open
        // throughout.
        for (QWidget *w : windows)
            if (w != forms.fmMain)
                w->hide();
    };
    picture("main", [&] { forms.fmMain->show(); }, {forms.fmMain});
    picture("zenkeng", [&] { forms.fmZenkenG->DataSet(); }, {forms.fmZenkenG});
    picture("batler",
            [&] {
                showInFront(forms.fmBatler);
                forms.openFighter(fighter);
            },
            {forms.fmBatler, forms.fmBatlerG, forms.fmBatlerD});
    picture("taikaig", [&] { forms.openEventResults(event); }, {forms.fmTaikaiG});
    picture("matchd", [&] { forms.openMatch(kMatch); }, {forms.fmMatchD});
    picture("logv", [&] { forms.openNotes(kMatch, NoteKind::Match); }, {forms.fmLogV});
    picture("records", [&] { forms.openRecords(); }, {forms.fmRecords});
    picture("analysis", [&] { forms.openAnalysis(fighter); }, {forms.fmAnalysis});
    forms.fmMain->close();
    forms.destroyAll();
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Decided before any application object is made: shoot creates its own QApplication, and a
    // process may have only one at a time.
    if (argc >= 4 && std::strcmp(argv[1], "--shoot") == 0)
        return shoot(argc, argv);

    // The parent shows no windows, so it needs no display itself.
    QCoreApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    if (const QString missing = test::virtualDisplayMissing(); !missing.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(missing));
        return 2;
    }
    QDir().mkpath(out);
    QTemporaryDir runtime;
    // Owner-only access, as the XDG rules demand of a runtime folder; the children use it one
    // after another.
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    bool ok = true;
    for (const Screen &s : kScreens) {
        // A new display each round. The process declared after it is destroyed first, so a child
        // that overran its time is killed before its display goes.
        test::VirtualDisplay display;
        const QString why = display.start(QString::fromLatin1(s.size));
        // Without a display the whole run ends with 2, while a child's failure lets the other
        // screens go on and ends with 1.
        if (!why.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(why));
            return 2;
        }
        QProcessEnvironment env = display.environment();
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
        // A scale inherited from the caller's environment would otherwise change the two unscaled
        // runs.
        env.remove(u"QT_SCALE_FACTOR"_s);
        if (s.scale)
            env.insert(u"QT_SCALE_FACTOR"_s, QString::fromLatin1(s.scale));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QCoreApplication::applicationFilePath(), {u"--shoot"_s, out, QString::fromLatin1(s.name)});
        // The wait comes first, so it happens even after an earlier failure. It is false after 120
        // seconds or if the child never started; a crash is caught by the exit status, as the exit
        // code means nothing then.
        ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && ok;
    }
    return ok ? 0 : 1;
}
