// The CSV export, read back as other programs read it: Python's csv module,
// the sqlite3 command's .import, and datapackage.json, which describes them.

#include "core/opendata/csv.h"
#include "core/opendata/datapackage.h"
#include "core/opendata/folderswap.h"
#include "tests/support/asuser.h"
#include "tests/support/filelimit.h"
#include "tests/support/opendatadb.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSet>
#include <QTest>

#include <sys/stat.h>

using namespace movrek;
using namespace movrek::opendata;
using namespace movrek::test;
using namespace Qt::StringLiterals;

namespace {

// The files an export writes: the five CSV files and datapackage.json.
QStringList writtenNames()
{
    // The order is that of AllTables with the description last. Tests pair these names by index
    // with bytes saved from an earlier call, so two calls must give the same order; a test that
    // compares them with a directory listing sorts them first.
    QStringList names;
    for (const Table t : AllTables)
        names << csvFileName(t);
    return names << dataPackageFileName();
}

// Every file under a folder, hidden ones too, by its path in it.
QMap<QString, std::string> filesIn(const QString &dir)
{
    // A QMap compares by key and value, so two snapshots are equal whatever order the iterator
    // visits the files in. Folders themselves are not recorded: an empty one left behind would not
    // show here, which is why the tests also compare folderEntries.
    QMap<QString, std::string> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(dir).relativeFilePath(path), readBytes(path));
    }
    return files;
}

// The mask drops the file type bits and keeps the permissions with setuid, setgid and sticky. A
// path that cannot be read gives 0, which then fails the comparison with the expected mode instead
// of stopping the test here.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(0);
}

} // namespace

// Qt Test calls each slot named X_data before X and runs X once for every row it adds, so a
// column's name and type there must match the QFETCH in X. There are no data members and no init
// or cleanup slots: each test builds its own database and folders, and none relies on what another
// left.
class TestCsv : public QObject {
    Q_OBJECT
private slots:
    void sampleReadBack_data();
    void sampleReadBack();
    void form();
    void dataPackageDescribesTheFiles_data();
    void dataPackageDescribesTheFiles();
    void quoting_data();
    void quoting();
    void undecodableBytes_data();
    void undecodableBytes();
    void replacementsInRecordOrder();
    void danglingReferenceWritesNothing_data();
    void danglingReferenceWritesNothing();
    void failingWriteKeepsTheOldFiles();
    void failingWriteLeavesNoNewFolder();
    void folderInPlaceOfAFileKeepsTheOldFiles_data();
    void folderInPlaceOfAFileKeepsTheOldFiles();
    void whatTheFolderHolds_data();
    void whatTheFolderHolds();
    void keepsTheModes();
    void readOnlyIsRefused_data();
    void readOnlyIsRefused();
    void replacesTheFolderALinkNames();
    void leftoversOfKilledExportsGo();
    void mountPointIsRefused();
};

void TestCsv::sampleReadBack_data()
{
    addTableRows();
}

void TestCsv::sampleReadBack()
{
    QFETCH(Table, table);
    SampleDb db;
    QTemporaryDir out;
    const Written w = writeCsv(db.source(), out.path());
    QVERIFY(w.written());
    QVERIFY(w.replaced.empty());
    // The counts stand in the order of AllTables. The last two agree because results has one row
    // for each match, just as matches has. The extra parentheses keep the commas inside the braces
    // from splitting the macro's arguments.
    QCOMPARE(w.counts, (std::array<int, 5>{10, 80, 40, 400, 400}));
    const Rows expected = expectedRows(table, db.source());
    const QString file = out.filePath(csvFileName(table));
    // Both readers are held against the same expected rows, header included, so a quirk of one of
    // them cannot hide a mistake in the form of the file.
    QCOMPARE(pythonCsv(file), expected);
    QCOMPARE(sqliteImport(file), expected);
}

void TestCsv::form()
{
    SampleDb db;
    QTemporaryDir out;
    writeCsv(db.source(), out.path());
    for (const Table t : AllTables) {
        const std::string bytes = readBytes(out.filePath(csvFileName(t)));
        // A byte-order mark, the header row, CR LF after every row and
        // nowhere else (no text of the sample holds a line end).
        QVERIFY(bytes.starts_with("\xEF\xBB\xBFid,"));
        QVERIFY(bytes.ends_with("\r\n"));
        // Equal numbers of LF and CR, both equal to the number of rows, leave no room for a bare
        // line end inside the file. The header counts as a row: the sample's 400 results give 401
        // of each.
        const auto rows = static_cast<qsizetype>(std::count(bytes.begin(), bytes.end(), '\n'));
        QCOMPARE(rows, expectedRows(t, db.source()).size());
        QCOMPARE(static_cast<qsizetype>(std::count(bytes.begin(), bytes.end(), '\r')), rows);
    }
    const std::string results = readBytes(out.filePath(u"results.csv"_s));
    // The names and their order are part of the published form, so the whole first line is
    // compared, its CR LF included. In the literal, the escape \xBF ends where it does because the
    // i of id is no hexadecimal digit; a header starting with a to f would be swallowed by it.
    QCOMPARE(results.substr(0, results.find('\n') + 1),
             std::string("\xEF\xBB\xBFid,date,event_id,event_short_name,event_name,venue,winner_id,winner,loser_id,"
                         "loser,draw,kind,timing,match_time,technique,remarks,duration_seconds,round\r\n"));
}

