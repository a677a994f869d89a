// Two real copies of the program: the second must not run beside the first;
// and a copy that cannot take the lock says why and runs all the same.

#include "tests/support/asuser.h"
#include "tests/support/testutil.h"
#include "tests/support/virtualdisplay.h"

#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

struct Install {
    QTemporaryDir data;    // the program's folder, with the sample database
    QTemporaryDir runtime; // the user's runtime folder
    // Its initialiser uses data, so it must stay declared after it.
    QString exe = data.filePath(u"movrek"_s);

    Install()
    {
        movrek::test::copySample(data.path());
        QFile::copy(QStringLiteral(MOVREK_APP), exe);
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString base() const { return runtime.filePath(u"hMOVREKapInst-"_s + QString::number(::getuid())); }
    // Offscreen, its boxes written to standard output; or on a display, its
    // boxes shown there unless testMode. runtimeFolder: the user's runtime
    // folder, and the folder of temporary files that serves when that one is
    // not fit.
    void startIn(QProcess &p, const movrek::test::VirtualDisplay *display = nullptr, bool testMode = true,
                 const QString &runtimeFolder = {}) const
    {
        QProcessEnvironment env = display ? display->environment() : QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_RUNTIME_DIR"_s, runtimeFolder.isEmpty() ? runtime.path() : runtimeFolder);
        if (!runtimeFolder.isEmpty()) {
            env.insert(u"TMPDIR"_s, runtimeFolder);
            env.insert(u"MOVREK_REPORT_SHOWN"_s, u"1"_s);
        }
        if (!display)
            env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        if (testMode)
            env.insert(u"MOVREK_TEST_MODE"_s, u"1"_s);
        else
            env.remove(u"MOVREK_TEST_MODE"_s);
        p.setProcessEnvironment(env);
        p.start(exe, {});
        QVERIFY(p.waitForStarted(10000));
    }
};

// The process whose window the window manager has made the active one, 0 for
// none.
qint64 activeProcess(const QString &display)
{
    static const QRegularExpression id(uR"(window id # (0x[0-9a-f]+))"_s);
    static const QRegularExpression pid(uR"(= (\d+))"_s);
    const QString active =
        movrek::test::runTool(u"xprop"_s, {u"-display"_s, display, u"-root"_s, u"_NET_ACTIVE_WINDOW"_s});
    const QRegularExpressionMatch w = id.match(active);
    if (!w.hasMatch())
        return 0;
    const QString owner =
        movrek::test::runTool(u"xprop"_s, {u"-display"_s, display, u"-id"_s, w.captured(1), u"_NET_WM_PID"_s});
    const QRegularExpressionMatch p = pid.match(owner);
    return p.hasMatch() ? p.captured(1).toLongLong() : 0;
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void secondCopyRaisesTheFirstAndEnds();
    void secondCopyWhileTheFirstStartsEndsSilently();
    void lockLeftByACopyThatEndedIsTakenOver();
    void lockThatCannotBeMadeIsToldAndTheProgramRuns_data();
    void lockThatCannotBeMadeIsToldAndTheProgramRuns();
    void secondCopysMessageTakesTheFocus();
};

void TestSingleInstance::secondCopyRaisesTheFirstAndEnds()
{
    Install in;
    QProcess first;
    in.startIn(first);
    // The socket shows that the first copy can be reached. Starting the second one earlier could
    // give the silent ending that the other test covers.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(in.base() + u".socket"_s), 30000);
    QVERIFY(QFileInfo::exists(in.data.filePath(u"MK.Dat"_s)));

    QProcess second;
    in.startIn(second);
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(second.readAllStandardOutput()), u"INFO MOVREKは２重起動できません\n"_s);

