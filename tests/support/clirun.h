#pragma once
// movrek-cli run as scripts run it: a separate process, its exit status and
// the bytes it writes; and a data folder of its own to run it on.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <string>
#include <utility>

namespace movrek::test {

struct Run {
    int exit = -1; // -1: the tool did not end by itself (it crashed)
    QByteArray out;
    QByteArray err;
    QString outText() const { return QString::fromUtf8(out); }
    // Standard error without the "movrek-cli: " that begins every line of
    // it; a line without it is kept whole behind "<no prefix>", so that no
    // comparison with the expected message passes.
    QString errText() const
    {
        static const QString prefix = QStringLiteral("movrek-cli: ");
        QStringList lines = QString::fromUtf8(err).split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i + 1 == lines.size() && lines[i].isEmpty())
                break;
            lines[i] =
                lines[i].startsWith(prefix) ? lines[i].mid(prefix.size()) : QStringLiteral("<no prefix>") + lines[i];
        }
        return lines.join(u'\n');
    }
    QStringList lines() const
    {
        QStringList l = outText().split(u'\n');
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }
};

// inChild runs in the child before the tool starts (limits, signals); input
// is what it reads on standard input.
inline Run runCli(const QStringList &args, std::function<void()> inChild = {}, const QByteArray &input = {})
{
    QProcess p;
    if (inChild)
        p.setChildProcessModifier(inChild);
    p.start(QStringLiteral(MOVREK_CLI), args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// The tool refused: exit status 2, nothing written, standard error beginning with `error`.
inline void verifyRefused(const Run &r, const QString &error)
{
    QCOMPARE(r.exit, 2);
    QCOMPARE(r.out, QByteArray());
    QVERIFY2(r.errText().startsWith(error), r.err.constData());
}

// A data folder in a temporary folder; cli() runs the tool on it (--data).
class CliFolder {
public:
    // A line added to a text file (Shift-JIS bytes, CR LF), then imported.
    void appendAndImport(const QString &file, const std::string &line) const
    {
        QFile f(path(file));
        QVERIFY(f.open(QIODevice::Append));
        f.write(line.data(), static_cast<qint64>(line.size()));
        f.write("\r\n");
        f.close();
        QCOMPARE(cli({QStringLiteral("import")}).exit, 0);
    }
    Run cli(QStringList args, std::function<void()> inChild = {}) const
    {
        args.prepend(dir.path());
        args.prepend(QStringLiteral("--data"));
        return runCli(args, std::move(inChild));
    }
    // The same with lines on standard input.
    Run cli(QStringList args, const QByteArray &input) const
    {
        args.prepend(dir.path());
        args.prepend(QStringLiteral("--data"));
        return runCli(args, {}, input);
    }
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

} // namespace movrek::test