void TestCsv::dataPackageDescribesTheFiles_data()
{
    QTest::addColumn<bool>("sample");
    QTest::newRow("the sample") << true;
    // Derived columns without a value: a day of 0, a birth year alone, a
    // match without an end.
    QTest::newRow("empty derived columns") << false;
}

void TestCsv::dataPackageDescribesTheFiles()
{
    QFETCH(bool, sample);
    SampleDb db;
    MemoryDb mem = smallDb();
    mem.tk[0].Day = 0;
    mem.sk[0].BirthYear = 1970;
    mem.mk[0].FinMin = 0, mem.mk[0].FinSec = 0;
    const Source src = sample ? db.source() : mem.source();
    QTemporaryDir out;
    // The time is taken on both sides of the export, so the created field can be checked without
    // knowing the exact moment. Comparing as text works because times of one fixed-width form
    // ending in Z sort in order of time; within one tick all three are equal, hence <= rather than
    // <.
    const QString before = exportTime();
    QVERIFY(writeCsv(src, out.path()).written());
    const QString after = exportTime();

    QJsonParseError error;
    const QJsonObject package =
        QJsonDocument::fromJson(QByteArray::fromStdString(readBytes(out.filePath(u"datapackage.json"_s))), &error)
            .object();
    // A text that does not parse gives an empty object, and every lookup in it an empty value.
    // Checking the error first makes the failure name the real cause.
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(package[u"profile"_s].toString(), u"tabular-data-package"_s);
    // The literal pins the version: raising it fails here until this line is changed as well,
    // whereas the two checks after it follow whatever formatVersion returns.
    QCOMPARE(formatVersion(), u"1.1"_s);
    QCOMPARE(package[u"version"_s].toString(), formatVersion());
    QCOMPARE(package[u"movrekFormatVersion"_s].toString(), formatVersion());
    const QString created = package[u"created"_s].toString();
    QVERIFY2(created >= before && created <= after && created.endsWith(u'Z'), qPrintable(created));

    const QJsonArray resources = package[u"resources"_s].toArray();
    QCOMPARE(resources.size(), qsizetype(AllTables.size()));
    QStringList paths;
    for (const Table t : AllTables)
        paths << out.filePath(csvFileName(t));
    // One call reads all the files and gives their rows in the order of the paths. From here on
    // files[i], resources[i], AllTables[i] and counts()[i] all mean the same table, so the package
    // must list its resources in the order of AllTables.
    const QList<Rows> files = pythonCsv(paths);
    QCOMPARE(files.size(), resources.size());
    QHash<QString, Rows> byName;
    for (qsizetype i = 0; i < resources.size(); ++i) {
        const QJsonObject r = resources[i].toObject();
        const Table t = AllTables[static_cast<std::size_t>(i)];
        QCOMPARE(r[u"name"_s].toString(), tableName(t));
        QCOMPARE(r[u"path"_s].toString(), csvFileName(t));
        QCOMPARE(r[u"format"_s].toString(), u"csv"_s);
        QCOMPARE(r[u"encoding"_s].toString(), u"utf-8"_s);
        const QJsonObject dialect = r[u"dialect"_s].toObject();
        QCOMPARE(dialect[u"delimiter"_s].toString(), u","_s);
        QCOMPARE(dialect[u"lineTerminator"_s].toString(), u"\r\n"_s);
        QCOMPARE(dialect[u"quoteChar"_s].toString(), u"\""_s);
        QVERIFY(dialect[u"doubleQuote"_s].toBool());
        QVERIFY(dialect[u"header"_s].toBool());
        const QJsonObject schema = r[u"schema"_s].toObject();
        QCOMPARE(schema[u"primaryKey"_s].toString(), u"id"_s);

        // Every column of the header has its field, in the same order, and
        // every value is of the field's type.
        const Rows &rows = files[i];
        // Kept for the foreign keys, which are checked in a second pass once every table is here,
        // since a key may refer to a resource other than the one at hand.
        byName[tableName(t)] = rows;
        const QJsonArray fields = schema[u"fields"_s].toArray();
        QStringList names;
        for (const QJsonValue &f : fields)
            names << f[u"name"_s].toString();
        QCOMPARE(names, rows.value(0));
        // The one more is the header row, which is also why the loop over the values starts at row
        // 1.
        QCOMPARE(rows.size(), src.counts()[static_cast<std::size_t>(i)] + 1);
        for (qsizetype c = 0; c < fields.size(); ++c) {
            const QJsonObject f = fields[c].toObject();
            const QString type = f[u"type"_s].toString();
            const bool required = f[u"constraints"_s][u"required"_s].toBool();
            QVERIFY2(!f[u"description"_s].toString().isEmpty(), qPrintable(names[c]));
            if (type == u"boolean") {
                QCOMPARE(f[u"trueValues"_s].toArray(), QJsonArray{u"1"_s});
                QCOMPARE(f[u"falseValues"_s].toArray(), QJsonArray{u"0"_s});
            }
            for (qsizetype row = 1; row < rows.size(); ++row) {
                const QString v = rows[row].value(c);
                const QString where = tableName(t) + u' ' + names[c] + u' ' + QString::number(row) + u": " + v;
                // An empty field stands for no value. It is accepted in a column that is not
                // required, whatever its type, and must not reach the type checks, where an empty
                // integer or date would fail.
                if (v.isEmpty()) {
                    QVERIFY2(!required, qPrintable(where));
                    continue;
                }
                bool ok = true;
                // Integers and dates must survive a round trip, not merely parse. 007 reads as 7
                // and prints as 7, so it fails; a number too large for 64 bits clears ok, which is
                // read after the conversion has set it. A date such as 2023-02-30 is invalid and
                // prints as an empty string, so it differs as well. A type other than the four
                // named here fails in the last branch.
                if (type == u"integer")
                    ok = QString::number(v.toLongLong(&ok)) == v && ok;
                else if (type == u"boolean")
                    ok = v == u"1" || v == u"0";
                else if (type == u"date")
                    ok = QDate::fromString(v, Qt::ISODate).toString(Qt::ISODate) == v;
                else
                    ok = type == u"string";
                QVERIFY2(ok, qPrintable(type + u' ' + where));
            }
        }
    }
    // Every foreign key names a row of the resource it refers to.
    int keys = 0;
    for (const QJsonValue &r : resources) {
        const Rows &rows = byName[r[u"name"_s].toString()];
        // A table without foreign keys gives an empty array here and is simply passed over.
        for (const QJsonValue &fk : r[u"schema"_s][u"foreignKeys"_s].toArray()) {
            const QString name = fk[u"fields"_s].toString();
            const QString target = fk[u"reference"_s][u"resource"_s].toString();
            QCOMPARE(fk[u"reference"_s][u"fields"_s].toString(), u"id"_s);
            QVERIFY2(byName.contains(target), qPrintable(target));
            // The key values are taken from the first column, which form() shows to be id in every
            // file.
            QSet<QString> ids;
            for (qsizetype row = 1; row < byName[target].size(); ++row)
                ids << byName[target][row].value(0);
            // The referring column is found by its name in the header, so moving a column does not
            // break this check. The values are compared as text, and an empty reference fails too,
            // as no row has an empty id.
            const qsizetype c = rows.value(0).indexOf(name);
            QVERIFY2(c >= 0, qPrintable(name));
            for (qsizetype row = 1; row < rows.size(); ++row)
                QVERIFY2(ids.contains(rows[row][c]), qPrintable(name + u' ' + rows[row][c]));
            // The loops check nothing where a foreignKeys list is absent, so the keys are counted:
            // 1 for fighters, 3 for matches and 4 for results (match, event, winner and loser)
            // make the 8 expected below.
            ++keys;
        }
    }
    // fighters.affiliation_id; matches' event and fighters; results' match,
    // event and fighters.
    QCOMPARE(keys, 8);
}

