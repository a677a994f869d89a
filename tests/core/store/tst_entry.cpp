// Entries into the master copy: the field checks, the lines written and the
// bytes left alone, undo and redo, the refusals, the change log, and what a
// kill between the steps leaves.

#include "core/base/codec.h"
#include "core/review/notes.h"
#include "core/store/entry.h"
#include "core/store/export.h"
#include "tests/support/testutil.h"

#include <QTest>

using namespace movrek;
using namespace Qt::StringLiterals;

namespace {

QByteArray sjis(QStringView t)
{
    return QByteArray::fromStdString(test::sj(t));
}

std::string_view view(const QByteArray &b)
{
    return {b.constData(), static_cast<std::size_t>(b.size())};
}

// A small database, each file in the form a case gives: Shift-JIS or UTF-8
// (with or without its mark), the line end, a last line without one, a
// Ctrl-Z at the end, and lines not in the export's form (quotes, other row
// numbers, spaces), whose bytes must stay as they are.
struct Db {
    QTemporaryDir dir;
    std::unique_ptr<DataStore> store;
    QByteArray form(const QString &text, TextEncoding e) const
    {
        if (e == TextEncoding::ShiftJis)
            return sjis(text);
        return (e == TextEncoding::Utf8Bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
    }
    void write(TextFile f, const QByteArray &bytes) { test::writeBytes(path(f), view(bytes)); }
    QString path(TextFile f) const { return dir.filePath(textFileName(f)); }
    QByteArray bytes(TextFile f) const { return QByteArray::fromStdString(test::readBytes(path(f))); }

    Db(TextEncoding e = TextEncoding::ShiftJis, const QString &end = u"\r\n"_s, const QString &last = u"\r\n"_s)
    {
        auto lines = [&](const QStringList &l) -> QString { return l.join(end) + last; };
        write(TextFile::RKT, form(lines({u"0,0,山田道場"_s, u"1,0,\"鈴木 ジム\""_s}), e));
        write(TextFile::SKT, form(lines({u"0,0,山田太郎,ヤマダタロウ,\"Taro Yamada\",0,1980,1,2,0,"_s,
                                         u"1,0,鈴木一郎,スズキイチロウ,,1,1985,0,0,0,元大相撲力士"_s,
                                         u"  7 , 0 ,佐藤次郎,サトウジロウ,,0,0,0,0,0,"_s}),
                                  e));
        write(TextFile::TKT, form(lines({u"0,0,2021,3,5,後楽園ホール,第1回大会,第1回"_s}), e));
        write(TextFile::MKT, form(lines({u"0,0,0,1,0,1,0,0,10,0,0,腕ひしぎ逆十字固め,0,5,30,0,0,0,"_s,
                                         u"1,0,0,2,1,2,1,1,0,3,5,判定,0,0,0,5,3,0,"_s,
                                         u"2,0,0,3,2,0,0,2,20,0,0,\"エビ 固め\",0,12,0,0,0,0,決勝"_s}),
                                  e));
        QVERIFY(!open().stoppedEarly());
    }
    ImportAllResult open()
    {
        store = std::make_unique<DataStore>(dir.path());
        const ImportAllResult all = importAll(*store, ImportMode::Startup);
        store->openAll();
        return all;
    }
    // The records a fresh import of the text files gives, file by file.
    std::array<std::string, 4> imported() const
    {
        QTemporaryDir copy;
        for (const TextFile f : AllTextFiles)
            QFile::copy(path(f), copy.filePath(textFileName(f)));
        DataStore s(copy.path());
        importAll(s, ImportMode::Startup);
        s.openAll();
        std::array<std::string, 4> out;
        for (const TextFile f : AllTextFiles)
            out[static_cast<std::size_t>(f)] = std::string(s.recordFile(f).snapshot().bytes());
        return out;
    }
    std::array<std::string, 4> held() const
    {
        std::array<std::string, 4> out;
        for (const TextFile f : AllTextFiles)
            out[static_cast<std::size_t>(f)] = std::string(store->recordFile(f).snapshot().bytes());
        return out;
    }
    // The record files are the import of the text files, and the stamp says so.
    void consistent() const
    {
        QCOMPARE(held(), imported());
        DataStore again(dir.path());
        QVERIFY(openIfCurrent(again).has_value());
        QCOMPARE(again.MK().recordCount(), store->MK().recordCount());
    }
};

TMatchRec match(unsigned event, unsigned a, unsigned b, const QString &technique)
{
    TMatchRec m;
    m.TaikaiNo = static_cast<std::uint16_t>(event);
    m.MatchNo = 1;
    m.BatlerA = static_cast<std::uint16_t>(a);
    m.BatlerB = static_cast<std::uint16_t>(b);
    m.MatchMin = 15;
    m.FinMin = 4;
    m.FinSec = 30;
    m.WinCD.assign(test::sj(technique));
    return m;
}

TBatlerRec fighter(const QString &name, unsigned tarsa)
{
    TBatlerRec b;
    b.NipName.assign(test::sj(name));
    b.TarsaNo = static_cast<std::uint16_t>(tarsa);
    return b;
}

} // namespace

class TestEntry : public QObject {
    Q_OBJECT
private slots:
    void fieldChecks_data();
    void fieldChecks();
    void setFieldKeepsTheRest();
    void appendKeepsEveryOtherByte_data();
    void appendKeepsEveryOtherByte();
    void correctionReplacesItsLineOnly_data();
    void correctionReplacesItsLineOnly();
    void cardWithAFighterAddedOnTheSpot();
    void undoAndRedo();
    void undoRefusedWhenTheFileMovedOn();
    void refusals();
    void batchProblems();
    void changeLog();
    void killedBetweenTheSteps();
    void tornAppendTakenBack();
};

void TestEntry::fieldChecks_data()
{
    QTest::addColumn<int>("file");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("problem"); // empty: none
    const int s = int(TextFile::SKT), t = int(TextFile::TKT), m = int(TextFile::MKT), r = int(TextFile::RKT);
    QTest::newRow("a name that fits") << s << column(SktColumn::NipName) << u"山田太郎"_s << QString();
    QTest::newRow("a name too long") << s << column(SktColumn::NipName) << QString(21, u'山')
                                     << u"氏名は 40 バイトまでです（Shift-JIS で 42 バイト、2 バイト多すぎます）"_s;
    QTest::newRow("half-width kana count one byte")
        << s << column(SktColumn::IndexName) << QString(20, u'ｱ') << QString();
    QTest::newRow("a character cp932 lacks")
        << r << column(RktColumn::Name) << u"道場😀"_s
        << u"所属名の「😀」（U+1F600）は Shift-JIS（コードページ 932）にない文字です。"
           u"別の文字にしてください"_s;
    QTest::newRow("a line break") << t << column(TktColumn::Kaijo) << u"後楽園\nホール"_s
                                  << u"会場は改行（CR・LF）・^Z・NUL を持てません（7 バイト目）"_s;
    QTest::newRow("a comma and quotes are text")
        << t << column(TktColumn::TaikaiName) << u"第1回 \"春\", 東京"_s << QString();
    QTest::newRow("month 12") << t << column(TktColumn::Month) << u"12"_s << QString();
    QTest::newRow("month 13") << t << column(TktColumn::Month) << u"13"_s << u"月は 0～12 です（13）"_s;
    QTest::newRow("full-width digits") << s << column(SktColumn::BirthYear) << u"１９８５"_s << QString();
    QTest::newRow("not a number") << m << column(MktColumn::MatchMin) << u"十"_s
                                  << u"試合分数は整数で書いてください（「十」）"_s;
    QTest::newRow("empty number") << m << column(MktColumn::FinSec) << QString()
                                  << u"決着秒は空です。整数で書いてください"_s;
    QTest::newRow("60 seconds") << m << column(MktColumn::FinRoundSec) << u"60"_s
                                << u"決着ラウンド秒は 0～59 です（60）"_s;
    QTest::newRow("a reference past 16 bits")
        << m << column(MktColumn::BatlerA) << u"65536"_s << u"選手A番号は 0～65535 です（65536）"_s;
    QTest::newRow("a kind there is no text for")
        << m << column(MktColumn::MatchKind) << u"3"_s << u"試合種別は 0～2 です（3）"_s;
    QTest::newRow("a mark") << m << column(MktColumn::Draw) << u"2"_s << u"引き分けは 0 か 1 です（「2」）"_s;
}

void TestEntry::fieldChecks()
{
    QFETCH(int, file);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, problem);
    std::optional<QString> got;
    switch (TextFile(file)) {
    case TextFile::RKT: got = checkField(RktColumn(column), typed); break;
    case TextFile::SKT: got = checkField(SktColumn(column), typed); break;
    case TextFile::TKT: got = checkField(TktColumn(column), typed); break;
    case TextFile::MKT: got = checkField(MktColumn(column), typed); break;
    }
    QCOMPARE(got.value_or(QString()), problem);
}

