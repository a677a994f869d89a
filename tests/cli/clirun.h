#pragma once
// movrek-cli run as scripts run it: a separate process, its exit status and
// the bytes it writes.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace movrek::test {

struct Run {
    int exit = -1;      // -1: the tool did not end by itself (it crashed)
    QByteArray out;
    QByteArray err;
    QString outText() const { return QString::fromUtf8(out); }
    QString errText() const { return QString::fromUtf8(err); }
    QStringList lines() const
    {
        QStringList l = outText().split(u'\n');
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }
};

// inChild runs in the child before the tool starts (limits, signals).
inline Run runCli(const QStringList &args, std::function<void()> inChild = {})
{
    QProcess p;
    if (inChild)
        p.setChildProcessModifier(inChild);
    p.start(QStringLiteral(MOVREK_CLI), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

} // namespace movrek::test