void TestCsv::quoting_data()
{
    QTest::addColumn<std::string>("name");  // Shift-JIS
    QTest::addColumn<std::string>("field"); // as written, UTF-8
    QTest::newRow("japanese") << sj(u"山田　太郎") << std::string("山田　太郎");
    QTest::newRow("half-width kana") << sj(u"ｶﾀｶﾅ") << std::string("ｶﾀｶﾅ");
    QTest::newRow("comma") << sj(u"龍,虎") << std::string("\"龍,虎\"");
    QTest::newRow("quote") << std::string("Bob \"Kid\" Moore") << std::string("\"Bob \"\"Kid\"\" Moore\"");
    // The outer quotes enclose the field and each quote inside is doubled, so the text ends in
    // three: two for the quote after 虎 and one that closes the field.
    QTest::newRow("comma and quote") << sj(u"a,\"虎\"") << std::string("\"a,\"\"虎\"\"\"");
    // A line end inside a name is quoted and kept as the single byte it is, not turned into the CR
    // LF that ends a row.
    QTest::newRow("line feed") << std::string("a\nb") << std::string("\"a\nb\"");
    QTest::newRow("carriage return") << std::string("a\rb") << std::string("\"a\rb\"");
    QTest::newRow("blanks kept") << std::string("  x  ") << std::string("  x  ");
    // An empty name is written as nothing between the separators, not as a pair of quotes.
    QTest::newRow("empty") << std::string() << std::string();
}