void TestEntry::setFieldKeepsTheRest()
{
    TMatchRec m = match(0, 1, 2, u"腕固め"_s);
    QVERIFY(!setField(m, MktColumn::Biko, u"再試合, 延長"_s));
    QCOMPARE(m.Biko.view(), test::sj(u"再試合, 延長"));
    QCOMPARE(m.WinCD.view(), test::sj(u"腕固め"));
    QCOMPARE(m.BatlerB, 2);
    // A wrong value leaves the record as it was.
    QCOMPARE(setField(m, MktColumn::FinSec, u"75"_s).value_or(QString()), u"決着秒は 0～59 です（75）"_s);
    QCOMPARE(m.FinSec, 30);
    // Rounds: the one fall's fields are stored as zeros, as the import stores them.
    QVERIFY(!setField(m, MktColumn::RoundSys, u"1"_s));
    QCOMPARE(m.RoundSys, 1);
    QCOMPARE(m.MatchMin, 0);
    QCOMPARE(m.FinSec, 0);
    TBatlerRec b;
    QVERIFY(!setField(b, SktColumn::AlpName, u"Taro Yamada"_s));
    QCOMPARE(b.AlpName.view(), std::string_view("Taro Yamada"));
}

void TestEntry::appendKeepsEveryOtherByte_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("last");  // what ends the last line
    QTest::addColumn<QString>("tail");  // what the new lines are followed by
    QTest::addColumn<QString>("added"); // the line end put after the last line, if any
    const int sj = int(TextEncoding::ShiftJis), u8 = int(TextEncoding::Utf8), bom = int(TextEncoding::Utf8Bom);
    QTest::newRow("CR LF") << sj << u"\r\n"_s << u"\r\n"_s << QString() << QString();
    QTest::newRow("LF") << sj << u"\n"_s << u"\n"_s << QString() << QString();
    QTest::newRow("CR") << sj << u"\r"_s << u"\r"_s << QString() << QString();
    QTest::newRow("no end on the last line") << sj << u"\n"_s << QString() << QString() << u"\n"_s;
    QTest::newRow("a Ctrl-Z at the end") << sj << u"\r\n"_s << u"\r\n\x1a"_s << u"\x1a"_s << QString();
    QTest::newRow("a Ctrl-Z after the last line") << sj << u"\r\n"_s << u"\x1a\r\n"_s << u"\x1a\r\n"_s << u"\r\n"_s;
    QTest::newRow("UTF-8") << u8 << u"\n"_s << u"\n"_s << QString() << QString();
    QTest::newRow("UTF-8 with its mark, CR LF") << bom << u"\r\n"_s << u"\r\n"_s << QString() << QString();
}

