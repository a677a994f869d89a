#pragma once
// An X display of the tests' own with a window manager on it: Xvfb on a free
// display number and openbox managing it, for what only a real window
// manager shows (frames, focus, size hints) and for the pictures taken with
// frames.

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace movrek::test {

// What a program writes to standard output; empty when it fails.
inline QString runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// Why the display cannot be had here (Xvfb or openbox is not installed), or
// nothing.
inline QString virtualDisplayMissing()
{
    for (const QString &tool : {QStringLiteral("Xvfb"), QStringLiteral("openbox")})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return tool + QStringLiteral(" is not installed (scripts/install-deps.sh installs it)");
    return {};
}

struct VirtualDisplay {
    QProcess xvfb;
    QProcess wm;
    QTemporaryDir home;
    QString name; // ":N", for DISPLAY

    VirtualDisplay() = default;
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;
    ~VirtualDisplay()
    {
        for (QProcess *p : {&wm, &xvfb}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
            p->waitForFinished();
        }
    }

    // Xvfb on a free display number, its screen `size` ("1280x1024"), and
    // openbox managing it. Returns why it did not start, or nothing.
    QString start(const QString &size)
    {
        xvfb.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    size + QStringLiteral("x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                    QStringLiteral("-noreset")});
        QByteArray said;
        const QDeadlineTimer deadline(20000);
        while (!said.contains('\n') && xvfb.state() != QProcess::NotRunning && !deadline.hasExpired())
            if (xvfb.waitForReadyRead(200))
                said += xvfb.readAllStandardOutput();
        if (!said.contains('\n'))
            return QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(xvfb.readAllStandardError());
        name = u':' + QString::fromLatin1(said.trimmed());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name);
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        wm.setProcessEnvironment(env);
        wm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        while (!deadline.hasExpired() && wm.state() != QProcess::NotRunning) {
            const QString check =
                runTool(QStringLiteral("xprop"), {QStringLiteral("-display"), name, QStringLiteral("-root"),
                                                  QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            if (check.contains(QStringLiteral("window id")))
                return {};
            QTest::qWait(100);
        }
        return QStringLiteral("openbox did not start on ") + name;
    }

    // The environment of a program run on the display, through X.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
        return env;
    }
};

} // namespace movrek::test