void TestCsv::quoting()
{
    QFETCH(std::string, name);
    QFETCH(std::string, field);
    MemoryDb db = smallDb();
    // The same name goes to the affiliation and to the first fighter, so it is seen both in a
    // table that copies the record and in the results, where it is looked up through the match.
    db.rk[0].Name.assign(name);
    db.sk[0].NipName.assign(name);
    QTemporaryDir out;
    QVERIFY(writeCsv(db.source(), out.path()).replaced.empty());

    // The whole file is compared byte by byte, because the readers below would accept other ways
    // of quoting the same text.
    QCOMPARE(readBytes(out.filePath(u"affiliations.csv"_s)), "\xEF\xBB\xBFid,flag,name\r\n0,0," + field + "\r\n");
    const QString shown = codec::toDisplay(name);
    const QList<Rows> read = pythonCsv({out.filePath(u"affiliations.csv"_s), out.filePath(u"results.csv"_s)});
    QCOMPARE(read.value(0).value(1), (QStringList{u"0"_s, u"0"_s, shown}));
    QCOMPARE(sqliteImport(out.filePath(u"affiliations.csv"_s)).at(1), (QStringList{u"0"_s, u"0"_s, shown}));
    const Rows results = read.value(1);
    // The header and one match, even when the name holds a line end: a reader that broke the row
    // at the LF inside the quotes would find more.
    QCOMPARE(results.size(), 2);
    QCOMPARE(results[1][static_cast<int>(ResultColumn::Winner)], shown);
    QCOMPARE(results[1][static_cast<int>(ResultColumn::Loser)], u"Mike Thunder"_s);
}

void TestCsv::undecodableBytes_data()
{
    QTest::addColumn<std::string>("bytes");
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("replaced");
    QTest::newRow("clean") << sj(u"日本") << u"日本"_s << 0;
    QTest::newRow("0x80") << std::string("a\x80z") << u"a\uFFFDz"_s << 1;
    QTest::newRow("0xA0") << std::string("a\xA0z") << u"a\uFFFDz"_s << 1;
    // Each byte that starts no character is replaced on its own, so two of them give two U+FFFD
    // and a count of 2, still in one field.
    QTest::newRow("0xFD and 0xFF") << std::string("\xFD\xFF") << u"\uFFFD\uFFFD"_s << 2;
    // 0x81 begins a two-byte character, but a blank cannot be its second byte. Only the lead is
    // replaced and the blank is kept, so no readable text is lost with it.
    QTest::newRow("lead before a blank") << std::string("\x81 z") << u"\uFFFD z"_s << 1;
    // The second byte of a pair with no character, ASCII, reads as itself.
    QTest::newRow("pair with no character") << std::string("\x85\x40z") << u"\uFFFD@z"_s << 1;
    // The length is given because a constructor taking only the literal would stop at the NUL and
    // leave just the a.
    QTest::newRow("NUL") << std::string("a\0z", 3) << u"a\uFFFDz"_s << 1;
    // The import keeps a field's first N bytes, which may cut a character in
    // two; its first half is one U+FFFD, as the windows show it.
    constexpr std::size_t full = decltype(TBatlerRec::NipName)::Capacity;
    // One byte less than the capacity, plus a character of two bytes, is one byte too many: the
    // field keeps the lead byte of 日 as its last byte and drops the second.
    QTest::newRow("cut by the capacity") << std::string(full - 1, 'a') + sj(u"日")
                                         << QString(full - 1, u'a') + u"\uFFFD"_s << 1;
    QTest::newRow("lead alone at the end") << std::string("ZZ\x81") << u"ZZ\uFFFD"_s << 1;
}

void TestCsv::undecodableBytes()
{
    QFETCH(std::string, bytes);
    QFETCH(QString, written);
    QFETCH(int, replaced);
    MemoryDb db = smallDb();
    // Record 1 is the fighter who loses the only match, so his name is written twice, once in
    // fighters.csv and once in results.csv.
    db.sk[1].NipName.assign(bytes);
    QTemporaryDir out;
    const Written w = writeCsv(db.source(), out.path());
    const QList<Rows> read = pythonCsv({out.filePath(u"fighters.csv"_s), out.filePath(u"results.csv"_s)});
    QCOMPARE(read.value(0).value(2).value(2), written);
    QCOMPARE(read.value(1).value(1).value(static_cast<int>(ResultColumn::Loser)), written);
    // The name is counted once although two files hold it: the report tells of fields in the
    // records, not of places in the output. For the row with two bad bytes this gives 2 characters
    // but 1 field.
    QCOMPARE(w.replaced.characters(), static_cast<std::size_t>(replaced));
    QCOMPARE(w.replaced.fieldCount(), static_cast<std::size_t>(replaced ? 1 : 0));
    if (replaced) {
        const ExportProblem &p = w.replaced.fields().at(0);
        QCOMPARE(p.file, TextFile::SKT);
        QCOMPARE(p.record, 1);
        QCOMPARE(p.column, column(SktColumn::NipName));
        QVERIFY2(messageLines(w).contains(
                     u"SK.Dat のレコード 1: 氏名（列2）の 読めない文字 %1 個を U+FFFD（\uFFFD）で書きました"_s.arg(
                         replaced)),
                 qPrintable(messageLines(w).join(u'\n')));
    } else {
        QCOMPARE(messageLines(w), exportMessageLines(w.counts));
    }
}