    QByteArray said;
    // Output can arrive in pieces, so each retry adds to what was read before instead of searching
    // only the newest part.
    QTRY_VERIFY_WITH_TIMEOUT((said += first.readAllStandardOutput()).contains("RAISED"), 10000);
    QCOMPARE(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}

void TestSingleInstance::secondCopyWhileTheFirstStartsEndsSilently()
{
    Install in;
    // A copy that holds the lock but has no main window yet.
    QLockFile starting(in.base() + u".lock"_s);
    // The test process itself plays the first copy: it holds the lock until the function ends but
    // offers no socket. A timeout of 0 means the lock must be free at once.
    QVERIFY(starting.tryLock(0));
    const QStringList before = QDir(in.data.path()).entryList(QDir::Files);

    QProcess second;
    in.startIn(second);
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(second.readAllStandardOutput(), QByteArray());
    // It touched nothing: no record files, no settings file.
    QCOMPARE(QDir(in.data.path()).entryList(QDir::Files), before);
}

// A copy that was killed left its lock file; nothing holds the lock on it,
// so the next copy runs as the first, without a word.
void TestSingleInstance::lockLeftByACopyThatEndedIsTakenOver()
{
    Install in;
    movrek::test::writeBytes(in.base() + u".lock"_s, "2147483646\nmovrek\nsomewhere\n");
    QProcess first;
    in.startIn(first);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(in.base() + u".socket"_s), 30000);
    QCOMPARE(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
    QVERIFY2(!first.readAllStandardOutput().contains("ERROR"), "an error was shown");
}

void TestSingleInstance::lockThatCannotBeMadeIsToldAndTheProgramRuns_data()
{
    QTest::addColumn<bool>("aFile"); // else a folder that may not be written
    QTest::addColumn<QString>("why");
    QTest::newRow("a file") << true << u"ﾌｫﾙﾀﾞの場所にﾌｧｲﾙがあります"_s;
    QTest::newRow("a read-only folder") << false << u"フォルダに書き込めません"_s;
}

// The runtime folder (and the folder of temporary files, where the runtime
// folder falls back to) is a file, or may not be written: the copy is not
// taken for a second one. It says which folder and why, and starts.
void TestSingleInstance::lockThatCannotBeMadeIsToldAndTheProgramRuns()
{
    if (movrek::test::ranAsUser())
        return;
    QFETCH(bool, aFile);
    QFETCH(QString, why);
    Install in;
    QTemporaryDir spoilt;
    const QString folder = spoilt.filePath(u"runtime"_s);
    if (aFile) {
        movrek::test::writeBytes(folder, "not a folder");
    } else {
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    QProcess p;
    in.startIn(p, nullptr, true, folder);
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += p.readAllStandardOutput()).contains("SHOWN"), 30000);
    QCOMPARE(p.state(), QProcess::Running);
    p.kill();
    p.waitForFinished();
    const QString out = QString::fromUtf8(said);
    const QString told = u"ERROR 実行時フォルダ %1 に、Movrek を二重に起動しないためのロックファイル "
                         u"hMOVREKapInst-%2.lock を作れません（%3）。"
                         u"二重起動を確かめずに起動します。\n"_s.arg(folder)
                             .arg(::getuid())
                             .arg(why);
    QVERIFY2(out.startsWith(told), qPrintable(out));
    QVERIFY(QFileInfo::exists(in.data.filePath(u"MK.Dat"_s)));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Under a window manager, with the first copy's main window active, the
// second copy's message comes to the front with the keyboard focus.
void TestSingleInstance::secondCopysMessageTakesTheFocus()
{
    if (const QString missing = movrek::test::virtualDisplayMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    QVERIFY2(!QStandardPaths::findExecutable(u"xprop"_s).isEmpty(), "xprop (x11-utils) is missing");
    movrek::test::VirtualDisplay display;
    const QString why = display.start(u"1024x768"_s);
    QVERIFY2(why.isEmpty(), qPrintable(why));

    Install in;
    QProcess first;
    in.startIn(first, &display);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(in.base() + u".socket"_s), 30000);
    const qint64 firstId = first.processId();
    QVERIFY(firstId > 0);
    QTRY_COMPARE_WITH_TIMEOUT(activeProcess(display.name), firstId, 10000);

    QProcess second;
    in.startIn(second, &display, false);
    const qint64 secondId = second.processId();
    QVERIFY(secondId > 0);
    QTRY_COMPARE_WITH_TIMEOUT(activeProcess(display.name), secondId, 10000);
    QCOMPARE(second.state(), QProcess::Running); // the message waits for its OK
    for (QProcess *p : {&second, &first}) {
        p->kill();
        p->waitForFinished();
    }
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
