// The ways the master copy could be cut short or torn, each tried as a user
// meets it with movrek-cli: after each, the four text files are byte for byte
// what they were, and the message names the cause.

#include "core/store/folderlock.h"
#include "core/store/importstamp.h"
#include "tests/support/clirun.h"
#include "tests/support/filelimit.h"
#include "tests/support/testutil.h"

#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace Qt::StringLiterals;
using movrek::test::Run;
using movrek::test::sj;

namespace {

const QStringList kTextFiles = {u"RKT.TXT"_s, u"SKT.TXT"_s, u"TKT.TXT"_s, u"MKT.TXT"_s};

struct Db : movrek::test::CliFolder {
    Db() { movrek::test::copySample(dir.path()); }
    std::string read(const QString &n) const { return movrek::test::readBytes(path(n)); }
    void write(const QString &n, std::string_view b) const { movrek::test::writeBytes(path(n), b); }
    std::map<QString, std::string> texts() const
    {
        std::map<QString, std::string> m;
        for (const QString &n : kTextFiles)
            m[n] = read(n);
        m[u"TARSA.TXT"_s] = read(u"TARSA.TXT"_s);
        return m;
    }
};

// The byte offset where line n (from 1) of a text begins.
std::size_t lineStart(const std::string &text, int n)
{
    std::size_t at = 0;
    for (int i = 1; i < n; ++i)
        at = text.find("\r\n", at) + 2;
    return at;
}

enum Case { Stale, WriteFailed, Killed, EditedStamp, Busy, ControlBytes, EndMark, Dangling };

// What the user did, leaving the folder as the case has it; returns the
// command that must then leave the master copy alone.
QStringList arrange(Case c, Db &db)
{
    switch (c) {
    case Stale: {
        // The import stops at a bad line; the user mends it and exports.
        const std::string good = db.read(u"MKT.TXT"_s);
        std::string bad = good;
        bad[lineStart(bad, 5)] = 'x';
        db.write(u"MKT.TXT"_s, bad);
        [&] { QCOMPARE(db.cli({u"import"_s}).exit, 1); }();
        db.write(u"MKT.TXT"_s, good);
        [&] { QCOMPARE(db.cli({u"check"_s}).exit, 0); }();
        return {u"export"_s};
    }
    case WriteFailed: {
        // The disk fills up while MK.Dat is written.
        const qint64 room = 20000; // room for RK.Dat, SK.Dat and TK.Dat, not for MK.Dat
        const Run r = db.cli({u"import"_s}, [room] { movrek::test::limitFileSizeInChild(room); });
        [&] {
            QCOMPARE(r.exit, 2);
            QVERIFY2(r.errText().contains(u"MK.Dat に書き込めません: ﾃﾞｨｽｸがいっぱいです"_s), qPrintable(r.errText()));
        }();
        return {u"export"_s};
    }
    case Killed: {
        // Killed during the import: the stamp is gone first, MK.Dat half written.
        [&] { QCOMPARE(db.cli({u"import"_s}).exit, 0); }();
        QFile::remove(db.path(movrek::importStampName()));
        QFile mk(db.path(u"MK.Dat"_s));
        [&] { QVERIFY(mk.resize(mk.size() / 3 / 124 * 124)); }();
        return {u"export"_s};
    }
    case EditedStamp: {
        // The import stops at line 5 of MKT.TXT (4 of 400 matches stored);
        // then the stamp is edited to say that it did not stop.
        std::string bad = db.read(u"MKT.TXT"_s);
        bad[lineStart(bad, 5)] = 'q';
        db.write(u"MKT.TXT"_s, bad);
        [&] { QCOMPARE(db.cli({u"import"_s}).exit, 1); }();
        QByteArray stamp = QByteArray::fromStdString(db.read(movrek::importStampName()));
        QList<QByteArray> lines = stamp.split('\n');
        lines.removeIf([](const QByteArray &l) { return l.startsWith("stop MKT.TXT"); });
        for (QByteArray &l : lines)
            if (l.startsWith("text MKT.TXT")) {
                QList<QByteArray> f = l.split(' ');
                [&] { QCOMPARE(f[6], "5"_ba); }();
                f[6] = "0";
                l = f.join(' ');
            }
        db.write(movrek::importStampName(), lines.join('\n').toStdString());
        // The views refuse too, and ask for an import.
        const Run view = db.cli({u"matches"_s});
        [&] {
            QCOMPARE(view.exit, 2);
            QVERIFY2(view.errText().contains(u"取り込みが最後まで終わっていません"_s), qPrintable(view.errText()));
            QVERIFY2(view.errText().contains(u"movrek-cli import"_s), qPrintable(view.errText()));
        }();
        return {u"export"_s};
    }
    case Busy: [&] { QCOMPARE(db.cli({u"import"_s}).exit, 0); }(); return {u"export"_s};
    case ControlBytes: {
        // A record file made by hand: an affiliation's name holds a CR.
        [&] { QCOMPARE(db.cli({u"import"_s}).exit, 0); }();
        QFile rk(db.path(u"RK.Dat"_s));
        [&] {
            QVERIFY(rk.open(QIODevice::ReadWrite));
            QVERIFY(rk.seek(3 * 52 + 3));
            QCOMPARE(rk.write("\r", 1), 1);
        }();
        return {u"export"_s, u"--force"_s};
    }
    case EndMark: {
        std::string mkt = db.read(u"MKT.TXT"_s);
        mkt.insert(lineStart(mkt, 5), 1, '\x1a');
        db.write(u"MKT.TXT"_s, mkt);
        const Run r = db.cli({u"import"_s});
        [&] {
            QCOMPARE(r.exit, 1);
            QVERIFY2(r.errText().startsWith(u"MKT.TXT 5行目: ^Z"_s), qPrintable(r.errText()));
            const Run check = db.cli({u"check"_s});
            QCOMPARE(check.exit, 1);
            QVERIFY2(check.outText().contains(u"MKT.TXT 5行目: ^Z"_s), qPrintable(check.outText()));
        }();
        return {u"export"_s};
    }
    case Dangling: {
        // A match names a fighter past the end of SKT.TXT: the import takes the
        // line, the result list cannot be written.
        std::string mkt = db.read(u"MKT.TXT"_s);
        const std::size_t at = lineStart(mkt, 7);
        const std::size_t fourth = [&] {
            std::size_t p = at;
            for (int i = 0; i < 4; ++i)
                p = mkt.find(',', p) + 1;
            return p;
        }();
        mkt.replace(fourth, mkt.find(',', fourth) - fourth, "60000");
        db.write(u"MKT.TXT"_s, mkt);
        [&] { QCOMPARE(db.cli({u"import"_s}).exit, 0); }();
        return {u"export"_s};
    }
    }
    return {};
}

} // namespace

