// Every call through which a save can lose data fails in turn: the making of
// each file or temporary file, each write, fsync/fdatasync, close and rename of
// the import, the export, the note save and the settings save (also of a note
// and a settings file that are symbolic links), and the renumbering of the
// notes, with each errno of a small table. The calls are those a fault-free run
// makes, as the fault library (faultshim.cpp) counts them. After each failure
// every file the user had is as it was (for the export: as it was, or as a
// complete export writes it; for the renumbering: every note still there, and
// the next start finishing the work once), and the failure was reported.

#include "settings/inifile.h"
#include "store/ioerror.h"
#include "support/links.h"
#include "testutil.h"
#include "textedits.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <cerrno>
#include <map>

using namespace Qt::StringLiterals;
using movrek::test::sj;

namespace {

enum class Op { Export, Import, Note, Settings, LinkedNote, LinkedSettings, Renumber };
const Op kOps[] = {Op::Export, Op::Import, Op::Note, Op::Settings, Op::LinkedNote, Op::LinkedSettings, Op::Renumber};

QString opName(Op op)
{
    switch (op) {
    case Op::Export: return u"export"_s;
    case Op::Import: return u"import"_s;
    case Op::Note: return u"note"_s;
    case Op::Settings: return u"settings"_s;
    case Op::LinkedNote: return u"linked note"_s;
    case Op::LinkedSettings: return u"linked settings"_s;
    case Op::Renumber: return u"renumber"_s;
    }
    return {};
}

const QStringList kTextFiles{u"RKT.TXT"_s, u"SKT.TXT"_s, u"TKT.TXT"_s, u"MKT.TXT"_s};
const QStringList kExportFiles = kTextFiles + QStringList{u"TARSA.TXT"_s};
const QString kNote = u"Review/0012/M0012_00.TXT"_s;
const QString kNewNoteText = u"書き直した観戦記\n二行目も\n新しい"_s;
const QString kSettings = u"movrek.INI"_s;
// Where the linked note and settings file lead (relative links).
const QString kLinkedNote = u"shared/kept.TXT"_s;
const QString kLinkedSettings = u"synced/movrek.INI"_s;
const QStringList kNotesToRenumber{u"Review/0012/M0012_00.TXT"_s, u"Review/0100/M0100_00.TXT"_s, u"Review/0100/M0100_01.TXT"_s,
                                   u"Review/0101/M0101_00.TXT"_s, u"Review/0300/M0300_02.TXT"_s};
const QStringList kKinds{u"create"_s, u"write"_s, u"sync"_s, u"close"_s, u"rename"_s};

// ENOSPC comes as a disk filling up: a write first comes back short, the next
// one fails.
struct FaultErrno {
    const char *name;
    int value;
    bool shortWrite;
};
const FaultErrno kErrnos[] = {{"ENOSPC", ENOSPC, true}, {"EIO", EIO, false}};

struct Call {
    QString kind;
    int n = 0;
    QString outcome;
    QString path;
    QString to; // rename
};

struct Fault {
    QString kind;
    int at = 0;
    QString errnoName;
    bool shortWrite = false;
};

struct Run {
    int exit = -1;
    QByteArray err;
    QList<Call> calls;
    QString errText() const { return QString::fromUtf8(err); }
};

// Every file under a folder, by its path relative to it; a symbolic link as
// what it says.
using Snapshot = QMap<QString, QByteArray>;

Snapshot snapshot(const QString &dir)
{
    Snapshot s;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QString link = movrek::test::linkText(p);
        QFile f(p);
        s.insert(QDir(dir).relativeFilePath(p), !link.isEmpty()                ? "link to "_ba + QFile::encodeName(link)
                                                  : f.open(QIODevice::ReadOnly) ? f.readAll()
                                                                                : "<unreadable>"_ba);
    }
    return s;
}

// The files that differ: changed, added or gone.
QString differences(const Snapshot &after, const Snapshot &before)
{
    QStringList names;
    for (auto it = after.begin(); it != after.end(); ++it)
        if (!before.contains(it.key()) || before[it.key()] != it.value())
            names << it.key();
    for (const QString &k : before.keys())
        if (!after.contains(k))
            names << k + u" (gone)"_s;
    return names.join(u", ");
}

QStringList added(const Snapshot &after, const Snapshot &before)
{
    QStringList names;
    for (const QString &k : after.keys())
        if (!before.contains(k))
            names << k;
    return names;
}

