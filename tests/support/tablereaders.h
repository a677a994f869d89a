#pragma once
// The exported CSV files and SQLite databases as other programs read them:
// Python's csv module and the sqlite3 command, run as separate processes.

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

namespace movrek::test {

using Rows = QList<QStringList>;

struct Ran {
    int exit = -1;
    QByteArray out;
    QByteArray err;
};

inline Ran runProgram(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000))
        p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// Debian's python3 (scripts/install-deps.sh) before any other on the path: a
// version manager's shim takes longer to start than the reading itself.
inline QString python()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

// The rows of CSV files as Python's csv module reads them, the header row
// first, opened as "utf-8-sig" (which takes a byte-order mark away, as pandas
// does by itself).
inline QList<Rows> pythonCsv(const QStringList &paths)
{
    static const QString script = QStringLiteral("import csv, json, sys\n"
                                                 "out = []\n"
                                                 "for path in sys.argv[1:]:\n"
                                                 "    with open(path, encoding='utf-8-sig', newline='') as f:\n"
                                                 "        out.append(list(csv.reader(f, strict=True)))\n"
                                                 "json.dump(out, sys.stdout)\n");
    const Ran r = runProgram(python(), QStringList{QStringLiteral("-c"), script} + paths);
    if (r.exit != 0)
        qWarning("python3 csv: %s", r.err.constData());
    QList<Rows> files;
    for (const QJsonValue &file : QJsonDocument::fromJson(r.out).array()) {
        Rows rows;
        for (const QJsonValue &row : file.toArray()) {
            QStringList cells;
            for (const QJsonValue &v : row.toArray())
                cells << v.toString();
            rows << cells;
        }
        files << rows;
    }
    return files;
}
inline Rows pythonCsv(const QString &path)
{
    return pythonCsv(QStringList{path}).value(0);
}

// The rows the sqlite3 command gives for the statements, the last one's
// result; with header, the column names first. Values as text, NULL as "<NULL>".
inline Rows sqliteRows(const QString &db, const QStringList &statements, bool header = false)
{
    // Units and rows apart by the ASCII separators, which no value holds.
    QStringList args{QStringLiteral("-batch"), QStringLiteral("-bail"), QStringLiteral("-ascii"),
                     QStringLiteral("-nullvalue"), QStringLiteral("<NULL>")};
    if (header)
        args << QStringLiteral("-header");
    args << db << statements;
    const Ran r = runProgram(QStringLiteral("sqlite3"), args);
    if (r.exit != 0 || !r.err.isEmpty())
        qWarning("sqlite3: %s", r.err.constData());
    Rows rows;
    for (const QString &line : QString::fromUtf8(r.out).split(QChar(0x1E), Qt::SkipEmptyParts))
        rows << line.split(QChar(0x1F));
    return rows;
}

// A CSV file read by the sqlite3 command's .import into a table of an
// in-memory database: its header row names the columns.
inline Rows sqliteImport(const QString &csv)
{
    return sqliteRows(QStringLiteral(":memory:"),
                      {QStringLiteral(".import --csv '%1' t").arg(csv), QStringLiteral("SELECT * FROM t")}, true);
}

} // namespace movrek::test