void TestEntry::appendKeepsEveryOtherByte()
{
    QFETCH(int, encoding);
    QFETCH(QString, end);
    QFETCH(QString, last);
    QFETCH(QString, tail);
    QFETCH(QString, added);
    const auto e = TextEncoding(encoding);
    Db db(e, end, last);
    const std::array<QByteArray, 4> before{db.bytes(TextFile::RKT), db.bytes(TextFile::SKT), db.bytes(TextFile::TKT),
                                           db.bytes(TextFile::MKT)};
    const QByteArray mkt = before[3];
    EntryBatch batch(*db.store);
    QCOMPARE(batch.add(match(0, 2, 1, u"卍固め"_s)), 3);
    TMatchRec two = match(0, 0, 2, u"回転エビ固め"_s);
    two.Biko.assign(test::sj(u"再戦, 延長"));
    QCOMPARE(batch.add(two), 4);
    EntryHistory history(*db.store);
    const EntryResult r = history.save(batch);
    QCOMPARE(r.records.size(), std::size_t{2});
    QCOMPARE(r.records[1].number, 4);
    QVERIFY(r.warnings.isEmpty());
    // The old bytes, the new lines in the export's form and the file's own
    // line end and form, and what followed the last line.
    const QByteArray oldPart = mkt.left(mkt.size() - db.form(tail, TextEncoding::ShiftJis).size());
    const QString lines = added + u"3,0,0,1,2,1,0,0,15,0,0,卍固め,0,4,30,0,0,0,"_s + end
                          + u"4,0,0,1,0,2,0,0,15,0,0,回転エビ固め,0,4,30,0,0,0,\"再戦, 延長\""_s + end + tail;
    QCOMPARE(db.bytes(TextFile::MKT), oldPart + db.form(lines, e == TextEncoding::Utf8Bom ? TextEncoding::Utf8 : e));
    for (const TextFile f : {TextFile::RKT, TextFile::SKT, TextFile::TKT})
        QCOMPARE(db.bytes(f), before[static_cast<std::size_t>(f)]);
    db.consistent();
    QCOMPARE(db.store->MK().recordCount(), 5);
    // The form the file was read in stays.
    QCOMPARE(int(readImportStamp(db.dir.path())->files[3].encoding), encoding);
}

