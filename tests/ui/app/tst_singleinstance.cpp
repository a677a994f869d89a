// Two real copies of the program: the second must not run beside the first.

#include "testutil.h"

#include <QLockFile>
#include <QProcess>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Starts real processes of the program and judges them by exit code, standard output and the files
// they leave. Each test makes one Install, and copies started through startIn() share its runtime
// folder, so they meet at the same lock and socket, both named from base(). That folder is
// temporary, which keeps the test apart from a copy the user has running.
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
    void startIn(QProcess &p) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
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

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