void TestCsv::replacementsInRecordOrder()
{
    // Matches in many ranges, formatted side by side: what they report comes
    // in record order, the first Listed fields named and all of them counted.
    MemoryDb db = smallDb();
    // A copy, since assign replaces the elements of mk and must not be handed a reference to one
    // of them as the value to fill with.
    const TMatchRec m = db.mk[0];
    db.mk.assign(30000, m);
    std::vector<std::int64_t> bad;
    // The bad records are 13, 110, 207 and so on up to 29986, which makes 310. They are spread
    // over the whole range so that wherever the matches are divided, several parts have something
    // to report.
    for (std::int64_t n = 13; n < 30000; n += 97) {
        // Two bad bytes in each field keep the number of characters apart from the number of
        // fields: 620 against 310.
        db.mk[static_cast<std::size_t>(n)].Biko.assign("\x80\x80");
        bad.push_back(n);
    }
    QTemporaryDir out;
    const Written w = writeCsv(db.source(), out.path());
    QCOMPARE(w.replaced.fieldCount(), bad.size());
    QCOMPARE(w.replaced.characters(), 2 * bad.size());
    QCOMPARE(w.replaced.fields().size(), Replacements::Listed);
    for (std::size_t i = 0; i < Replacements::Listed; ++i) {
        // Both lists ascend, so this fails if the parts are joined in the order they finish
        // instead of the order of their records.
        QCOMPARE(w.replaced.fields()[i].record, bad[i]);
        QCOMPARE(w.replaced.fields()[i].column, column(MktColumn::Biko));
    }
    const QStringList lines = replacementLines(w.replaced);
    // One line for each listed field, then the line that counts the remaining ones at index
    // Listed, and one closing line after it.
    QCOMPARE(lines.size(), static_cast<qsizetype>(Replacements::Listed) + 2);
    QCOMPARE(lines[Replacements::Listed], u"ほかに %1 項目"_s.arg(bad.size() - Replacements::Listed));
}

void TestCsv::danglingReferenceWritesNothing_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("problem");
    QTest::newRow("event") << 0
                           << u"MK.Dat のレコード 0: 大会番号（列2）の 1 は TK.Dat にありません（TK.Dat は 1 件）"_s;
    QTest::newRow("fighter A")
        << 1 << u"MK.Dat のレコード 0: 選手A番号（列4）の 2 は SK.Dat にありません（SK.Dat は 2 件）"_s;
    QTest::newRow("fighter B")
        << 2 << u"MK.Dat のレコード 0: 選手B番号（列5）の 2 は SK.Dat にありません（SK.Dat は 2 件）"_s;
    QTest::newRow("affiliation")
        << 3 << u"SK.Dat のレコード 1: 所属番号（列5）の 1 は RK.Dat にありません（RK.Dat は 1 件）"_s;
}

void TestCsv::danglingReferenceWritesNothing()
{
    QFETCH(int, which);
    QFETCH(QString, problem);
    MemoryDb db = smallDb();
    // Each number is the first one past the end. Records count from 0 and smallDb has one event,
    // two fighters and one affiliation, so 1, 2, 2 and 1 are the smallest numbers that must be
    // refused; a check that let the count itself through would miss them.
    switch (which) {
    case 0: db.mk[0].TaikaiNo = 1; break;
    case 1: db.mk[0].BatlerA = 2; break;
    case 2: db.mk[0].BatlerB = 2; break;
    default: db.sk[1].TarsaNo = 1; break;
    }
    QTemporaryDir parent;
    const QString out = parent.filePath(u"out"_s);
    const Written w = writeCsv(db.source(), out);
    // Bad references are reported through the returned value, not by an exception, unlike a write
    // that fails. The folder did not exist before and must not have been made.
    QVERIFY(!w.written());
    QCOMPARE(problemLines(w).value(0), problem);
    QVERIFY(!QFileInfo::exists(out));
}