void TestEntry::correctionReplacesItsLineOnly_data()
{
    appendKeepsEveryOtherByte_data();
}

void TestEntry::correctionReplacesItsLineOnly()
{
    QFETCH(int, encoding);
    QFETCH(QString, end);
    QFETCH(QString, last);
    const auto e = TextEncoding(encoding);
    Db db(e, end, last);
    const QByteArray skt = db.bytes(TextFile::SKT);
    // The third fighter's line ("  7 , 0 ,佐藤次郎…": spaces, another row
    // number) becomes the line the export writes; nothing else changes.
    TBatlerRec b;
    db.store->SK().readAt(2, b);
    QVERIFY(!setField(b, SktColumn::Biko, u"引退（2023年）"_s));
    EntryBatch batch(*db.store);
    batch.correct(2, b);
    EntryHistory history(*db.store);
    history.save(batch);
    const QByteArray oldLine =
        db.form(u"  7 , 0 ,佐藤次郎,サトウジロウ,,0,0,0,0,0,"_s, e == TextEncoding::Utf8Bom ? TextEncoding::Utf8 : e);
    const QByteArray newLine = db.form(u"2,0,佐藤次郎,サトウジロウ,,0,0,0,0,0,引退（2023年）"_s,
                                       e == TextEncoding::Utf8Bom ? TextEncoding::Utf8 : e);
    QByteArray expected = skt;
    expected.replace(expected.indexOf(oldLine), oldLine.size(), newLine);
    QCOMPARE(db.bytes(TextFile::SKT), expected);
    db.consistent();
    // Undone, the user's own line comes back, byte for byte.
    history.undo();
    QCOMPARE(db.bytes(TextFile::SKT), skt);
    db.consistent();
}