class TestMasterCopy : public QObject {
    Q_OBJECT
private slots:
    void neverCutShort_data();
    void neverCutShort();
    void lineEndsAsPeopleWriteThem();
    void exportKeepsTheStampCurrent();
    void viewsNeedACompleteImport();
    void anExportThatFailedHalfWayCanBeRepeated();
};

void TestMasterCopy::neverCutShort_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("says");
    QTest::newRow("stale record files") << int(Stale) << 1 << u"MKT.TXT は取り込みの後で変更されています"_s;
    QTest::newRow("an import that could not write") << int(WriteFailed) << 1 << u"取り込みが最後まで終わっていません"_s;
    QTest::newRow("an import that was killed") << int(Killed) << 1 << u"取り込みが最後まで終わっていません"_s;
    QTest::newRow("a stamp edited by hand") << int(EditedStamp) << 1 << u"取り込みが最後まで終わっていません"_s;
    QTest::newRow("an import running") << int(Busy) << 2 << u"データベースは使用中です"_s;
    QTest::newRow("a CR in a record") << int(ControlBytes) << 2
                                      << u"RK.Dat のレコード 3: 所属名（列2）の 2 バイト目に CR（0D）"_s;
    QTest::newRow("a Ctrl-Z at a line's start")
        << int(EndMark) << 1 << u"MKT.TXT 5行目: ^Z（1A、古いファイル終わりの印）があり"_s;
    QTest::newRow("a dangling record number")
        << int(Dangling) << 2 << u"MK.Dat のレコード 6: 選手A番号（列4）の 60000 は SK.Dat にありません"_s;
}

void TestMasterCopy::neverCutShort()
{
    QFETCH(int, which);
    QFETCH(int, exit);
    QFETCH(QString, says);
    Db db;
    const QStringList command = arrange(static_cast<Case>(which), db);
    if (QTest::currentTestFailed())
        return;
    const auto before = db.texts();
    // Another process at work on the folder holds its lock.
    movrek::FolderLock other(db.dir.path());
    if (which == Busy)
        QVERIFY(other.lock(movrek::FolderLock::Exclusive));
    const Run r = db.cli(command);
    QCOMPARE(r.exit, exit);
    QVERIFY2(r.errText().contains(says), qPrintable(r.errText()));
    QCOMPARE(r.out, QByteArray());
    QVERIFY(db.texts() == before);
    QCOMPARE(QDir(db.dir.path()).entryList({u".*.TXT.*"_s}, QDir::Files | QDir::Hidden), QStringList());
}

