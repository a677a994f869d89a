// Every call through which a save can lose data fails in turn: the making of
// each file or temporary file, each write, fsync/fdatasync, close and rename of
// the import, the export, the note save and the settings save (also of a note
// and a settings file that are symbolic links), and the renumbering of the
// notes, with each errno of a small table. The calls are those a fault-free run
// makes, as the fault library (faultshim.cpp) counts them. After each failure
// every file the user had is as it was (for the export: as it was, or as a
// complete export writes it; for the renumbering: every note still there, and
// the next start finishing the work once), and the failure was reported.

#include "core/base/filereader.h"
#include "core/base/ioerror.h"
#include "core/settings/inifile.h"
#include "core/store/datastore.h"
#include "core/store/importstamp.h"
#include "tests/faultinject/textedits.h"
#include "tests/support/links.h"
#include "tests/support/testutil.h"
#include "tests/support/vouched.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <cerrno>
#include <map>

using namespace Qt::StringLiterals;
using movrek::test::sj;

namespace {

enum class Op {
    Export,
    Import,
    ImportStopped,
    Note,
    Settings,
    LinkedNote,
    LinkedSettings,
    Renumber,
    Add,
    AddBeforeMark,
    Set,
    Undo
};
const Op kOps[] = {Op::Export,         Op::Import,   Op::ImportStopped, Op::Note,          Op::Settings, Op::LinkedNote,
                   Op::LinkedSettings, Op::Renumber, Op::Add,           Op::AddBeforeMark, Op::Set,      Op::Undo};

QString opName(Op op)
{
    switch (op) {
    case Op::Export: return u"export"_s;
    case Op::Import: return u"import"_s;
    case Op::ImportStopped: return u"import-stopped"_s;
    case Op::Note: return u"note"_s;
    case Op::Settings: return u"settings"_s;
    case Op::LinkedNote: return u"linked note"_s;
    case Op::LinkedSettings: return u"linked settings"_s;
    case Op::Renumber: return u"renumber"_s;
    case Op::Add: return u"add"_s;
    case Op::AddBeforeMark: return u"add before a Ctrl-Z"_s;
    case Op::Set: return u"set"_s;
    case Op::Undo: return u"add and undo"_s;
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
const QStringList kNotesToRenumber{u"Review/0012/M0012_00.TXT"_s, u"Review/0100/M0100_00.TXT"_s,
                                   u"Review/0100/M0100_01.TXT"_s, u"Review/0101/M0101_00.TXT"_s,
                                   u"Review/0300/M0300_02.TXT"_s};
const QStringList kKinds{u"create"_s, u"write"_s, u"sync"_s, u"close"_s, u"rename"_s};
// What add and set read, and what the entry and its undo (movrek-fault-save
// undo) append to the sample's MKT.TXT of 400 matches before the undo.
const QByteArray kAddLines =
    u"0,0,3,11,1,5,0,0,10,0,0,腕ひしぎ逆十字固め,0,5,30,0,0,0,\n0,0,3,12,2,6,1,1,0,3,5,判定,0,0,0,5,3,0,\"再戦, 延長\"\n"_s
        .toUtf8();
const QByteArray kSetLine = u"3,0,山田太郎,ヤマダタロウ,\"Taro Yamada\",2,1980,1,2,0,引退\n"_s.toUtf8();
const QByteArray kUndoneLines = QByteArray::fromStdString(
    sj(u"400,0,3,11,1,5,0,0,10,0,0,,0,5,30,0,0,0,\r\n401,0,3,12,2,6,0,0,10,0,0,,0,5,30,0,0,0,\r\n"));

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

// An editor's save at a chosen call of the run (see faultshim.cpp).
struct Edit {
    QString kind;
    int at = 0;
    bool before = false; // just before the call; else once it returned
    bool append = false; // the line appended in place; else a new file renamed over
    QString file;        // the text file saved
    QString from;        // the bytes saved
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
        s.insert(QDir(dir).relativeFilePath(p), !link.isEmpty()               ? "link to "_ba + QFile::encodeName(link)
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

Run execute(const QString &program, const QStringList &args, const QProcessEnvironment &env,
            const QByteArray &input = {})
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    p.write(input);
    p.closeWriteChannel();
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
    case Op::Import:
    case Op::ImportStopped: return {QStringLiteral(MOVREK_CLI), {u"--data"_s, dir, u"import"_s}};
    case Op::Note:
    case Op::LinkedNote: return {QStringLiteral(MOVREK_FAULT_SAVE), {u"note"_s, dir + u'/' + kNote, kNewNoteText}};
    case Op::Renumber: return {QStringLiteral(MOVREK_FAULT_SAVE), {u"renumber"_s, dir}};
    case Op::Add:
    case Op::AddBeforeMark: return {QStringLiteral(MOVREK_CLI), {u"--data"_s, dir, u"add"_s, u"MKT.TXT"_s}};
    case Op::Set: return {QStringLiteral(MOVREK_CLI), {u"--data"_s, dir, u"set"_s, u"SKT.TXT"_s, u"3"_s}};
    case Op::Undo: return {QStringLiteral(MOVREK_FAULT_SAVE), {u"undo"_s, dir}};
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
Run runUnderShim(Op op, const QString &dir, const Fault *fault, const Edit *edit = nullptr)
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
    if (edit) {
        env.insert(u"MOVREK_EDIT_CALL"_s, edit->kind);
        env.insert(u"MOVREK_EDIT_AT"_s, QString::number(edit->at));
        env.insert(u"MOVREK_EDIT_WHEN"_s, edit->before ? u"before"_s : u"after"_s);
        env.insert(u"MOVREK_EDIT_HOW"_s, edit->append ? u"append"_s : u"rename"_s);
        env.insert(u"MOVREK_EDIT_FILE"_s, dir + u'/' + edit->file);
        env.insert(u"MOVREK_EDIT_FROM"_s, edit->from);
    }
    const auto [program, args] = commandOf(op, dir);
    Run r = execute(program, args, env,
                    op == Op::Set                              ? kSetLine
                    : op == Op::Add || op == Op::AddBeforeMark ? kAddLines
                                                               : QByteArray());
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
    case Op::ImportStopped:
        // The same, and a line of MKT.TXT that stops its import: the record
        // files are written all the same, and the stamp says where it stopped.
        prepare(Op::Import, dir);
        edit(dir + u"/MKT.TXT"_s, [](const QByteArray &b) { return QByteArray(b + "x,0\r\n"); });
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
    case Op::Add:
    case Op::AddBeforeMark:
    case Op::Set:
    case Op::Undo:
        // The sample imported; a Ctrl-Z at the end of MKT.TXT, before which the
        // new lines go, makes the append a rewrite of the file.
        movrek::test::copySample(dir);
        if (op == Op::AddBeforeMark)
            edit(dir + u"/MKT.TXT"_s, [](const QByteArray &b) { return QByteArray(b + "\x1a"); });
        {
            const Run imported = cli(dir, u"import"_s);
            QVERIFY2(imported.exit == 0, imported.err.constData());
        }
        break;
    }
}

// The files the operation replaces, each through a temporary file and a rename.
QStringList replacedFiles(Op op)
{
    switch (op) {
    case Op::Export: return kExportFiles;
    case Op::Import:
    case Op::ImportStopped: return {};
    case Op::Note: return {kNote};
    case Op::Settings: return {kSettings};
    case Op::LinkedNote: return {kLinkedNote};
    case Op::LinkedSettings: return {kLinkedSettings};
    case Op::Renumber: return {u"Review/renumbered-55.txt"_s};
    case Op::AddBeforeMark: return {u"MKT.TXT"_s};
    case Op::Set: return {u"SKT.TXT"_s};
    case Op::Add:
    case Op::Undo: return {}; // appended to and cut back in place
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

// The editor's saves during an export: a new file renamed over the text file
// (most editors), or a line appended in place; or a new file of as many bytes
// as the export writes, which only its inode and times tell from the export's.
enum class EditHow { Rename, Append, SameSize };

// The export's bytes of a text file with one column changed (the first
// line's flag), as many bytes as they are.
QByteArray withFlagChanged(QByteArray crlf)
{
    crlf[2] = crlf[2] == '0' ? '1' : '0';
    return crlf;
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
    void editsDuringExport_data();
    void editsDuringExport();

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
    void checkEntry(Op op, const Run &r, const QString &dir, const Snapshot &before, const QString &errorText);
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
    QTest::newRow("import") << Op::Import << QStringList{u"create"_s, u"write"_s, u"sync"_s, u"close"_s};
    QTest::newRow("import stopped by a line")
        << Op::ImportStopped << QStringList{u"create"_s, u"write"_s, u"sync"_s, u"close"_s};
    QTest::newRow("note") << Op::Note << kKinds;
    QTest::newRow("settings") << Op::Settings << kKinds;
    QTest::newRow("linked note") << Op::LinkedNote << kKinds;
    QTest::newRow("linked settings") << Op::LinkedSettings << kKinds;
    QTest::newRow("renumber") << Op::Renumber << kKinds;
    QTest::newRow("add") << Op::Add << kKinds;
    QTest::newRow("add before a Ctrl-Z") << Op::AddBeforeMark << kKinds;
    QTest::newRow("set") << Op::Set << kKinds;
    QTest::newRow("add and undo") << Op::Undo << kKinds;
}

// The fault-free run under the library: it does its work, and the library sees
// the calls the faults are made in.
void TestFaultInject::counting()
{
    QFETCH(Op, op);
    QFETCH(QStringList, kinds);
    const Counted &c = counted_.at(op);
    QVERIFY2(c.run.exit == (op == Op::ImportStopped ? 1 : 0), c.run.err.constData());
    for (const QString &kind : kinds)
        QVERIFY2(
            std::any_of(c.run.calls.begin(), c.run.calls.end(), [&](const Call &call) { return call.kind == kind; }),
            qPrintable(kind));
    if (op == Op::Import || op == Op::ImportStopped) {
        // Each record file is on disk and closed before the stamp that vouches for it is made.
        const auto stamp = std::find_if(c.run.calls.begin(), c.run.calls.end(),
                                        [](const Call &call) { return fileOf(call) == u"movrek-import.stamp"; });
        QVERIFY(stamp != c.run.calls.end());
        for (const QString &record : {u"RK.Dat"_s, u"SK.Dat"_s, u"TK.Dat"_s, u"MK.Dat"_s})
            for (const QString &kind : {u"sync"_s, u"close"_s})
                QVERIFY2(std::any_of(c.run.calls.begin(), stamp,
                                     [&](const Call &call) { return call.kind == kind && fileOf(call) == record; }),
                         qPrintable(record + u": no "_s + kind + u" before the stamp"_s));
    }
    for (const QString &file : replacedFiles(op)) {
        QVERIFY2(c.after.value(file) != c.before.value(file), qPrintable(file));
        QVERIFY2(std::any_of(c.run.calls.begin(), c.run.calls.end(),
                             [&](const Call &call) {
                                 return call.kind == u"rename" && call.outcome == u"ok"
                                        && fileOf(call) == QFileInfo(file).fileName();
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
    case Op::ImportStopped:
        QVERIFY2(r.errText().contains(errorText), qPrintable(r.errText()));
        // A file that could not be written is no line of a text file to mend.
        if (op == Op::Import)
            QVERIFY2(!r.errText().contains(u"行目"_s), qPrintable(r.errText()));
        checkImport(r, dir, before);
        break;
    case Op::Note:
    case Op::Settings:
    case Op::LinkedNote:
    case Op::LinkedSettings: checkSave(op, r, dir, before); break;
    case Op::Renumber:
        QVERIFY2(r.errText().contains(errorText), qPrintable(r.errText()));
        checkRenumber(r, dir, before);
        break;
    case Op::Add:
    case Op::AddBeforeMark:
    case Op::Set:
    case Op::Undo: checkEntry(op, r, dir, before, errorText); break;
    }
}

void TestFaultInject::editsDuringExport_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("at");
    QTest::addColumn<bool>("before");
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("afterItsReplace");
    const QList<Call> &calls = counted_[Op::Export].run.calls;
    struct Saved {
        EditHow how;
        QString file;
        const char *what;
    };
    // The first text file replaced and the last one.
    const Saved saves[] = {{EditHow::Rename, u"MKT.TXT"_s, "MKT.TXT saved by rename"},
                           {EditHow::Append, u"MKT.TXT"_s, "MKT.TXT appended to"},
                           {EditHow::SameSize, u"MKT.TXT"_s, "MKT.TXT saved as long as the export's"},
                           {EditHow::Rename, u"RKT.TXT"_s, "RKT.TXT saved by rename"}};
    for (const Saved &save : saves) {
        const auto replaced = std::find_if(
            calls.begin(), calls.end(), [&](const Call &c) { return c.kind == u"rename" && fileOf(c) == save.file; });
        QVERIFY(replaced != calls.end());
        // Once the export has read the text files, before it makes anything.
        QTest::addRow("before create#1: %s", save.what)
            << u"create"_s << 1 << true << int(save.how) << save.file << false;
        // Right before the file's own rename, after the export's last look
        // at it by its times: the swap with the old file brings the edit
        // back to be seen.
        QTest::addRow("before its rename %s#%d: %s", qPrintable(replaced->kind), replaced->n, save.what)
            << replaced->kind << replaced->n << true << int(save.how) << save.file << false;
        // Once each call has returned.
        for (auto c = calls.begin(); c != calls.end(); ++c)
            QTest::addRow("after %s#%d %s: %s", qPrintable(c->kind), c->n, qPrintable(fileOf(*c)), save.what)
                << c->kind << c->n << false << int(save.how) << save.file << (c >= replaced);
    }
}

// An editor saves a text file at a chosen moment of the export. The edit is
// never lost: made before the export replaced that file, the export stops
// there (exit 1) and names it, replacing nothing more; made after, it stands
// as the editor left it. Every other file is its old bytes or the new ones,
// and an import and an export then take the edit in.
void TestFaultInject::editsDuringExport()
{
    QFETCH(QString, kind);
    QFETCH(int, at);
    QFETCH(bool, before);
    QFETCH(int, how);
    QFETCH(QString, file);
    QFETCH(bool, afterItsReplace);

    QTemporaryDir d;
    const QString dir = folderOf(d);
    prepare(Op::Export, dir);
    if (QTest::currentTestFailed())
        return;
    const Snapshot old = snapshot(dir);
    const Snapshot &complete = counted_.at(Op::Export).after;
    const QByteArray line = movrek::test::repeatedLastLine(old.value(file));
    QTemporaryDir fromDir;
    const QString from = fromDir.filePath(u"saved"_s);
    const QByteArray saved = how == int(EditHow::Append)     ? line
                             : how == int(EditHow::SameSize) ? withFlagChanged(complete.value(file))
                                                             : old.value(file) + line;
    movrek::test::writeBytes(from, saved.toStdString());
    const Edit edit{kind, at, before, how == int(EditHow::Append), file, from};
    const Run r = runUnderShim(Op::Export, dir, nullptr, &edit);
    QVERIFY2(std::any_of(r.calls.begin(), r.calls.end(),
                         [](const Call &c) { return c.kind == u"edit" && c.outcome == u"ok"; }),
             "the edit was not made");

    const Snapshot after = snapshot(dir);
    // The edit stands.
    if (how == int(EditHow::Append))
        QVERIFY2(after.value(file) == old.value(file) + line || after.value(file) == complete.value(file) + line,
                 qPrintable(file + u" lost the line appended"_s));
    else
        QVERIFY2(after.value(file) == saved, qPrintable(file + u" lost the editor's save"_s));
    for (const QString &name : kExportFiles)
        if (name != file)
            QVERIFY2(after.value(name) == old.value(name) || after.value(name) == complete.value(name),
                     qPrintable(name + u" is neither the old file nor the new one"_s));
    if (afterItsReplace) {
        QVERIFY2(r.exit == 0, qPrintable(r.errText()));
        // Whatever moment the editor's file came in at, the stamp does not
        // take it for the export's by its times: a start-up reads it.
        const auto stamp = movrek::readImportStamp(dir);
        QVERIFY(stamp);
        const auto which = static_cast<movrek::TextFile>(kTextFiles.indexOf(file));
        QVERIFY2(!movrek::untouchedSince(dir + u'/' + file, (*stamp)[which].text),
                 "the stamp vouches for the editor's file");
    } else {
        QVERIFY2(r.exit == 1, qPrintable(u"exit %1: %2"_s.arg(r.exit).arg(r.errText())));
        QVERIFY2(r.errText().contains(file + u" は出力の途中で変更されました"_s), qPrintable(r.errText()));
        QVERIFY2(r.errText().contains(u"もう一度出力してください"_s), qPrintable(r.errText()));
        // Nothing after the file is replaced.
        QCOMPARE(after.value(u"TARSA.TXT"_s), old.value(u"TARSA.TXT"_s));
    }
    // An import takes the edit in, and the export after it writes it out.
    const Run imported = cli(dir, u"import"_s);
    QVERIFY2(imported.exit == 0, imported.err.constData());
    const Run exported = cli(dir, u"export"_s);
    QVERIFY2(exported.exit == 0, exported.err.constData());
    const Snapshot last = snapshot(dir);
    QCOMPARE(last.value(file).count("\r\n"),
             complete.value(file).count("\r\n") + (how == int(EditHow::SameSize) ? 0 : 1));
    QVERIFY2(added(last, old).isEmpty(), qPrintable(u"left behind: "_s + added(last, old).join(u", ")));
}

void TestFaultInject::checkExport(const Run &r, const QString &file, const QString &dir, const Snapshot &before)
{
    QCOMPARE(r.exit, 2);
    if (kExportFiles.contains(file))
        QVERIFY2(r.errText().contains(file), qPrintable(r.errText()));
    const Snapshot &complete = counted_.at(Op::Export).after;
    const Snapshot after = snapshot(dir);
    bool allWritten = true;
    for (const QString &name : kExportFiles) {
        QVERIFY2(after.contains(name), qPrintable(name + u" is gone"_s));
        QVERIFY2(after[name] == before.value(name) || after[name] == complete.value(name),
                 qPrintable(name + u" is neither the old file nor the new one"_s));
        allWritten = allWritten && after[name] == complete.value(name);
    }
    // Only the stamp's last write failed: the message says that the files
    // were written, as well as what failed.
    if (allWritten)
        QVERIFY2(r.errText().contains(u"TARSA.TXT はすべて書き出しましたが"_s), qPrintable(r.errText()));
    if (allWritten || !added(after, before).isEmpty()) {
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
    // Not the exit of a line that stopped the import: a file could not be written.
    QCOMPARE(r.exit, 2);
    const Snapshot after = snapshot(dir);
    QVERIFY2(!after.contains(u"movrek-import.stamp"_s), "a failed import left a stamp");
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
    QVERIFY2(r.errText().startsWith(savedPath(op) == kNote ? u"NoteError: "_s : u"IniWriteError: "_s),
             qPrintable(r.errText()));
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

// After a failed entry the text files are all as they were or all as the
// entry leaves them (a failure once they are in place, of the stamp or the
// change log, is told and the entry stands); the stamp never vouches for
// record files that are not the import of the text files as they are; and
// nothing is left behind.
void TestFaultInject::checkEntry(Op op, const Run &r, const QString &dir, const Snapshot &before,
                                 const QString &errorText)
{
    const Snapshot after = snapshot(dir);
    const Snapshot &complete = counted_.at(op).after;
    auto textsAre = [&](const Snapshot &s) {
        return std::all_of(kTextFiles.begin(), kTextFiles.end(),
                           [&](const QString &n) { return after.value(n) == s.value(n); });
    };
    // The undo's run: the entry alone, when the undo failed.
    Snapshot entered = before;
    entered[u"MKT.TXT"_s] = before.value(u"MKT.TXT"_s) + kUndoneLines;
    const bool asBefore = textsAre(before);
    const bool asComplete = textsAre(complete);
    const bool asEntered = op == Op::Undo && textsAre(entered);
    QVERIFY2(asBefore || asComplete || asEntered,
             qPrintable(u"the text files are neither: "_s + differences(after, before)));
    if (r.exit == 0) {
        QVERIFY2(asComplete, qPrintable(r.errText()));
    } else {
        QVERIFY2(r.exit == 2, qPrintable(u"exit %1: %2"_s.arg(r.exit).arg(r.errText())));
        QVERIFY2(r.errText().contains(errorText), qPrintable(r.errText()));
        QVERIFY2(op == Op::Undo ? asBefore || asEntered : asBefore, qPrintable(differences(after, before)));
    }
    for (const QString &name : added(after, before))
        QVERIFY2(!name.startsWith(u'.'), qPrintable(u"temporary file left behind: "_s + name));
    // What the stamp vouches for is the import of the text files as they are.
    const QString wrong = movrek::test::vouchedForWrongly(dir);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong + u" is vouched for, and is not the import of its text file"_s));
    // The next start imports, if need be: what the text files hold, whole lines only.
    movrek::DataStore store(dir);
    if (!movrek::openIfCurrent(store))
        QVERIFY(!movrek::importAndOpen(store).stoppedEarly());
}

QTEST_GUILESS_MAIN(TestFaultInject)
#include "tst_faultinject.moc"