void TestEntry::cardWithAFighterAddedOnTheSpot()
{
    // A card whose second match has a fighter of a new affiliation, both
    // added in the same batch; the review note of match 1 stays on match 1.
    Db db;
    const QString note = noteFolder(db.dir.path(), 1) + u'/' + noteFileName(NoteKind::Match, 1, 0);
    ensureNoteFolder(noteFolder(db.dir.path(), 1));
    saveNote(note, u"判定に異論あり"_s);
    TMatchRec before;
    db.store->MK().readAt(1, before);

    EntryBatch batch(*db.store);
    TTarsaRec club;
    club.Name.assign(test::sj(u"新道場"));
    const std::int64_t clubNo = batch.add(club);
    const std::int64_t newcomer = batch.add(fighter(u"新人三郎"_s, static_cast<unsigned>(clubNo)));
    QCOMPARE(clubNo, 2);
    QCOMPARE(newcomer, 3);
    TTaikaiRec ev;
    ev.Year = 2024;
    ev.ShortName.assign(test::sj(u"第2回"));
    const std::int64_t event = batch.add(ev);
    batch.add(match(static_cast<unsigned>(event), 0, 1, u"腕固め"_s));
    batch.add(match(static_cast<unsigned>(event), static_cast<unsigned>(newcomer), 2, u"逆エビ固め"_s));
    QVERIFY(batch.problems().empty());
    QCOMPARE(batch.summary(), u"所属 1 件と選手 1 件と大会 1 件と試合 2 件の追加"_s);
    EntryHistory history(*db.store);
    history.save(batch);
    QCOMPARE(history.undoText(), u"元に戻す: 所属 1 件と選手 1 件と大会 1 件と試合 2 件の追加"_s);
    db.consistent();
    TMatchRec second;
    db.store->MK().readAt(4, second);
    QCOMPARE(second.BatlerA, 3);
    TBatlerRec b;
    db.store->SK().readAt(3, b);
    QCOMPARE(b.TarsaNo, 2);
    TMatchRec after;
    db.store->MK().readAt(1, after);
    QCOMPARE(after, before);
    QCOMPARE(listNotes(noteFolder(db.dir.path(), 1), NoteKind::Match, 1),
             QStringList{noteFileName(NoteKind::Match, 1, 0)});
    QCOMPARE(loadNote(note), u"判定に異論あり"_s);
}

void TestEntry::undoAndRedo()
{
    Db db(TextEncoding::ShiftJis, u"\n"_s, u"\n\x1a"_s); // LF lines and a Ctrl-Z: an append rewrites the file
    std::array<QByteArray, 4> original;
    for (const TextFile f : AllTextFiles)
        original[static_cast<std::size_t>(f)] = db.bytes(f);
    EntryHistory history(*db.store);
    QVERIFY(!history.canUndo());
    EntryBatch card(*db.store);
    const std::int64_t newcomer = card.add(fighter(u"新人三郎"_s, 0));
    card.add(match(0, static_cast<unsigned>(newcomer), 1, u"腕固め"_s));
    history.save(card);
    const QByteArray carded = db.bytes(TextFile::MKT);
    EntryBatch fix(*db.store);
    TMatchRec m;
    db.store->MK().readAt(0, m);
    m.WinCD.assign(test::sj(u"腕ひしぎ十字固め"));
    fix.correct(0, m);
    history.save(fix);
    QCOMPARE(history.undoText(), u"元に戻す: 試合 1 件の修正"_s);
    const QByteArray fixed = db.bytes(TextFile::MKT);

    history.undo();
    QCOMPARE(db.bytes(TextFile::MKT), carded);
    QCOMPARE(history.redoText(), u"やり直し: 試合 1 件の修正"_s);
    history.undo();
    for (const TextFile f : AllTextFiles)
        QCOMPARE(db.bytes(f), original[static_cast<std::size_t>(f)]);
    db.consistent();
    QVERIFY(!history.canUndo());
    history.redo();
    QCOMPARE(db.bytes(TextFile::MKT), carded);
    history.redo();
    QCOMPARE(db.bytes(TextFile::MKT), fixed);
    db.consistent();
    QVERIFY(!history.canRedo());
    // A new entry after an undo: what was undone is gone.
    history.undo();
    EntryBatch other(*db.store);
    other.add(match(0, 0, 2, u"KO"_s));
    history.save(other);
    QVERIFY(!history.canRedo());
    db.consistent();
}

