#pragma once
// File modes mean nothing to root, who may write a read-only file. A test that
// is about them runs its own function again in a child process as the user
// nobody when the tests run as root (as CI does).
//
//     void TestX::readOnlyFile()
//     {
//         if (test::ranAsUser())
//             return;       // the child did the work and the parent checked it
//         ...               // the test itself, as an ordinary user
//     }

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <unistd.h>

namespace movrek::test {

inline constexpr uid_t kNobody = 65534;

// True when the current test function (and data row) was run in a child as
// nobody; the child's failure fails the test. False when the test is to run
// here: not root, or already the child.
inline bool ranAsUser()
{
    if (::geteuid() != 0)
        return false;
    QString which = QString::fromLatin1(QTest::currentTestFunction());
    if (const char *tag = QTest::currentDataTag())
        which += u':' + QString::fromLocal8Bit(tag);
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setChildProcessModifier([] {
        // Only async-signal-safe calls between fork and exec.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(97);
    });
    // The child's temporary folders must be its own.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
    env.insert(QStringLiteral("HOME"), QStringLiteral("/tmp"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {which});
    if (!child.waitForStarted(10000)) {
        QTest::qSkip(qPrintable(QStringLiteral("cannot run %1 as the user nobody: %2").arg(which, child.errorString())),
                     __FILE__, __LINE__);
        return true;
    }
    child.waitForFinished(120000);
    const QByteArray out = child.readAll();
    if (child.exitCode() == 97) {
        QTest::qSkip("cannot become the user nobody here", __FILE__, __LINE__);
        return true;
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        QTest::qFail(qPrintable(QStringLiteral("as nobody:\n") + QString::fromLocal8Bit(out)), __FILE__, __LINE__);
    return true;
}

} // namespace movrek::test