QList<Call> readLog(const QString &path)
{
    QList<Call> calls;
    QFile f(path);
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

// The file a call works for: a rename's target, a temporary file's own file.
QString fileOf(const Call &c)
{
    static const QRegularExpression temporary(u"^\\.(.+)\\.[A-Za-z0-9]{6}$"_s);
    const QString name = QFileInfo(c.kind == u"rename" ? c.to : c.path).fileName();
    const QRegularExpressionMatch m = temporary.match(name);
    return m.hasMatch() ? m.captured(1) : name;
}

Run execute(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForFinished(60000))
        p.kill();
    p.waitForFinished();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardError(), {}};
}

Run cli(const QString &dir, const QString &command)
{
    return execute(QStringLiteral(MOVREK_CLI), {u"--data"_s, dir, command}, QProcessEnvironment::systemEnvironment());
}

// The operation's program and arguments on a data folder.
std::pair<QString, QStringList> commandOf(Op op, const QString &dir)
{
    switch (op) {
    case Op::Export: return {QStringLiteral(MOVREK_CLI), {u"--data"_s, dir, u"export"_s}};
    case Op::Import: return {QStringLiteral(MOVREK_CLI), {u"--data"_s, dir, u"import"_s}};
    case Op::Note:
    case Op::LinkedNote: return {QStringLiteral(MOVREK_FAULT_SAVE), {u"note"_s, dir + u'/' + kNote, kNewNoteText}};
    case Op::Renumber: return {QStringLiteral(MOVREK_FAULT_SAVE), {u"renumber"_s, dir}};
    case Op::Settings:
    case Op::LinkedSettings: {
        const QString ini = dir + u'/' + kSettings;
        const int top = movrek::IniFile(ini).readInteger(u"fmZenkenG", u"Top", 0) + 1;
        return {QStringLiteral(MOVREK_FAULT_SAVE), {u"ini"_s, ini, u"fmZenkenG"_s, u"Top"_s, QString::number(top)}};
    }
    }
    return {};
}

// Runs the operation under the fault library, counting its calls on the
// folder's files and failing the one the fault names.
Run runUnderShim(Op op, const QString &dir, const Fault *fault)
{
    QTemporaryDir logDir;
    const QString log = logDir.filePath(u"calls.log"_s);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString shim = QStringLiteral(MOVREK_FAULT_SHIM);
    // With AddressSanitizer its runtime is to come first; a preloaded runtime
    // stays first, and the check is off for the case that it is linked.
    const QString preload = env.value(u"LD_PRELOAD"_s);
    env.insert(u"LD_PRELOAD"_s, preload.isEmpty() ? shim : preload + u':' + shim);
    const QString asan = env.value(u"ASAN_OPTIONS"_s);
    env.insert(u"ASAN_OPTIONS"_s, (asan.isEmpty() ? QString() : asan + u':') + u"verify_asan_link_order=0"_s);
    env.insert(u"MOVREK_FAULT_DIR"_s, dir);
    env.insert(u"MOVREK_FAULT_LOG"_s, log);
    if (fault) {
        env.insert(u"MOVREK_FAULT_CALL"_s, fault->kind);
        env.insert(u"MOVREK_FAULT_AT"_s, QString::number(fault->at));
        env.insert(u"MOVREK_FAULT_ERRNO"_s, fault->errnoName);
        env.insert(u"MOVREK_FAULT_SHORT"_s, fault->shortWrite ? u"1"_s : u"0"_s);
    }
    const auto [program, args] = commandOf(op, dir);
    Run r = execute(program, args, env);
    r.calls = readLog(log);
    return r;
}

// Rewrites a text file with an edit of its bytes.
template <class Edit>
void edit(const QString &path, Edit change)
{
    const QByteArray bytes = QByteArray::fromStdString(movrek::test::readBytes(path));
    movrek::test::writeBytes(path, change(bytes).toStdString());
}