void TestEntry::undoRefusedWhenTheFileMovedOn()
{
    Db db;
    EntryHistory first(*db.store);
    EntryBatch a(*db.store);
    a.add(match(0, 0, 1, u"腕固め"_s));
    first.save(a);
    // Another entry (another copy's history, as after a restart) appended after it.
    EntryHistory second(*db.store);
    EntryBatch b(*db.store);
    b.add(match(0, 1, 2, u"KO"_s));
    second.save(b);
    const QByteArray now = db.bytes(TextFile::MKT);
    try {
        first.undo();
        QFAIL("undone over another entry's line");
    } catch (const EntryRefused &e) {
        QCOMPARE(e.kind(), EntryRefused::NotAsLeft);
        QVERIFY(!e.importHelps());
    }
    QCOMPARE(db.bytes(TextFile::MKT), now);
    QVERIFY(first.canUndo()); // still there, once the later one is undone
    second.undo();
    first.undo();
    db.consistent();
}

void TestEntry::refusals()
{
    // Edited by hand since the import: nothing is written, an import is offered.
    {
        Db db;
        test::writeBytes(db.path(TextFile::SKT),
                         test::readBytes(db.path(TextFile::SKT)) + test::sj(u"3,0,手入力,,,0,0,0,0,0,\r\n"));
        const QByteArray mkt = db.bytes(TextFile::MKT);
        EntryBatch batch(*db.store);
        batch.add(match(0, 0, 1, u"腕固め"_s));
        EntryHistory history(*db.store);
        try {
            history.save(batch);
            QFAIL("saved over a changed text file");
        } catch (const EntryRefused &e) {
            QCOMPARE(e.kind(), EntryRefused::TextChanged);
            QCOMPARE(e.file(), TextFile::SKT);
            QVERIFY(e.importHelps());
            QVERIFY(e.text().startsWith(u"SKT.TXT は取り込みの後で変更されています"_s));
        }
        QCOMPARE(db.bytes(TextFile::MKT), mkt);
        QVERIFY(!history.canUndo());
    }
    // A file whose import stopped at a line: its records end before its lines.
    {
        Db db;
        test::writeBytes(db.path(TextFile::RKT), test::readBytes(db.path(TextFile::RKT)) + "x,0,bad\r\n");
        db.open();
        EntryBatch batch(*db.store);
        batch.add(TTarsaRec{});
        EntryHistory history(*db.store);
        QVERIFY_THROWS_EXCEPTION(EntryRefused, history.save(batch));
        // Other files can still be written.
        EntryBatch other(*db.store);
        other.add(match(0, 0, 1, u"腕固め"_s));
        history.save(other);
        QCOMPARE(db.store->MK().recordCount(), 4);
    }
    // No import at all.
    {
        Db db;
        removeImportStamp(db.dir.path());
        EntryBatch batch(*db.store);
        batch.add(match(0, 0, 1, u"腕固め"_s));
        EntryHistory history(*db.store);
        try {
            history.save(batch);
            QFAIL("saved without an import");
        } catch (const EntryRefused &e) {
            QCOMPARE(e.kind(), EntryRefused::NoImport);
        }
    }
}

void TestEntry::batchProblems()
{
    Db db;
    EntryBatch batch(*db.store);
    batch.add(match(0, 0, 7, u"腕固め"_s)); // no fighter 7
    batch.add(match(5, 1, 1, u"腕固め"_s)); // no event 5, the same fighter twice
    TBatlerRec b = fighter(u"名前"_s, 0);
    b.Biko.assign("a\rb"); // as no form gives it
    batch.correct(9, b);   // no record 9
    const std::vector<EntryProblem> p = batch.problems();
    QStringList got;
    for (const EntryProblem &x : p)
        got << describe(x);
    QCOMPARE(
        got,
        QStringList({
            u"MKT.TXT の新しいレコード 3: 列5（選手B番号）の 7 は SKT.TXT にありません（SKT.TXT は 3 件、番号は 0～2）"_s,
            u"MKT.TXT の新しいレコード 4: 列2（大会番号）の 5 は TKT.TXT にありません（TKT.TXT は 1 件、番号は 0～0）"_s,
            u"MKT.TXT の新しいレコード 4: 列5（選手B番号）の 1 は選手Aと同じ選手です"_s,
            u"SKT.TXT のレコード 9: 列10（備考）は改行（CR・LF）・^Z・NUL を持てません（2 バイト目）"_s,
            u"SKT.TXT のレコード 9: そのレコードはありません（SKT.TXT は 3 件）"_s,
        }));
    EntryHistory history(*db.store);
    const QByteArray mkt = db.bytes(TextFile::MKT);
    QVERIFY_THROWS_EXCEPTION(EntryProblems, history.save(batch));
    QCOMPARE(db.bytes(TextFile::MKT), mkt);
}