void TestCsv::failingWriteKeepsTheOldFiles()
{
    QTemporaryDir out;
    writeCsv(smallDb().source(), out.path());
    std::vector<std::string> before;
    for (const QString &name : writtenNames())
        before.push_back(readBytes(out.filePath(name)));

    SampleDb db;
    // Room for the first files of the sample, not for all five.
    for (const rlim_t limit : {rlim_t(300), rlim_t(20000), rlim_t(60000)}) {
        // It stays false when the export throws nothing, and also when it fails with another code,
        // state or path, so each of these fails the check after the block.
        bool failed = false;
        {
            FileSizeLimit full(limit);
            try {
                writeCsv(db.source(), out.path());
            } catch (const ExportFailed &e) {
                // The path told to the user must be one of the six names in the folder that was
                // asked for, not in the temporary folder where the new files are built.
                failed = e.code() == iocode::DiskFull && e.left() == ExportFailed::Left::Unchanged
                         && writtenNames().contains(QFileInfo(e.path()).fileName())
                         && QFileInfo(e.path()).path() == out.path();
            }
        }
        QVERIFY2(failed, qPrintable(QString::number(limit)));
        // Every limit starts from the same old export, because the failure before it changed
        // nothing; that is why one set of saved bytes serves all three rounds.
        for (qsizetype i = 0; i < writtenNames().size(); ++i)
            QCOMPARE(readBytes(out.filePath(writtenNames()[i])), before[static_cast<std::size_t>(i)]);
        QCOMPARE(leftovers(out.path()), QStringList());
    }
}

void TestCsv::failingWriteLeavesNoNewFolder()
{
    QTemporaryDir parent;
    const QString out = parent.filePath(u"out"_s);
    SampleDb db;
    {
        FileSizeLimit full(20000);
        try {
            writeCsv(db.source(), out);
            QFAIL("written");
        } catch (const ExportFailed &e) {
            QCOMPARE(e.code(), iocode::DiskFull);
            // NothingMade, not Unchanged as in the test above: here there was no folder before the
            // export, and the second message line depends on that difference.
            QVERIFY(e.left() == ExportFailed::Left::NothingMade);
            QCOMPARE(e.lines().value(1), u"書き出しをやめました。何も作っていません"_s);
        }
    }
    QVERIFY(!QFileInfo::exists(out));
    // The new files are built in a folder beside the target, so the parent is looked at too: it
    // must be as empty as it was at the start.
    QCOMPARE(folderEntries(parent.path()), QStringList());
}

void TestCsv::folderInPlaceOfAFileKeepsTheOldFiles_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("matches.csv") << u"matches.csv"_s;
    QTest::newRow("datapackage.json") << u"datapackage.json"_s;
}

void TestCsv::folderInPlaceOfAFileKeepsTheOldFiles()
{
    // One of the six is a folder: its rename would fail after the files
    // before it had replaced theirs, so nothing may be written at all.
    QFETCH(QString, folder);
    QTemporaryDir out;
    writeCsv(smallDb().source(), out.path());
    QVERIFY(QFile::remove(out.filePath(folder)));
    QVERIFY(QDir(out.path()).mkdir(folder));
    QStringList others = writtenNames();
    others.removeOne(folder);
    std::vector<std::string> before;
    for (const QString &name : others)
        before.push_back(readBytes(out.filePath(name)));
    SampleDb db;
    QVERIFY_THROWS_EXCEPTION(IoError, writeCsv(db.source(), out.path()));
    for (qsizetype i = 0; i < others.size(); ++i)
        QCOMPARE(readBytes(out.filePath(others[i])), before[static_cast<std::size_t>(i)]);
    QVERIFY(QFileInfo(out.filePath(folder)).isDir());
    QCOMPARE(leftovers(out.path()), QStringList());
}

void TestCsv::whatTheFolderHolds_data()
{
    // What is there before: an earlier export of other records or not, and
    // entries beside it (a name ending in / is a folder); or a plain file in
    // place of the folder.
    QTest::addColumn<int>("there");
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("refusedFor");
    // These names are local to this function, and whatTheFolderHolds compares with the bare
    // numbers 1 for Folder and 2 for File. Reordering them means changing the numbers there too.
    enum { Nothing, Folder, File };
    QTest::newRow("nothing") << int(Nothing) << false << QStringList() << QString();
    QTest::newRow("an empty folder") << int(Folder) << false << QStringList() << QString();
    QTest::newRow("an earlier export") << int(Folder) << true << QStringList() << QString();
    // A leading dot, the name of an exported file and a random ending mark a leftover of the
    // export's own, which does not stop it. results.csv.bak further down merely begins with such a
    // name and counts as the user's.
    QTest::newRow("an earlier export, and what a killed write left")
        << int(Folder) << true << QStringList{u".results.csv.Ab12Cd"_s} << QString();
    QTest::newRow("part of an earlier export") << int(Folder) << false << QStringList{u"events.csv"_s} << QString();
    QTest::newRow("an earlier export, and a file of the user's")
        << int(Folder) << true << QStringList{u"notes.txt"_s} << u"notes.txt"_s;
    QTest::newRow("a file of the user's alone")
        << int(Folder) << false << QStringList{u"results.csv.bak"_s} << u"results.csv.bak"_s;
    QTest::newRow("a folder of the user's") << int(Folder) << true << QStringList{u"old/"_s} << u"old"_s;
    QTest::newRow("a hidden file of the user's") << int(Folder) << false << QStringList{u".profile"_s} << u".profile"_s;
    // The message names the first three entries and counts the others: five files give a, b and c,
    // and 2 more.
    QTest::newRow("many files of the user's")
        << int(Folder) << false << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s} << u"a・b・c ほか 2 個"_s;
    QTest::newRow("a file in place of the folder") << int(File) << false << QStringList() << QString();
}