// A fresh data folder for the operation, with the files it works on as the
// user has them.
void prepare(Op op, const QString &dir)
{
    switch (op) {
    case Op::Export:
        // Text files with LF line ends, as an editor may leave them, import
        // whole; the export writes them with CR LF, so that the old and the
        // new bytes of every file differ. The result list is an old one.
        movrek::test::copySample(dir);
        for (const QString &name : kTextFiles)
            edit(dir + u'/' + name, movrek::test::lfOnly);
        movrek::test::writeBytes(dir + u"/TARSA.TXT"_s, sj(u"0000,前回の試合結果一覧\r\n"));
        {
            const Run imported = cli(dir, u"import"_s);
            QVERIFY2(imported.exit == 0, imported.err.constData());
        }
        break;
    case Op::Import:
        // Imported once; then the user adds a line to every text file, so the
        // record files are no longer an import of them.
        movrek::test::copySample(dir);
        {
            const Run imported = cli(dir, u"import"_s);
            QVERIFY2(imported.exit == 0, imported.err.constData());
        }
        for (const QString &name : kTextFiles)
            edit(dir + u'/' + name, movrek::test::withAddedLine);
        break;
    case Op::Note:
        QVERIFY(QDir(dir).mkpath(QFileInfo(kNote).path()));
        movrek::test::writeBytes(dir + u'/' + kNote, sj(u"前に書いた観戦記\r\n一行目のまま\r\n"));
        break;
    case Op::Settings:
        QVERIFY(QFile::copy(QStringLiteral(MOVREK_FIXTURE_DIR "/settings-win32.INI"), dir + u'/' + kSettings));
        QVERIFY(QFile::setPermissions(dir + u'/' + kSettings, QFile::ReadOwner | QFile::WriteOwner));
        break;
    case Op::LinkedNote:
        QVERIFY(QDir(dir).mkpath(QFileInfo(kNote).path()));
        QVERIFY(QDir(dir).mkpath(QFileInfo(kLinkedNote).path()));
        movrek::test::writeBytes(dir + u'/' + kLinkedNote, sj(u"前に書いた観戦記\r\n一行目のまま\r\n"));
        QVERIFY(QFile::link(u"../../"_s + kLinkedNote, dir + u'/' + kNote));
        break;
    case Op::LinkedSettings:
        QVERIFY(QDir(dir).mkpath(QFileInfo(kLinkedSettings).path()));
        QVERIFY(QFile::copy(QStringLiteral(MOVREK_FIXTURE_DIR "/settings-win32.INI"), dir + u'/' + kLinkedSettings));
        QVERIFY(QFile::setPermissions(dir + u'/' + kLinkedSettings, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(QFile::link(kLinkedSettings, dir + u'/' + kSettings));
        break;
    case Op::Renumber:
        for (const QString &n : kNotesToRenumber) {
            QVERIFY(QDir(dir).mkpath(QFileInfo(n).path()));
            movrek::test::writeBytes(dir + u'/' + n, sj(u"観戦記 ") + n.toStdString());
        }
        break;
    }
}

// The files the operation replaces, each through a temporary file and a rename.
QStringList replacedFiles(Op op)
{
    switch (op) {
    case Op::Export: return kExportFiles;
    case Op::Import: return {};
    case Op::Note: return {kNote};
    case Op::Settings: return {kSettings};
    case Op::LinkedNote: return {kLinkedNote};
    case Op::LinkedSettings: return {kLinkedSettings};
    case Op::Renumber: return {u"Review/renumbered-55.txt"_s};
    }
    return {};
}

// The file the save is given, as its messages name it.
QString savedPath(Op op)
{
    return op == Op::Note || op == Op::LinkedNote ? kNote : kSettings;
}

// The contents of the notes, wherever they lie.
QList<QByteArray> noteContents(const Snapshot &s)
{
    QList<QByteArray> out;
    for (auto it = s.begin(); it != s.end(); ++it)
        if (QFileInfo(it.key()).fileName().startsWith(u'M'))
            out << it.value();
    std::sort(out.begin(), out.end());
    return out;
}

QString folderOf(const QTemporaryDir &d)
{
    return QDir(d.path()).canonicalPath();
}

} // namespace

Q_DECLARE_METATYPE(Op)

class TestFaultInject : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void counting_data();
    void counting();
    void faults_data();
    void faults();

private:
    // Each operation's fault-free run: its calls, and the files before and after.
    struct Counted {
        Run run;
        Snapshot before;
        Snapshot after;
    };
    std::map<Op, Counted> counted_;

    void checkExport(const Run &r, const QString &file, const QString &dir, const Snapshot &before);
    void checkImport(const Run &r, const QString &dir, const Snapshot &before);
    void checkSave(Op op, const Run &r, const QString &dir, const Snapshot &before);
    void checkRenumber(const Run &r, const QString &dir, const Snapshot &before);
};