void TestEntry::changeLog()
{
    Db db(TextEncoding::Utf8, u"\n"_s, u"\n"_s);
    EntryHistory history(*db.store);
    history.setUser(u"tester"_s);
    EntryBatch add(*db.store);
    TMatchRec m = match(0, 0, 1, u"腕固め"_s);
    m.Biko.assign(test::sj(u"タブ\tと\\記号"));
    add.add(m);
    history.save(add);
    EntryBatch fix(*db.store);
    TTarsaRec t;
    db.store->RK().readAt(1, t);
    t.Flag = true;
    fix.correct(1, t);
    history.save(fix);
    history.undo();
    history.redo();
    const ChangeLog log = readChangeLog(db.dir.path());
    QCOMPARE(log.unreadable, 0);
    QStringList got;
    for (const ChangeLogEntry &e : log.entries) {
        QCOMPARE(e.user, u"tester"_s);
        QCOMPARE(e.time.date(), QDate::currentDate());
        got << u"%1 %2 %3 [%4] [%5]"_s.arg(e.action, textFileName(e.file)).arg(e.record).arg(e.oldLine, e.newLine);
    }
    QCOMPARE(got, QStringList({
                      u"add MKT.TXT 3 [] [3,0,0,1,0,1,0,0,15,0,0,腕固め,0,4,30,0,0,0,\"タブ\tと\\記号\"]"_s,
                      u"set RKT.TXT 1 [1,0,\"鈴木 ジム\"] [1,1,\"鈴木 ジム\"]"_s,
                      u"undo RKT.TXT 1 [1,1,\"鈴木 ジム\"] [1,0,\"鈴木 ジム\"]"_s,
                      u"redo RKT.TXT 1 [1,0,\"鈴木 ジム\"] [1,1,\"鈴木 ジム\"]"_s,
                  }));
    // One record, one line: the tab and the backslash are escaped.
    const QByteArray raw = QByteArray::fromStdString(test::readBytes(db.dir.filePath(changeLogName())));
    QCOMPARE(raw.count('\n'), 5); // the heading and four entries
    QVERIFY(raw.contains("\"タブ\\tと\\\\記号\""));
    // The window's filter, by file and by day.
    QCOMPARE(readChangeLog(db.dir.path(), {TextFile::RKT, {}, {}}).entries.size(), std::size_t{3});
    QCOMPARE(readChangeLog(db.dir.path(), {std::nullopt, QDate::currentDate().addDays(1), {}}).entries.size(),
             std::size_t{0});
    QCOMPARE(readChangeLog(db.dir.path(), {TextFile::MKT, QDate::currentDate(), QDate::currentDate()}).entries.size(),
             std::size_t{1});
    // A line a kill cut short is passed over and counted; the export leaves the log alone.
    test::writeBytes(db.dir.filePath(changeLogName()), raw.toStdString() + "2024-01-01T00:00:00Z\troot\tad");
    DataStore again(db.dir.path());
    again.openAll();
    QVERIFY(exportAll(again).written);
    const ChangeLog after = readChangeLog(db.dir.path());
    QCOMPARE(after.entries.size(), std::size_t{4});
    QCOMPARE(after.unreadable, 1);
}