void TestCsv::whatTheFolderHolds()
{
    QFETCH(int, there);
    QFETCH(bool, earlier);
    QFETCH(QStringList, entries);
    QFETCH(QString, refusedFor);
    QTemporaryDir parent;
    const QString out = parent.filePath(u"out"_s);
    if (there == 2)
        writeBytes(out, "a file");
    if (there == 1)
        QVERIFY(QDir().mkdir(out));
    if (earlier)
        writeCsv(smallDb().source(), out);
    // The entries come after the earlier export. Were they there first, that export would itself
    // refuse the folder or clear the leftover away, and the case would not be set up.
    for (const QString &e : entries) {
        if (e.endsWith(u'/')) {
            QVERIFY(QDir(out).mkpath(e + u"inner"_s));
            writeBytes(out + u'/' + e + u"inner/kept.txt"_s, "kept");
        } else {
            writeBytes(out + u'/' + e, "the user's");
        }
    }
    // The snapshot is of the parent, so that files left beside the target show up as well as
    // changes within it.
    const auto before = filesIn(parent.path());

    SampleDb db;
    if (there == 2) {
        try {
            writeCsv(db.source(), out);
            QFAIL("a file was taken for a folder");
        } catch (const ExportFailed &e) {
            QCOMPARE(e.code(), ioCodeFromErrno(ENOTDIR));
            QCOMPARE(e.path(), out);
            QVERIFY(e.left() == ExportFailed::Left::Unchanged);
        }
        QCOMPARE(filesIn(parent.path()), before);
        return;
    }
    if (!refusedFor.isEmpty()) {
        QString refused;
        try {
            writeCsv(db.source(), out);
        } catch (const ForeignEntries &e) {
            refused = e.text();
        }
        QVERIFY2(refused.startsWith(u"%1 には書き出すファイルのほかに %2 があります。"_s.arg(out, refusedFor)),
                 qPrintable(refused));
        QCOMPARE(filesIn(parent.path()), before);
        // Catches what filesIn cannot show: an empty temporary folder left beside the target.
        QCOMPARE(folderEntries(parent.path()), QStringList{u"out"_s});
        return;
    }
    QVERIFY(writeCsv(db.source(), out).written());
    QStringList six = writtenNames();
    six.sort();
    // Exactly the six files: the leftover of a killed write is gone, and a folder that held only a
    // part has been completed.
    QCOMPARE(folderEntries(out), six);
    // 400 matches and the header. The earlier export from smallDb had only one match, so this
    // tells the new files from the old.
    QCOMPARE(pythonCsv(out + u"/results.csv"_s).size(), 401);
    QCOMPARE(folderEntries(parent.path()), QStringList{u"out"_s});
}

void TestCsv::keepsTheModes()
{
    // The folder keeps its mode, each file the mode of the file it replaces.
    QTemporaryDir parent;
    const QString out = parent.filePath(u"out"_s);
    writeCsv(smallDb().source(), out);
    QVERIFY(::chmod(QFile::encodeName(out).constData(), 0750) == 0);
    QVERIFY(::chmod(QFile::encodeName(out + u"/events.csv"_s).constData(), 0640) == 0);
    // This file's mode was not changed above, so it still has what the export gave it. It is read
    // from disk because it depends on the umask of whoever runs the test.
    const mode_t fresh = modeOf(out + u"/results.csv"_s);
    SampleDb db;
    writeCsv(db.source(), out);
    QCOMPARE(modeOf(out), mode_t(0750));
    QCOMPARE(modeOf(out + u"/events.csv"_s), mode_t(0640));
    QCOMPARE(modeOf(out + u"/results.csv"_s), fresh);
    QCOMPARE(pythonCsv(out + u"/results.csv"_s).size(), 401);
    // A folder made for them: as any new folder.
    writeCsv(db.source(), parent.filePath(u"new"_s));
    QCOMPARE(modeOf(parent.filePath(u"new"_s)), newMode(0777));
}

void TestCsv::readOnlyIsRefused_data()
{
    QTest::addColumn<QString>("readOnly");
    QTest::newRow("the folder") << QString();
    QTest::newRow("one of the files") << u"matches.csv"_s;
}