void TestFaultInject::initTestCase()
{
    QVERIFY(QFileInfo::exists(QStringLiteral(MOVREK_FAULT_SHIM)));
    for (const Op op : kOps) {
        QTemporaryDir d;
        const QString dir = folderOf(d);
        prepare(op, dir);
        if (QTest::currentTestFailed())
            return;
        Counted &c = counted_[op];
        c.before = snapshot(dir);
        c.run = runUnderShim(op, dir, nullptr);
        c.after = snapshot(dir);
    }
}

void TestFaultInject::counting_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<QStringList>("kinds");
    QTest::newRow("export") << Op::Export << kKinds;
    QTest::newRow("import") << Op::Import << QStringList{u"create"_s, u"write"_s, u"close"_s};
    QTest::newRow("note") << Op::Note << kKinds;
    QTest::newRow("settings") << Op::Settings << kKinds;
    QTest::newRow("linked note") << Op::LinkedNote << kKinds;
    QTest::newRow("linked settings") << Op::LinkedSettings << kKinds;
    QTest::newRow("renumber") << Op::Renumber << kKinds;
}

// The fault-free run under the library: it does its work, and the library sees
// the calls the faults are made in.
void TestFaultInject::counting()
{
    QFETCH(Op, op);
    QFETCH(QStringList, kinds);
    const Counted &c = counted_.at(op);
    QVERIFY2(c.run.exit == 0, c.run.err.constData());
    for (const QString &kind : kinds)
        QVERIFY2(std::any_of(c.run.calls.begin(), c.run.calls.end(), [&](const Call &call) { return call.kind == kind; }),
                 qPrintable(kind));
    for (const QString &file : replacedFiles(op)) {
        QVERIFY2(c.after.value(file) != c.before.value(file), qPrintable(file));
        QVERIFY2(std::any_of(c.run.calls.begin(), c.run.calls.end(),
                             [&](const Call &call) {
                                 return call.kind == u"rename" && call.outcome == u"ok" && fileOf(call) == QFileInfo(file).fileName();
                             }),
                 qPrintable(file + u" is not renamed into place"_s));
    }
}

void TestFaultInject::faults_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("errnoName");
    QTest::addColumn<int>("errnoValue");
    QTest::addColumn<bool>("shortWrite");
    QTest::addColumn<QString>("file");
    for (const Op op : kOps) {
        for (const Call &call : counted_[op].run.calls) {
            for (const FaultErrno &e : kErrnos) {
                const bool shortWrite = e.shortWrite && call.kind == u"write";
                const QString errnoName = QString::fromLatin1(e.name);
                QTest::addRow("%s %s#%d %s %s%s", qPrintable(opName(op)), qPrintable(call.kind), call.n,
                              qPrintable(fileOf(call)), e.name, shortWrite ? " after a short write" : "")
                    << op << call.kind << call.n << errnoName << e.value << shortWrite << fileOf(call);
            }
        }
    }
}

void TestFaultInject::faults()
{
    QFETCH(Op, op);
    QFETCH(QString, kind);
    QFETCH(int, at);
    QFETCH(QString, errnoName);
    QFETCH(int, errnoValue);
    QFETCH(bool, shortWrite);
    QFETCH(QString, file);

    QTemporaryDir d;
    const QString dir = folderOf(d);
    prepare(op, dir);
    if (QTest::currentTestFailed())
        return;
    const Snapshot before = snapshot(dir);
    const Fault fault{kind, at, errnoName, shortWrite};
    const Run r = runUnderShim(op, dir, &fault);

    // The fault was made where it was meant to be.
    QVERIFY2(std::any_of(r.calls.begin(), r.calls.end(),
                         [&](const Call &c) {
                             return c.kind == kind && c.n == at
                                 && (shortWrite ? c.outcome == u"short" : c.outcome.startsWith(u"inject:"));
                         }),
             "the call to fail was not made");
    const QString errorText = movrek::ioErrorText(movrek::ioCodeFromErrno(errnoValue));
    switch (op) {
    case Op::Export:
        QVERIFY2(r.errText().contains(errorText), qPrintable(r.errText()));
        checkExport(r, file, dir, before);
        break;
    case Op::Import:
        QVERIFY2(r.errText().contains(errorText), qPrintable(r.errText()));
        checkImport(r, dir, before);
        break;
    case Op::Note:
    case Op::Settings:
    case Op::LinkedNote:
    case Op::LinkedSettings:
        checkSave(op, r, dir, before);
        break;
    case Op::Renumber:
        QVERIFY2(r.errText().contains(errorText), qPrintable(r.errText()));
        checkRenumber(r, dir, before);
        break;
    }
}

