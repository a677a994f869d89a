#pragma once
// A program run under the fault library (tests/faultinject/faultshim.cpp,
// whose environment variables this sets): the calls it counted on the files
// of one folder, and the one it was told to fail.

#include <QFile>
#include <QList>
#include <QProcessEnvironment>
#include <QString>

namespace movrek::test {

// A line of the library's log: kind, its number within the kind, the
// outcome ("ok", "short", "inject:ENOSPC", "failed:ENOENT") and the path, or
// both paths of a rename.
struct FaultCall {
    QString kind;
    int n = 0;
    QString outcome;
    QString path;
    QString to;
};

// The call to fail: its kind and number, the errno by name or number, and
// whether a write first comes back short (a disk filling up).
struct Fault {
    QString kind;
    int at = 0;
    QString errnoName;
    bool shortWrite = false;
};

// This process's environment with the library preloaded, counting the calls
// on the files of `folder` into `log` and failing the fault's call, if any.
inline QProcessEnvironment faultEnvironment(const QString &shim, const QString &folder, const QString &log,
                                            const Fault *fault)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With AddressSanitizer its runtime is to come first; a preloaded runtime
    // stays first, and the check is off for the case that it is linked.
    const QString preload = env.value(QStringLiteral("LD_PRELOAD"));
    env.insert(QStringLiteral("LD_PRELOAD"), preload.isEmpty() ? shim : preload + u':' + shim);
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               (asan.isEmpty() ? QString() : asan + u':') + QStringLiteral("verify_asan_link_order=0"));
    env.insert(QStringLiteral("MOVREK_FAULT_DIR"), folder);
    env.insert(QStringLiteral("MOVREK_FAULT_LOG"), log);
    if (fault) {
        env.insert(QStringLiteral("MOVREK_FAULT_CALL"), fault->kind);
        env.insert(QStringLiteral("MOVREK_FAULT_AT"), QString::number(fault->at));
        env.insert(QStringLiteral("MOVREK_FAULT_ERRNO"), fault->errnoName);
        env.insert(QStringLiteral("MOVREK_FAULT_SHORT"), fault->shortWrite ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return env;
}

inline QList<FaultCall> readFaultLog(const QString &log)
{
    QList<FaultCall> calls;
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        return calls;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> c = line.split('\t');
        if (c.size() < 4)
            continue;
        calls.append({QString::fromUtf8(c[0]), c[1].toInt(), QString::fromUtf8(c[2]), QFile::decodeName(c[3]),
                      c.size() > 4 ? QFile::decodeName(c[4]) : QString()});
    }
    return calls;
}

} // namespace movrek::test