void TestMasterCopy::lineEndsAsPeopleWriteThem()
{
    // The sample as a Linux editor saves it: LF line ends, no final one, and
    // a DOS end-of-file mark.
    Db db;
    for (const QString &n : kTextFiles) {
        QByteArray b = QByteArray::fromStdString(db.read(n)).replace("\r\n", "\n");
        b.chop(1);
        b += "\x1a";
        db.write(n, b.toStdString());
    }
    const Run imported = db.cli({u"import"_s});
    QCOMPARE(imported.exit, 0);
    QCOMPARE(imported.lines().at(3), u"試合管理ファイル　400件取り込み"_s);
    const Run exported = db.cli({u"export"_s});
    QCOMPARE(exported.exit, 0);
    // Written back with CR LF, as the sample itself is.
    for (const QString &n : kTextFiles)
        QCOMPARE(db.read(n), movrek::test::readBytes(QStringLiteral(MOVREK_SAMPLE_DIR) + u'/' + n));
}

void TestMasterCopy::exportKeepsTheStampCurrent()
{
    // An export leaves the text files exactly what the record files hold: a
    // second export needs no import first, and writes the same bytes.
    Db db;
    QCOMPARE(db.cli({u"import"_s}).exit, 0);
    QCOMPARE(db.cli({u"export"_s}).exit, 0);
    const auto first = db.texts();
    QCOMPARE(db.cli({u"export"_s}).exit, 0);
    QVERIFY(db.texts() == first);
    // A changed file is named, and --force writes all the same.
    db.write(u"RKT.TXT"_s, db.read(u"RKT.TXT"_s) + "10,0,New Gym\r\n");
    const Run refused = db.cli({u"export"_s});
    QCOMPARE(refused.exit, 1);
    QVERIFY2(refused.errText().contains(u"RKT.TXT は取り込みの後で変更されています"_s), qPrintable(refused.errText()));
    QCOMPARE(db.cli({u"export"_s, u"--force"_s}).exit, 0);
    QVERIFY(db.texts() == first);
}

void TestMasterCopy::viewsNeedACompleteImport()
{
    Db db;
    QCOMPARE(db.cli({u"import"_s}).exit, 0);
    QCOMPARE(db.cli({u"events"_s}).exit, 0);
    QFile mk(db.path(u"MK.Dat"_s));
    QVERIFY(mk.resize(124 * 10));
    const Run cut = db.cli({u"matches"_s});
    QCOMPARE(cut.exit, 2);
    QCOMPARE(cut.out, QByteArray());
    QVERIFY2(cut.errText().contains(u"MK.Dat は MKT.TXT の取り込みで書いたものと違います"_s),
             qPrintable(cut.errText()));

    movrek::FolderLock importing(db.dir.path());
    QVERIFY(importing.lock(movrek::FolderLock::Exclusive));
    const Run busy = db.cli({u"events"_s});
    QCOMPARE(busy.exit, 2);
    QVERIFY(busy.errText().startsWith(u"データベースは使用中です"_s));
    importing.unlock();
    QCOMPARE(db.cli({u"import"_s}).exit, 0);
    QCOMPARE(db.cli({u"matches"_s}).lines().size(), 401);
}

void TestMasterCopy::anExportThatFailedHalfWayCanBeRepeated()
{
    // From files an editor saved with LF ends, so the export's bytes differ.
    Db db;
    for (const QString &n : kTextFiles)
        db.write(n, QByteArray::fromStdString(db.read(n)).replace("\r\n", "\n").toStdString());
    QCOMPARE(db.cli({u"import"_s}).exit, 0);
    // Room for RKT.TXT, SKT.TXT and TKT.TXT, not for MKT.TXT.
    const QString sample = QStringLiteral(MOVREK_SAMPLE_DIR) + u'/';
    qint64 room = 0;
    for (const QString &n : {u"RKT.TXT"_s, u"SKT.TXT"_s, u"TKT.TXT"_s})
        room = std::max(room, QFileInfo(sample + n).size() + 64);
    QVERIFY(room < QFileInfo(sample + u"MKT.TXT"_s).size());
    const Run failed = db.cli({u"export"_s}, [room] { movrek::test::limitFileSizeInChild(static_cast<rlim_t>(room)); });
    QCOMPARE(failed.exit, 2);
    QVERIFY(db.read(u"SKT.TXT"_s).find("\r\n") != std::string::npos); // replaced
    QVERIFY(db.read(u"MKT.TXT"_s).find("\r\n") == std::string::npos); // not yet
    // The text files replaced on the way are the records' own: no import needed.
    const Run again = db.cli({u"export"_s});
    QCOMPARE(again.exit, 0);
    for (const QString &n : kTextFiles)
        QCOMPARE(db.read(n), movrek::test::readBytes(QStringLiteral(MOVREK_SAMPLE_DIR) + u'/' + n));
}

QTEST_GUILESS_MAIN(TestMasterCopy)
#include "tst_mastercopy.moc"