void TestFaultInject::checkExport(const Run &r, const QString &file, const QString &dir, const Snapshot &before)
{
    QCOMPARE(r.exit, 2);
    if (kExportFiles.contains(file))
        QVERIFY2(r.errText().contains(file), qPrintable(r.errText()));
    const Snapshot &complete = counted_.at(Op::Export).after;
    const Snapshot after = snapshot(dir);
    for (const QString &name : kExportFiles) {
        QVERIFY2(after.contains(name), qPrintable(name + u" is gone"_s));
        QVERIFY2(after[name] == before.value(name) || after[name] == complete.value(name),
                 qPrintable(name + u" is neither the old file nor the new one"_s));
    }
    if (!added(after, before).isEmpty()) {
        // The next export removes what the failed one left: the stamp knew
        // what each text file replaced on the way would hold, so the export
        // need not wait for a new import.
        const Run again = cli(dir, u"export"_s);
        QVERIFY2(again.exit == 0, again.err.constData());
        const QStringList still = added(snapshot(dir), before);
        QVERIFY2(still.isEmpty(), qPrintable(u"left behind after the next export: "_s + still.join(u", ")));
    }
}

void TestFaultInject::checkImport(const Run &r, const QString &dir, const Snapshot &before)
{
    QCOMPARE(r.exit, 2);
    const Snapshot after = snapshot(dir);
    for (const QString &name : kTextFiles)
        QVERIFY2(after.value(name) == before.value(name), qPrintable(name));
    for (const QString &name : added(after, before))
        QVERIFY2(!name.startsWith(u'.'), qPrintable(u"temporary file left behind: "_s + name));

    // The record files are not a complete import of the text files: a plain
    // export refuses and writes nothing.
    const Run e = cli(dir, u"export"_s);
    QVERIFY2(e.exit == 1, qPrintable(u"export exits %1: %2"_s.arg(e.exit).arg(e.errText())));
    const Snapshot exported = snapshot(dir);
    QVERIFY2(exported == after, qPrintable(u"the refused export wrote: "_s + differences(exported, after)));
}

void TestFaultInject::checkSave(Op op, const Run &r, const QString &dir, const Snapshot &before)
{
    QVERIFY2(r.exit == 1, qPrintable(u"exit %1: %2"_s.arg(r.exit).arg(r.errText())));
    QVERIFY2(r.errText().startsWith(savedPath(op) == kNote ? u"NoteError: "_s : u"IniWriteError: "_s), qPrintable(r.errText()));
    QVERIFY2(r.errText().contains(dir + u'/' + savedPath(op)), qPrintable(r.errText()));
    const Snapshot after = snapshot(dir);
    QVERIFY2(after == before, qPrintable(differences(after, before)));
}

// The renumbering told the failure; every note is still there; and the next
// start, without faults, leaves what a renumbering without faults leaves:
// each note moved once, the mark of the end, no journal.
void TestFaultInject::checkRenumber(const Run &r, const QString &dir, const Snapshot &before)
{
    QVERIFY2(r.exit == 1, qPrintable(u"exit %1: %2"_s.arg(r.exit).arg(r.errText())));
    QVERIFY2(r.errText().startsWith(u"told: "_s), qPrintable(r.errText()));
    QCOMPARE(noteContents(snapshot(dir)), noteContents(before));
    const auto [program, args] = commandOf(Op::Renumber, dir);
    const Run next = execute(program, args, QProcessEnvironment::systemEnvironment());
    QVERIFY2(next.exit == 0, next.err.constData());
    const Snapshot finished = snapshot(dir);
    const Snapshot &complete = counted_.at(Op::Renumber).after;
    QVERIFY2(finished == complete, qPrintable(differences(finished, complete)));
}

QTEST_GUILESS_MAIN(TestFaultInject)
#include "tst_faultinject.moc"
