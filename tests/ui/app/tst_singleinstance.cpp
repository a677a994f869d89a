// Two real copies of the program: the second must not run beside the first;
// and a copy that cannot take the lock says why and runs all the same.

#include "support/asuser.h"
#include "testutil.h"

#include <QLockFile>
#include <QProcess>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

struct Install {
    QTemporaryDir data;    // the program's folder, with the sample database
    QTemporaryDir runtime; // the user's runtime folder
    QString exe = data.filePath(u"movrek"_s);

    Install()
    {
        movrek::test::copySample(data.path());
        QFile::copy(QStringLiteral(MOVREK_APP), exe);
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString base() const { return runtime.filePath(u"hMOVREKapInst-"_s + QString::number(::getuid())); }
    // runtimeFolder: the user's runtime folder, and the folder of temporary
    // files that serves when that one is not fit.
    void startIn(QProcess &p, const QString &runtimeFolder = {}) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_RUNTIME_DIR"_s, runtimeFolder.isEmpty() ? runtime.path() : runtimeFolder);
        if (!runtimeFolder.isEmpty()) {
            env.insert(u"TMPDIR"_s, runtimeFolder);
            env.insert(u"MOVREK_REPORT_SHOWN"_s, u"1"_s);
        }
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"MOVREK_TEST_MODE"_s, u"1"_s);
        p.setProcessEnvironment(env);
        p.start(exe, {});
        QVERIFY(p.waitForStarted(10000));
    }
};

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void secondCopyRaisesTheFirstAndEnds();
    void secondCopyWhileTheFirstStartsEndsSilently();
    void lockLeftByACopyThatEndedIsTakenOver();
    void lockThatCannotBeMadeIsToldAndTheProgramRuns_data();
    void lockThatCannotBeMadeIsToldAndTheProgramRuns();
};

void TestSingleInstance::secondCopyRaisesTheFirstAndEnds()
{
    Install in;
    QProcess first;
    in.startIn(first);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(in.base() + u".socket"_s), 30000);
    QVERIFY(QFileInfo::exists(in.data.filePath(u"MK.Dat"_s)));

    QProcess second;
    in.startIn(second);
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(second.readAllStandardOutput()), u"INFO MOVREKは２重起動できません\n"_s);

    QByteArray said;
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
    QTest::addColumn<bool>("aFile");   // else a folder that may not be written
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
    in.startIn(p, folder);
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += p.readAllStandardOutput()).contains("SHOWN"), 30000);
    QCOMPARE(p.state(), QProcess::Running);
    p.kill();
    p.waitForFinished();
    const QString out = QString::fromUtf8(said);
    const QString told = u"ERROR 実行時フォルダ %1 に、Movrek を二重に起動しないためのロックファイル hMOVREKapInst-%2.lock を作れません（%3）。"
                         u"二重起動を確かめずに起動します。\n"_s.arg(folder).arg(::getuid()).arg(why);
    QVERIFY2(out.startsWith(told), qPrintable(out));
    QVERIFY(QFileInfo::exists(in.data.filePath(u"MK.Dat"_s)));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