void TestEntry::killedBetweenTheSteps()
{
    // The stamp of an entry under way vouches for the text and record files
    // both as they were, or both as changed; a start finds either current,
    // and any other pair not.
    Db db;
    const QByteArray mkt = db.bytes(TextFile::MKT);
    const std::string mk = std::string(db.store->MK().snapshot().bytes());
    const ImportStamp before = *readImportStamp(db.dir.path());
    EntryBatch batch(*db.store);
    batch.add(match(0, 0, 1, u"腕固め"_s));
    EntryHistory history(*db.store);
    history.save(batch);
    const QByteArray mktAfter = db.bytes(TextFile::MKT);
    const std::string mkAfter = std::string(db.store->MK().snapshot().bytes());
    const ImportStamp after = *readImportStamp(db.dir.path());
    // The stamp as step 1 writes it: the old pair with the new one pending.
    ImportStamp pending = before;
    PendingEntry p;
    p.text = after[TextFile::MKT].text;
    p.textSum = *after[TextFile::MKT].textSum;
    p.lines = after[TextFile::MKT].lines;
    p.recordBytes = after[TextFile::MKT].recordBytes;
    p.recordHash = after[TextFile::MKT].recordHash;
    pending[TextFile::MKT].pending = p;
    struct Case {
        const char *what;
        QByteArray text;
        std::string records;
        bool current;
    };
    const Case cases[] = {
        {"killed before the record file changed", mkt, mk, true},
        {"killed after the record file, before the text", mkt, mkAfter, false},
        {"killed after both, before the stamp", mktAfter, mkAfter, true},
        {"text as changed, record file as it was", mktAfter, mk, false},
    };
    for (const Case &c : cases) {
        db.store->closeAll();
        test::writeBytes(db.path(TextFile::MKT), view(c.text));
        test::writeBytes(db.dir.filePath(u"MK.Dat"_s), c.records);
        writeImportStamp(db.dir.path(), pending);
        DataStore s(db.dir.path());
        QVERIFY2(openIfCurrent(s).has_value() == c.current, c.what);
        if (!c.current) {
            // The start imports: the text file is the master copy.
            importAndOpen(s);
            QCOMPARE(s.MK().recordCount(), c.text == mkt ? 3 : 4);
        }
    }
}

void TestEntry::tornAppendTakenBack()
{
    // A kill in the middle of an append left part of a line at the end of the
    // text file: the next import takes it back first (it is the entry's own,
    // after the bytes it was appended to), and never reads half a line.
    Db db;
    const QByteArray mkt = db.bytes(TextFile::MKT);
    ImportStamp stamp = *readImportStamp(db.dir.path());
    const std::string line = test::sj(u"3,0,0,1,0,1,0,0,15,0,0,腕固め,0,4,30,0,0,0,\r\n");
    PendingEntry p;
    ContentHash sum = *stamp[TextFile::MKT].textSum;
    sum.update(line);
    p.text.size = static_cast<std::int64_t>(sum.bytes());
    p.text.hash = sum.digest();
    p.textSum = sum;
    p.lines = 4;
    p.appendAt = mkt.size();
    p.appended = line;
    stamp[TextFile::MKT].pending = p;
    writeImportStamp(db.dir.path(), stamp);
    const std::string torn = mkt.toStdString() + line.substr(0, 15);
    test::writeBytes(db.path(TextFile::MKT), torn);
    DataStore s(db.dir.path());
    QVERIFY(!openIfCurrent(s));
    const ImportAllResult all = importAndOpen(s);
    QVERIFY(!all.stoppedEarly());
    QCOMPARE(db.bytes(TextFile::MKT), mkt);
    QCOMPARE(s.MK().recordCount(), 3);
    // Bytes that are not the entry's own stay, and are imported as they are.
    writeImportStamp(db.dir.path(), stamp);
    test::writeBytes(db.path(TextFile::MKT), mkt.toStdString() + "9,9");
    DataStore t(db.dir.path());
    QVERIFY(importAndOpen(t).stoppedEarly());
    QCOMPARE(db.bytes(TextFile::MKT), mkt + "9,9");
}

QTEST_APPLESS_MAIN(TestEntry)
#include "tst_entry.moc"