void TestCsv::readOnlyIsRefused()
{
    // A folder or file its owner made read-only is not replaced, as a plain
    // write would not replace it.
    if (ranAsUser())
        return;
    // Permission bits do not hold back root, so the refusals below can only be seen as an ordinary
    // user; when ranAsUser returned true the test has already ended.
    QFETCH(QString, readOnly);
    QTemporaryDir parent;
    const QString out = parent.filePath(u"out"_s);
    writeCsv(smallDb().source(), out);
    const QString locked = readOnly.isEmpty() ? out : out + u'/' + readOnly;
    // Renaming asks for write permission on the containing folder, not on the thing replaced. The
    // parent stays writable, so the system alone would let a read-only folder or file be swapped
    // out; the refusal has to come from a check by the export. The folder gets its write
    // permission back at the end, as QTemporaryDir could not delete the files in it otherwise.
    QVERIFY(::chmod(QFile::encodeName(locked).constData(), readOnly.isEmpty() ? 0555 : 0444) == 0);
    const auto before = filesIn(parent.path());
    SampleDb db;
    try {
        writeCsv(db.source(), out);
        QFAIL("written");
    } catch (const ExportFailed &e) {
        QCOMPARE(e.code(), iocode::AccessDenied);
        QCOMPARE(e.path(), locked);
        QVERIFY(e.left() == ExportFailed::Left::Unchanged);
    }
    QCOMPARE(filesIn(parent.path()), before);
    QCOMPARE(folderEntries(parent.path()), QStringList{u"out"_s});
    ::chmod(QFile::encodeName(out).constData(), 0755);
}

void TestCsv::replacesTheFolderALinkNames()
{
    // The link stays; the folder it names gets the new files.
    QTemporaryDir parent;
    const QString real = parent.filePath(u"real"_s);
    writeCsv(smallDb().source(), real);
    QVERIFY(QFile::link(real, parent.filePath(u"link"_s)));
    SampleDb db;
    writeCsv(db.source(), parent.filePath(u"link"_s));
    QVERIFY(QFileInfo(parent.filePath(u"link"_s)).isSymLink());
    QCOMPARE(pythonCsv(real + u"/results.csv"_s).size(), 401);
    // The folder is replaced where it really is, beside real. Renaming over the given path would
    // have put a folder in place of the link, and a leftover would show as a third entry.
    QCOMPARE(folderEntries(parent.path()), (QStringList{u"link"_s, u"real"_s}));
}

void TestCsv::leftoversOfKilledExportsGo()
{
    // A killed export leaves a folder beside the target: a new one not yet
    // swapped in, or an old one not yet removed. The next export removes
    // them, but not one that holds something else, nor that something.
    QTemporaryDir parent;
    const QString out = parent.filePath(u"out"_s);
    writeCsv(smallDb().source(), out);
    // Three folders with names of the same form: a complete export, one with a half-written file,
    // and one holding a file of the user's. They are made after the export to out, which would
    // have removed the first two, and only what they hold tells them apart.
    writeCsv(smallDb().source(), parent.filePath(u".out.Ab12Cd"_s));
    QVERIFY(QDir(parent.path()).mkdir(u".out.Xy34Zw"_s));
    writeBytes(parent.filePath(u".out.Xy34Zw/results.csv"_s), "half");
    QVERIFY(QDir(parent.path()).mkdir(u".out.Keep12"_s));
    writeBytes(parent.filePath(u".out.Keep12/mine.txt"_s), "the user's");
    SampleDb db;
    writeCsv(db.source(), out);
    QCOMPARE(folderEntries(parent.path()), (QStringList{u".out.Keep12"_s, u"out"_s}));
    QCOMPARE(readBytes(parent.filePath(u".out.Keep12/mine.txt"_s)), std::string("the user's"));
}

void TestCsv::mountPointIsRefused()
{
    // /proc is the top of a file system of its own on Linux: refused for
    // that, before anything else is looked at.
    SampleDb db;
    QString refused;
    try {
        writeCsv(db.source(), u"/proc"_s);
    } catch (const MessageError &e) {
        // The text stays empty if nothing is thrown, and then the check fails. The wording
        // matters, because an ordinary user could not write to / either, and a refusal for lack of
        // permission must not pass for this one.
        refused = e.text();
    }
    QVERIFY2(refused.startsWith(u"/proc はほかのファイルシステムの最上位のフォルダ（マウントポイント）なので、"_s),
             qPrintable(refused));
    QCOMPARE(QDir(u"/"_s).entryList({u".proc.*"_s}, QDir::AllEntries | QDir::Hidden), QStringList());
}

// QCoreApplication is enough here, so the test runs without a display. The .moc file has to be
// included after the class, as the Q_OBJECT class is defined in this .cpp and its meta-object code
// is compiled nowhere else.
QTEST_GUILESS_MAIN(TestCsv)
#include "core/store/export.h"
#include "tst_csv.moc"
