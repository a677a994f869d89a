// The results site: what its pages hold, how the search form finds what the
// program's fold finds, and how a build replaces the old site.

#include "core/opendata/folderswap.h"
#include "core/ratings/days.h"
#include "core/review/notes.h"
#include "core/site/html.h"
#include "core/site/kanarows.h"
#include "core/site/ranking.h"
#include "core/site/searchform.h"
#include "core/site/site.h"
#include "core/store/textimport.h"
#include "core/views/analysis.h"
#include "core/views/matchindex.h"
#include "core/views/namelists.h"
#include "core/wording/textfold.h"
#include "core/wording/timeedit.h"
#include "tests/support/filelimit.h"
#include "tests/support/opendatadb.h"
#include "tools/generator.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <sys/stat.h>

// Makes gen::Sizes known to Qt's meta-type system, so that sizesSweep can carry it in a data
// column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(movrek::gen::Sizes)

using namespace movrek;
using namespace movrek::site;
using namespace movrek::test;
using namespace Qt::StringLiterals;

namespace {

// Every file of a site by its path in it, with its bytes.
QMap<QString, std::string> siteFiles(const QString &dir)
{
    // Hidden files are included, so a stray dot file makes two snapshots differ. QMap compares
    // keys and values, which lets a test compare whole sites with one QCOMPARE.
    QMap<QString, std::string> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(dir).relativeFilePath(path), readBytes(path));
    }
    return files;
}

// Tells whether a file was touched even if its bytes are the same: writing in place changes the
// modification time, and putting a new file in its place changes the inode.
struct Identity {
    std::int64_t mtimeNs = 0;
    ino_t inode = 0;
    friend bool operator==(const Identity &, const Identity &) = default;
};

Identity identityOf(const QString &path)
{
    // A path that cannot be examined gives a zero Identity, the same value that QMap::value()
    // returns for a path it does not hold.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    // The seconds are widened before the multiplication. 1,700,000,000 seconds become 1.7e18
    // nanoseconds, which a 64-bit integer holds and a 32-bit one does not.
    return {static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec, st.st_ino};
}

QMap<QString, Identity> identities(const QString &dir)
{
    QMap<QString, Identity> ids;
    for (const QString &path : siteFiles(dir).keys())
        ids.insert(path, identityOf(dir + u'/' + path));
    return ids;
}

// What a build left beside the site: folders whose names begin with a dot.
QStringList besideLeftovers(const QString &parent)
{
    // Without NoDotAndDotDot the entries . and .. would match the pattern and look like leftovers.
    return QDir(parent)
        .entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)
        .filter(QRegularExpression(u"^\\."_s));
}

// The locale is fixed, so the order of names does not depend on the machine that runs the test.
Options plainOptions(const QString &dataFolder = {})
{
    Options o;
    o.dataFolder = dataFolder;
    o.locale = QLocale(QLocale::Japanese, QLocale::Japan);
    return o;
}

int count(const std::string &hay, std::string_view needle)
{
    int n = 0;
    // The search goes on one byte after each hit, so overlapping hits count separately: aa is
    // found twice in aaa.
    for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1))
        ++n;
    return n;
}

std::string utf8(QStringView s)
{
    return s.toString().toStdString();
}

// Katakana as hiragana, and the other way; katakana as half-width kana; ASCII
// letters and digits as full-width ones: the ways one name may be typed.
QString toHiragana(QString s)
{
    // The two kana blocks lie 0x60 apart: ア U+30A2 becomes あ U+3042. The long mark ー, U+30FC, is
    // outside the range and stays.
    for (QChar &c : s)
        if (c.unicode() >= 0x30A1 && c.unicode() <= 0x30F6)
            c = QChar(c.unicode() - 0x60);
    return s;
}
QString toKatakana(QString s)
{
    // The same distance the other way: あ U+3042 becomes ア U+30A2. Iteration marks lie outside the
    // range and stay.
    for (QChar &c : s)
        if (c.unicode() >= 0x3041 && c.unicode() <= 0x3096)
            c = QChar(c.unicode() + 0x60);
    return s;
}
QString toHalfWidth(const QString &s)
{
    // full and half are parallel: the character at one index of the first becomes the one at the
    // same index of the second. A character added to one needs its partner at the same place in
    // the other.
    static const QString full =
        u"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲンァィゥェォャュョッー"_s;
    static const QString half = u"ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜｦﾝｧｨｩｪｫｬｭｮｯｰ"_s;
    QString out;
    // Decomposing first splits ガ into カ and U+3099, so the table needs no voiced kana and the
    // result is ｶ followed by ﾞ, two characters.
    for (const QChar c : s.normalized(QString::NormalizationForm_D)) {
        if (const qsizetype at = full.indexOf(c); at >= 0)
            out += half[at];
        else if (c == u'\u3099')
            out += u'ﾞ';
        else if (c == u'\u309A')
            out += u'ﾟ';
        else
            out += c;
    }
    return out;
}
QString toFullWidth(QString s)
{
    // ASCII and its full-width forms lie 0xFEE0 apart: A, U+0041, becomes Ａ, U+FF21. Blanks and
    // punctuation are left alone.
    for (QChar &c : s)
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            c = QChar(c.unicode() + 0xFEE0);
    return s;
}

// A database with texts that must be escaped, and a match note.
MemoryDb hostileDb()
{
    // The texts try different ways out of a page: a script element, an image with a handler,
    // quotes that could end an attribute, and a closing tag before a script. Japanese text goes
    // through sj() because records hold Shift-JIS; plain ASCII has the same bytes there.
    MemoryDb db = smallDb(u"<b>Bad</b> & \"Co\" 'x'");
    db.sk[0].Biko.assign("<script>alert(1)</script>");
    db.tk[0].TaikaiName.assign(sj(u"大会 <img src=x onerror=alert(2)> & more"));
    db.tk[0].Kaijo.assign("\"Hall\" & <Arena>");
    db.mk[0].Biko.assign("</dd><script>alert(3)</script>");
    db.mk[0].WinCD.assign("<i>KO</i>");
    return db;
}

} // namespace

// initTestCase() runs before all other slots and fills the two members that the search form and
// match index tests rely on.
class TestSite : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void escaping_data();
    void escaping();
    void databaseTextsAreEscapedOnEveryPage();
    void everyPageHasThePolicyAndNothingFromOutside();

    void searchFormAgreesWithTheFold();
    void typedTexts_data();
    void typedTexts();
    void kanaRows_data();
    void kanaRows();

    void matchIndexIsTheScan();
    void pagesOfTheSample();
    void sizesSweep_data();
    void sizesSweep();
    void rankingSeam();
    void rankingFromTheRatings();
    void recordsWithoutNamesAreLinkedByNumber();
    void notesOnlyWhenAsked();
    void unshownTextsAreNamed();

    void refusesAFolderThatIsNoSite_data();
    void refusesAFolderThatIsNoSite();
    void refusesAFileLeftInTheSite();
    void rebuildKeepsUnchangedFiles();
    void rebuildRewritesOnlyWhatChanged();
    void pageEditedInTheSiteIsRewritten();
    void failingBuildLeavesTheOldSite();

private:
    // Holds the generated database, already imported, until the test object is destroyed.
    QTemporaryDir generated_;
    // Read by searchFormAgreesWithTheFold() both as the texts to search in and as the source of
    // typed parts.
    std::vector<QString> sampleNames_;
};

void TestSite::initTestCase()
{
    // Names of the sample and of a generated database: the haystacks of the
    // search form's test.
    SampleDb sample;
    // Takes the three name fields of each fighter, leaving out empty ones, and decodes them for
    // display.
    const auto names = [&](const RecordImage &sk) {
        TBatlerRec b;
        for (std::int64_t i = 0; i < sk.count(); ++i) {
            sk.read(i, b);
            for (const std::string_view n : {b.NipName.view(), b.IndexName.view(), b.AlpName.view()})
                if (!n.empty())
                    sampleNames_.push_back(codec::toDisplay(n));
        }
    };
    names(sample.source().sk);
    gen::writeDatabase(generated_.path(), {10, 600, 20, 400}, 7);
    DataStore store(generated_.path());
    // The import has to come before openAll(). matchIndexIsTheScan() opens the same folder later
    // without importing, so it depends on this step.
    importAll(store, ImportMode::Startup);
    store.openAll();
    names(store.SK().snapshot());
    const RecordImage tk = store.TK().snapshot();
    TTaikaiRec e;
    for (std::int64_t i = 0; i < tk.count(); ++i) {
        tk.read(i, e);
        // Empty event names are not filtered out. They give no typed parts, but remain as texts in
        // which neither search may find anything.
        sampleNames_.push_back(codec::toDisplay(e.TaikaiName.view()));
        sampleNames_.push_back(codec::toDisplay(e.ShortName.view()));
    }
}

void TestSite::escaping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("replaced");
    QTest::newRow("plain") << u"山田 太郎"_s << u"山田 太郎"_s << 0;
    QTest::newRow("markup") << u"<script>alert(\"x\")</script>"_s
                            << u"&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;"_s << 0;
    QTest::newRow("ampersand and apostrophe") << u"A&B's"_s << u"A&amp;B&#39;s"_s << 0;
    // The ampersand is escaped even where the text already looks like an entity, so a reader sees
    // the five characters &amp; as they were stored.
    QTest::newRow("an entity stays text") << u"&amp;"_s << u"&amp;amp;"_s << 0;
    // U+0001 and U+007F are replaced and counted, which makes 2. The tab is a control character
    // too but is kept.
    QTest::newRow("controls") << u"a\u0001b\tc\u007F"_s << u"a\uFFFDb\tc\uFFFD"_s << 2;
}

void TestSite::escaping()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    QFETCH(int, replaced);
    std::string out;
    // The input is Shift-JIS and the output UTF-8. The number returned counts replaced characters,
    // not escaped ones, so markup gives 0.
    QCOMPARE(static_cast<int>(appendText(out, sj(text))), replaced);
    QCOMPARE(QString::fromStdString(out), html);
}

void TestSite::databaseTextsAreEscapedOnEveryPage()
{
    QTemporaryDir out;
    const Result r = writeSite(hostileDb().source(), out.filePath(u"site"_s), plainOptions());
    // Escaping loses nothing, so a site full of markup still counts as completely shown.
    QVERIFY(r.allShown());
    const QMap<QString, std::string> files = siteFiles(out.filePath(u"site"_s));
    for (auto f = files.begin(); f != files.end(); ++f) {
        if (!f.key().endsWith(u".html"))
            continue;
        // Each piece is the start of one of the hostile texts in raw form. Finding it on any page
        // means that some place writes that text without escaping.
        for (const char *raw : {"<script>alert", "<img src=x", "<b>Bad", "<i>KO", "</dd><script", "<Arena>"})
            QVERIFY2(f.value().find(raw) == std::string::npos, qPrintable(f.key() + u": "_s + QString::fromUtf8(raw)));
        QCOMPARE(count(f.value(), "<script"), 1); // the site's own script alone
    }
    // Indexing a const QMap returns a copy, whose life the reference extends. A page that was not
    // written comes back as an empty string and fails at the next find().
    const std::string &fighter = files[u"fighters/0.html"_s];
    QVERIFY(fighter.find("&lt;script&gt;alert(1)&lt;/script&gt;") != std::string::npos);
    const std::string &event = files[u"events/0.html"_s];
    QVERIFY(event.find(utf8(u"大会 &lt;img src=x onerror=alert(2)&gt; &amp; more")) != std::string::npos);
    QVERIFY(event.find("&quot;Hall&quot; &amp; &lt;Arena&gt;") != std::string::npos);
    QVERIFY(event.find("&lt;/dd&gt;&lt;script&gt;alert(3)&lt;/script&gt;") != std::string::npos);
    QVERIFY(event.find("&lt;b&gt;Bad&lt;/b&gt; &amp; &quot;Co&quot; &#39;x&#39;") != std::string::npos);
    // The index is a script: its strings are JavaScript literals, the names as they are.
    QVERIFY(files[u"search-index.js"_s].starts_with("movrekSearch({"));
    QVERIFY(files[u"search-index.js"_s].find(R"(parts:["search/f0.js","search/e0.js"])") != std::string::npos);
    const std::string &part = files[u"search/f0.js"_s];
    QVERIFY(part.starts_with("movrekSearchPart({kind:\"fighters\",from:0,per:3,"));
    QVERIFY(part.find(R"(<b>Bad</b> & \"Co\" 'x')") != std::string::npos);
}

void TestSite::everyPageHasThePolicyAndNothingFromOutside()
{
    SampleDb db;
    QTemporaryDir out;
    writeSite(db.source(), out.path(), plainOptions(db.dir.path()));
    // Captures the value of each src and href attribute; the raw string delimiter re allows quotes
    // and brackets inside the pattern.
    const QRegularExpression reference(uR"re((?:src|href)="([^"]*)")re"_s);
    const QMap<QString, std::string> files = siteFiles(out.path());
    int pages = 0;
    for (auto f = files.begin(); f != files.end(); ++f) {
        if (!f.key().endsWith(u".html"))
            continue;
        ++pages;
        const QString page = QString::fromStdString(f.value());
        QVERIFY(page.startsWith(u"<!DOCTYPE html>\n<html lang=\"ja\">"_s));
        QVERIFY(page.contains(u"<meta charset=\"utf-8\">"_s));
        QVERIFY(page.contains(u"content=\"default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
                              u"base-uri 'none'; form-action 'none'\""_s));
        // The policy allows styles from the site's own files alone, so a browser would ignore a
        // style attribute.
        QVERIFY(!page.contains(u"style=\""_s));
        // Every link and source is a file of the site (an anchor of one).
        for (auto m = reference.globalMatch(page); m.hasNext();) {
            const QString target = m.next().captured(1);
            // A colon would mean a scheme such as https: or javascript:. An address beginning with
            // two slashes has none, but then fails below because it names no file of the site.
            QVERIFY2(!target.contains(u':'), qPrintable(f.key() + u": "_s + target));
            // The part before # is the file. For a link such as #m3 it is empty and the target is
            // the page itself.
            const QString file = target.section(u'#', 0, 0);
            if (file.isEmpty())
                continue;
            const QString resolved = QDir::cleanPath(QFileInfo(f.key()).path() + u'/' + file);
            QVERIFY2(files.contains(resolved), qPrintable(f.key() + u" → "_s + target));
        }
    }
    // The fixed count keeps the loop from passing on a site with too few pages; 80 are fighters
    // and 40 are events.
    QCOMPARE(pages, 1 + 80 + 40 + 4 + 10);
}

// For every name of the sample and of a generated database and every way of
// typing a part of one, the site's search form finds what the program's
// fold (ICU's root collation without its third level) finds.
void TestSite::searchFormAgreesWithTheFold()
{
    // Cases picked by hand where kana, width and letter case meet: voiced and unvoiced, small and
    // large, iteration marks, long marks, dashes, the Roman numeral Ⅱ and both blanks.
    QStringList typed = {u"か"_s, u"が"_s, u"ｶﾞ"_s,  u"ｶ"_s,      u"ゝ"_s, u"ヽ"_s, u"ゞ"_s, u"ヾ"_s, u"ぁ"_s, u"ァ"_s,
                         u"っ"_s, u"ッ"_s, u"ー"_s,  u"ｰ"_s,      u"～"_s, u"〜"_s, u"－"_s, u"−"_s,  u"・"_s, u"ﾟ"_s,
                         u"ｹ"_s,  u"ヶ"_s, u"TAR"_s, u"ｔａｒ"_s, u"Ⅱ"_s,  u"ii"_s, u"１"_s, u"1"_s,  u"　"_s, u" "_s};
    // Parts of the names: every start, one to three characters long, as
    // written and typed in the other kana, in half-width kana, in
    // full-width letters and in the other letter case.
    for (std::size_t k = 0; k < sampleNames_.size(); k += 7) {
        const QString &name = sampleNames_[k];
        // Starts go up by two: a name of five characters has starts 0, 2 and 4, which give 3, 3
        // and 1 parts.
        for (qsizetype at = 0; at < name.size(); at += 2)
            for (qsizetype len = 1; len <= 3 && at + len <= name.size(); ++len) {
                const QString part = name.mid(at, len);
                // Seven spellings of one part. Many turn out equal, such as the hiragana and
                // katakana forms of a kanji, so duplicates are dropped before the costly
                // comparison.
                typed << part << toHiragana(part) << toKatakana(part) << toHalfWidth(part) << toFullWidth(part)
                      << part.toUpper() << part.toLower();
            }
    }
    typed.removeDuplicates();
    // folded and forms run parallel to sampleNames_: index i is the same name in all three.
    std::vector<FoldedText> folded;
    std::vector<QString> forms;
    for (const QString &n : sampleNames_) {
        folded.push_back(fold(n));
        forms.push_back(searchForm(n));
    }
    int found = 0, compared = 0;
    for (const QString &t : std::as_const(typed)) {
        const FoldedNeedle needle(t);
        // Typed text has a function of its own, apart from the searchForm() used for stored names.
        // The two forms still have to meet in searchFormContains().
        const QString form = typedSearchForm(t);
        // A typed text that comes out empty on either side is skipped; what an empty search should
        // find is not compared here.
        if (needle.empty() || form.isEmpty())
            continue;
        for (std::size_t i = 0; i < forms.size(); ++i) {
            const bool byFold = needle.foundIn(folded[i]);
            const bool byForm = searchFormContains(forms[i], form);
            // The failure text gives both verdicts and both forms, since the typed character and
            // its form often look alike in print.
            QVERIFY2(byFold == byForm, qPrintable(u"「%1」 in 「%2」: fold %3, search form %4 (「%5」 in 「%6」)"_s.arg(
                                           t, sampleNames_[i], byFold ? u"found"_s : u"not found"_s,
                                           byForm ? u"found"_s : u"not found"_s, form, forms[i])));
            found += byFold;
            ++compared;
        }
    }
    // Equal answers prove little if nothing was compared or nothing found, so both counts need a
    // floor.
    QVERIFY(compared > 100000);
    QVERIFY(found > 1000);
}

void TestSite::typedTexts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("form");
    QTest::newRow("katakana") << u"タルサ"_s << u"たるさ"_s;
    // Voiced kana are stored as the base letter plus the combining mark U+3099. Half-width ｶﾞ and
    // full-width ガ thus end in the same two characters, and か is found inside が.
    QTest::newRow("half-width voiced") << u"ｶﾞﾄﾞｰ"_s << u"か\u3099と\u3099ー"_s;
    QTest::newRow("voiced") << u"ガド"_s << u"か\u3099と\u3099"_s;
    QTest::newRow("semi-voiced") << u"ﾎﾟﾎﾟ"_s << u"ほ\u309Aほ\u309A"_s;
    QTest::newRow("full-width Latin") << u"ＴＡＲＳＡ１"_s << u"tarsa1"_s;
    QTest::newRow("small kana") << u"ァッヶ"_s << u"あつけ"_s;
    // A voiced iteration mark is split the same way: ヾ becomes ゝ and U+3099.
    QTest::newRow("iteration marks") << u"ヽヾゝゞ"_s << u"ゝゝ\u3099ゝゝ\u3099"_s;
    QTest::newRow("wave dash as stored") << u"〜"_s << u"~"_s;
    QTest::newRow("minus as stored") << u"−"_s << u"-"_s;
    QTest::newRow("roman numeral") << u"Ⅱ世"_s << u"ii世"_s;
}

// The forms the page's script must make of these, as the browser test checks.
void TestSite::typedTexts()
{
    QFETCH(QString, typed);
    QFETCH(QString, form);
    QCOMPARE(typedSearchForm(typed), form);
}

void TestSite::kanaRows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("row");
    QTest::newRow("hiragana") << u"あべ"_s << 0;
    QTest::newRow("katakana voiced") << u"ガイア"_s << 1;
    QTest::newRow("half-width voiced") << u"ｶﾞｲｱ"_s << 1;
    // ヴ counts by its base ウ and so stands in the first row, with あ.
    QTest::newRow("vu") << u"ヴァン"_s << 0;
    QTest::newRow("small tsu") << u"ッド"_s << 3;
    QTest::newRow("wa row") << u"ンボ"_s << 9;
    QTest::newRow("semi-voiced") << u"ポポ"_s << 5;
    // Names that do not begin with kana share the last row: kanji, Latin letters and the empty
    // name.
    QTest::newRow("kanji") << u"山田"_s << KanaRows - 1;
    QTest::newRow("Latin") << u"Sam"_s << KanaRows - 1;
    QTest::newRow("empty") << QString() << KanaRows - 1;
}

void TestSite::kanaRows()
{
    QFETCH(QString, name);
    QFETCH(int, row);
    QCOMPARE(kanaRowOf(name), row);
}

// BatlerGrid and TaikaiGrid can be filled by scanning the match records or from a MatchIndex. Both
// ways must give the same rows in the same order, and for a fighter the same totals.
void TestSite::matchIndexIsTheScan()
{
    DataStore store(generated_.path());
    store.openAll();
    const GridSource src = GridSource::of(store);
    const MatchIndex index = MatchIndex::build(src.mk, src.sk.count(), src.tk.count());
    // Takes every thirteenth fighter, numbers 0, 13, 26 and so on, to limit the number of scans;
    // events are all compared.
    for (int n = 0; n < src.sk.count(); n += 13) {
        TSensekiRec a, b;
        const BatlerGrid scanned = BatlerGrid::fill(src, n, a);
        const BatlerGrid indexed = BatlerGrid::of(src, n, index.ofFighter(static_cast<std::uint32_t>(n)), b);
        // The row counts are compared first, so that the loop below stays within both grids.
        QCOMPARE(indexed.rows(), scanned.rows());
        QCOMPARE(b, a);
        for (int row = 0; row < scanned.rows(); ++row)
            QCOMPARE(indexed.hidden(row), scanned.hidden(row));
    }
    for (int t = 0; t < src.tk.count(); ++t) {
        const TaikaiGrid scanned = TaikaiGrid::fill(src, t);
        const TaikaiGrid indexed = TaikaiGrid::of(src, index.ofEvent(static_cast<std::uint32_t>(t)));
        QCOMPARE(indexed.rows(), scanned.rows());
        for (int row = 0; row < scanned.rows(); ++row)
            QCOMPARE(indexed.hidden(row), scanned.hidden(row));
    }
}

void TestSite::pagesOfTheSample()
{
    SampleDb db;
    QTemporaryDir out;
    const Options options = plainOptions(db.dir.path());
    const Result r = writeSite(db.source(), out.path(), options);
    // The first five numbers are the pages, as in the policy test; 3 and 2 are other files. The
    // marker is not counted in written.
    QCOMPARE(r.written, static_cast<std::int64_t>(1 + 80 + 40 + 4 + 10 + 3 + 2));
    QCOMPARE(r.kept, 0);
    const QMap<QString, std::string> files = siteFiles(out.path());
    const opendata::Source src = db.source();
    const GridSource grid{src.mk, src.tk, src.sk};

    // An event's page: each of its matches once as an anchor, both fighters linked.
    for (int t = 0; t < src.tk.count(); ++t) {
        const std::string &page = files[u"events/%1.html"_s.arg(t)];
        const TaikaiGrid g = TaikaiGrid::fill(grid, t);
        for (int row = 0; row < g.rows(); ++row) {
            // hidden() gives record numbers, not positions in the grid: here the match and its two
            // fighters, from which anchors and page names are made.
            const auto [m, a, b] = g.hidden(row);
            // The closing quote belongs to the search text, so m1 is not also counted inside m12.
            QCOMPARE(count(page, "id=\"m" + std::to_string(m) + "\""), 1);
            QVERIFY(page.find("<a href=\"../fighters/" + std::to_string(a) + ".html\">") != std::string::npos);
            QVERIFY(page.find("<a href=\"../fighters/" + std::to_string(b) + ".html\">") != std::string::npos);
            QVERIFY(page.find(site::text(TimeEdit(src.mk.at<TMatchRec>(m), true).finish)) != std::string::npos);
        }
    }
    // A fighter's page: every match, in record order, linked to its event's
    // anchor; a head-to-head section for every opponent.
    for (int n = 0; n < src.sk.count(); ++n) {
        const std::string &page = files[u"fighters/%1.html"_s.arg(n)];
        TSensekiRec s;
        const BatlerGrid g = BatlerGrid::fill(grid, n, s);
        // last only moves forward. As each link must stand behind the one before, this proves the
        // order as well as the presence of the matches.
        std::size_t last = 0;
        for (int row = 0; row < g.rows(); ++row) {
            // For a fighter the record numbers come as event, match, the fighter and the opponent,
            // unlike the event grid above.
            const auto [t, m, self, opponent] = g.hidden(row);
            const std::string link = "<a href=\"../events/" + std::to_string(t) + ".html#m" + std::to_string(m) + "\">";
            const std::size_t at = page.find(link);
            QVERIFY2(at != std::string::npos && at > last, qPrintable(u"fighter %1 match %2"_s.arg(n).arg(m)));
            last = at;
            // Two fighters may meet several times, yet the opponent has one section: the count is
            // 1 for each of those rows.
            QCOMPARE(count(page, "id=\"h" + std::to_string(opponent) + "\""), 1);
        }
        // The total is the sum of wins, losses and draws: 5, 3 and 1 would read 9 戦 5 勝 3 敗 1 分.
        const std::string total = std::to_string(s.Wins + s.Losses + s.Draws) + " 戦 " + std::to_string(s.Wins) + " 勝 "
                                  + std::to_string(s.Losses) + " 敗 " + std::to_string(s.Draws) + " 分";
        QVERIFY(page.find(total) != std::string::npos);
    }
    // The kana rows hold every fighter once, in the fighter list's order.
    const FighterList list = FighterList::build(src.sk, options.order, options.locale);
    // Counts on how many kana pages a fighter appears. At the end 0 would mean a fighter left out
    // and 2 a fighter listed in two rows.
    std::vector<int> seen(static_cast<std::size_t>(src.sk.count()), 0);
    for (int row = 0; row < KanaRows; ++row) {
        // Not every row needs a page, so a missing one is passed over here. A fighter lost that
        // way still shows in seen.
        const QString name = u"kana/%1.html"_s.arg(kanaRowSlug(row));
        if (!files.contains(name))
            continue;
        const std::string &page = files[name];
        std::size_t last = 0;
        for (int e = 0; e < list.size(); ++e) {
            const std::size_t at = page.find("<a href=\"../fighters/" + std::to_string(list.fighter(e)) + ".html\">");
            if (at == std::string::npos)
                continue;
            // Going through the list in its order and finding links further and further down
            // proves that the page is sorted like the list.
            QVERIFY(at > last);
            last = at;
            QCOMPARE(kanaRowOf(list.name(e)), row);
            ++seen[list.fighter(e)];
        }
    }
    QVERIFY(std::all_of(seen.begin(), seen.end(), [](int c) { return c == 1; }));
    // The front page: the counts, every year, the record tables.
    const std::string &front = files[u"index.html"_s];
    for (const char *c : {"選手 <b>80</b> 人", "大会 <b>40</b> 大会", "試合 <b>400</b> 試合"})
        QVERIFY2(front.find(c) != std::string::npos, c);
    for (const RecordTable t : AllRecordTables)
        QVERIFY(front.find("<h3>" + recordTitle(t).toStdString() + "</h3>") != std::string::npos);
    // No ranking was put into the options, so the front page must not carry an empty section for
    // it.
    QVERIFY(front.find("ランキング") == std::string::npos);
    // The marker lists every file but itself.
    const std::string &marker = files[markerName()];
    QVERIFY(marker.starts_with("movrek-site 1\n"));
    // The tab before and the newline after tie the search to a whole path. Without them index.html
    // would also match the end of a longer path.
    for (const QString &path : files.keys())
        QCOMPARE(count(marker, "\t" + path.toStdString() + "\n"), path == markerName() ? 0 : 1);
}

void TestSite::sizesSweep_data()
{
    QTest::addColumn<gen::Sizes>("sizes");
    // A database without records must still give a site, as the test demands files written for
    // this row too.
    QTest::newRow("empty") << gen::Sizes{0, 0, 0, 0};
    QTest::newRow("one of each") << gen::Sizes{1, 2, 1, 1};
    QTest::newRow("no matches") << gen::Sizes{3, 50, 10, 0};
    QTest::newRow("small") << gen::Sizes{5, 120, 30, 600};
    QTest::newRow("medium") << gen::Sizes{40, 3000, 800, 20000};
}

// Over databases of every size: one page per fighter and event, each match
// an anchor of exactly one event page, what the marker says is what is there.
void TestSite::sizesSweep()
{
    QFETCH(gen::Sizes, sizes);
    QTemporaryDir data;
    gen::writeDatabase(data.path(), sizes, 3);
    DataStore store(data.path());
    importAll(store, ImportMode::Startup);
    store.openAll();
    QTemporaryDir out;
    const QString site = out.filePath(u"site"_s);
    const Result r = writeSite(opendata::Source::of(store), site, plainOptions(data.path()));
    QVERIFY(r.wroteAnything());
    QCOMPARE(QDir(site + u"/fighters"_s).entryList(QDir::Files).size(), sizes.fighters);
    QCOMPARE(QDir(site + u"/events"_s).entryList(QDir::Files).size(), sizes.events);
    // One counter per match record. With no matches the vector is empty and all_of() is true.
    std::vector<int> anchors(static_cast<std::size_t>(sizes.matches), 0);
    // Looks for article elements, so the links to #m anchors on other pages are not counted.
    const QRegularExpression anchor(u"<article id=\"m(\\d+)\""_s);
    for (const QString &name : QDir(site + u"/events"_s).entryList(QDir::Files))
        for (auto m = anchor.globalMatch(QString::fromStdString(readBytes(site + u"/events/"_s + name))); m.hasNext();)
            ++anchors[m.next().captured(1).toUInt()];
    QVERIFY(std::all_of(anchors.begin(), anchors.end(), [](int c) { return c == 1; }));
    // written and kept together cover each file except the marker, hence the 1 taken off.
    QCOMPARE(r.written + r.kept, static_cast<std::int64_t>(siteFiles(site).size()) - 1);
    // The site is built beside its final place, so the parent folder is checked for hidden folders
    // left over.
    QCOMPARE(besideLeftovers(out.path()), QStringList());
}

void TestSite::rankingSeam()
{
    QTemporaryDir out;
    Options o = plainOptions();
    // An entry is rank, fighter number, name and rating, the last two as finished texts. The site
    // prints them without calculating, but escapes the name.
    o.ranking = {{1, 1, u"<Mike>"_s, u"1,612"_s}, {2, 0, u"山田　太郎"_s, u"1,498"_s}};
    writeSite(smallDb().source(), out.path(), o);
    const std::string front = readBytes(out.filePath(u"index.html"_s));
    QVERIFY(front.find("<h2>ランキング</h2>") != std::string::npos);
    // Rank 1 links to fighters/1.html and rank 2 to fighters/0.html: the link follows the fighter
    // number and not the rank.
    QVERIFY(front.find("<td>1</td><td><a href=\"fighters/1.html\">&lt;Mike&gt;</a></td><td>1,612</td>")
            != std::string::npos);
    QVERIFY(front.find("<td>2</td><td><a href=\"fighters/0.html\">") != std::string::npos);
}

void TestSite::rankingFromTheRatings()
{
    // The front page ranks as the ranking window does on the latest day: the
    // best-rated first, each row linked to its fighter.
    SampleDb db;
    const auto ratings = std::make_shared<const Ratings>(Ratings::compute(GridSource::of(db.store)));
    RankingQuery q;
    // setRanking() is given no day, so the test takes the latest one of the history and expects
    // the same choice there.
    q.day = ratings->history().latestDay();
    const RatingRanking all = RatingRanking::of(ratings, q);
    // More than three rows are needed to see that the list is cut at three and not merely short.
    QVERIFY(all.rows() > 3);
    Options o = plainOptions();
    setRanking(o, ratings, 3);
    QCOMPARE(o.ranking.size(), std::size_t{3});
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(o.ranking[std::size_t(row)].rank, row + 1);
        QCOMPARE(o.ranking[std::size_t(row)].fighter, all.row(row).fighter);
        // Column 2 of the ranking window is the rating. The site's text begins with that same
        // number and goes on with ± and a margin.
        QVERIFY(o.ranking[std::size_t(row)].rating.startsWith(codec::toDisplay(all.cell(row, 2)) + u" ±"_s));
    }
    QVERIFY(all.row(0).rating >= all.row(1).rating);
    QVERIFY2(o.rankingNote.startsWith(codec::toDisplay(dayText(q.day)) + u" の全履歴レーティング"_s),
             qPrintable(o.rankingNote));
    QTemporaryDir out;
    writeSite(db.source(), out.path(), o);
    const std::string front = readBytes(out.filePath(u"index.html"_s));
    QVERIFY(front.find("<h2>ランキング</h2>\n<p>" + o.rankingNote.toStdString() + "</p>") != std::string::npos);
    QVERIFY(front.find("<td>1</td><td><a href=\"fighters/" + std::to_string(all.row(0).fighter) + ".html\">")
            != std::string::npos);

    // Records without a counting match: no ranking, and no section.
    Options none = plainOptions();
    // An empty GridSource has no matches. Both the list and the note must stay empty, since a note
    // alone would describe a ranking that is not there.
    setRanking(none, std::make_shared<const Ratings>(Ratings::compute(GridSource{})));
    QVERIFY(none.ranking.empty());
    QVERIFY(none.rankingNote.isEmpty());
}

void TestSite::recordsWithoutNamesAreLinkedByNumber()
{
    MemoryDb db = smallDb();
    // Only the displayed name is cleared. Without a fallback the link would have no text and could
    // not be clicked.
    db.sk[1].NipName.assign("");
    db.tk[0].TaikaiName.assign("");
    QTemporaryDir out;
    writeSite(db.source(), out.path(), plainOptions());
    const std::string event = readBytes(out.filePath(u"events/0.html"_s));
    QVERIFY(event.find("<a href=\"../fighters/1.html\">（選手 1）</a>") != std::string::npos);
    // With TaikaiName empty, the event's own page and the year page below both show 新春, so the two
    // agree on what replaces the name.
    QVERIFY(event.find(utf8(u"<h1>新春</h1>")) != std::string::npos);
    const std::string year = readBytes(out.filePath(u"years/2021.html"_s));
    QVERIFY(year.find(utf8(u"<a href=\"../events/0.html\">新春</a>")) != std::string::npos);
}

void TestSite::notesOnlyWhenAsked()
{
    QTemporaryDir data;
    const QString folder = noteFolder(data.path(), 0);
    ensureNoteFolder(folder);
    writeBytes(folder + u"/M0000_00.TXT"_s, sj(u"<b>名勝負</b>\r\n二行目"));
    // 81 is the first byte of a two-byte Shift-JIS character. With nothing after it, it cannot be
    // read and has to come out as U+FFFD.
    writeBytes(folder + u"/T0000_00.TXT"_s, "Event note \x81");
    QTemporaryDir out;
    Options o = plainOptions(data.path());
    Result r = writeSite(smallDb().source(), out.filePath(u"plain"_s), o);
    // Without the notes option the damaged note does not count as a loss, although its file is in
    // the data folder.
    QVERIFY(r.allShown());
    QVERIFY(readBytes(out.filePath(u"plain/events/0.html"_s)).find("観戦記") == std::string::npos);

    o.notes = true;
    r = writeSite(smallDb().source(), out.filePath(u"notes"_s), o);
    const std::string event = readBytes(out.filePath(u"notes/events/0.html"_s));
    const std::size_t match = event.find("<article id=\"m0\"");
    // The note is escaped like a database text, and its CR LF becomes a plain LF. Comparing
    // positions shows that it stands after the start of its match.
    const std::size_t note = event.find("&lt;b&gt;名勝負&lt;/b&gt;\n二行目");
    QVERIFY(match != std::string::npos && note != std::string::npos && note > match);
    // EF BF BD is U+FFFD in UTF-8.
    QVERIFY(event.find("Event note \xEF\xBF\xBD") != std::string::npos);
    QVERIFY(!r.allShown());
    // Of the two notes just the event's was damaged, so one entry naming that file is expected.
    QCOMPARE(r.notesReplaced.size(), 1);
    QVERIFY(r.notesReplaced.front().contains(u"T0000_00.TXT"_s));
}

void TestSite::unshownTextsAreNamed()
{
    MemoryDb db = smallDb();
    // A first byte with no second one: the name is cut off in the middle of a character.
    db.sk[1].NipName.assign("Mike\x81");
    // A complete pair of bytes that stands for no character. It counts as one unreadable
    // character, not two.
    db.mk[0].WinCD.assign("\x85\x40");
    QTemporaryDir out;
    const Result r = writeSite(db.source(), out.path(), plainOptions());
    QVERIFY(!r.allShown());
    // Fields are counted here, not the places that show them: the damaged name is used on several
    // pages and still counts once.
    QCOMPARE(r.data.replaced.fieldCount(), 2u);
    const QStringList lines = unshownLines(r);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], u"SK.Dat のレコード 1: 氏名（列2）の 読めない文字 1 個を U+FFFD（\uFFFD）で書きました"_s);
    QCOMPARE(lines[1], u"MK.Dat のレコード 0: 決め技（列11）の 読めない文字 1 個を U+FFFD（\uFFFD）で書きました"_s);
    QVERIFY(readBytes(out.filePath(u"fighters/1.html"_s)).find("Mike\xEF\xBF\xBD") != std::string::npos);
}

void TestSite::refusesAFolderThatIsNoSite_data()
{
    QTest::addColumn<QString>("marker");
    // A null marker means that no marker file is written. The other row writes one whose text does
    // not begin as a site's marker does.
    QTest::newRow("no marker") << QString();
    QTest::newRow("a marker of another form") << u"not a site\n"_s;
}

void TestSite::refusesAFolderThatIsNoSite()
{
    QFETCH(QString, marker);
    QTemporaryDir out;
    const QString dir = out.filePath(u"mine"_s);
    QVERIFY(QDir().mkdir(dir));
    writeBytes(dir + u"/index.html"_s, "my own page");
    if (!marker.isEmpty())
        writeBytes(dir + u'/' + markerName(), marker.toStdString());
    const QMap<QString, std::string> before = siteFiles(dir);
    QVERIFY_THROWS_EXCEPTION(NotASite, writeSite(smallDb().source(), dir, plainOptions()));
    // The refusal must come before anything is changed: the owner's page and the folder's other
    // contents are as they were.
    QCOMPARE(siteFiles(dir), before);
    QCOMPARE(besideLeftovers(out.path()), QStringList());
    // An empty folder is taken.
    const QString empty = out.filePath(u"empty"_s);
    QVERIFY(QDir().mkdir(empty));
    QVERIFY(writeSite(smallDb().source(), empty, plainOptions()).written > 0);
}

void TestSite::refusesAFileLeftInTheSite()
{
    QTemporaryDir out;
    writeSite(smallDb().source(), out.path(), plainOptions());
    // The marker does not list this file, so it belongs to the owner. Replacing the folder would
    // delete it.
    writeBytes(out.filePath(u"fighters/CNAME"_s), "mine");
    const QMap<QString, std::string> before = siteFiles(out.path());
    try {
        writeSite(smallDb().source(), out.path(), plainOptions());
        // QFAIL leaves the test function, so the comparison at the end is reached only after the
        // exception.
        QFAIL("the site was replaced with a file of its owner in it");
    } catch (const opendata::ForeignEntries &e) {
        QVERIFY2(e.text().contains(u"fighters/CNAME"_s), qPrintable(e.text()));
    }
    QCOMPARE(siteFiles(out.path()), before);
}

void TestSite::rebuildKeepsUnchangedFiles()
{
    SampleDb db;
    QTemporaryDir out;
    const Result first = writeSite(db.source(), out.path(), plainOptions(db.dir.path()));
    const QMap<QString, std::string> bytes = siteFiles(out.path());
    QMap<QString, Identity> ids = identities(out.path());
    // The marker is left out here and below: it is not counted among the kept files, and its time
    // or inode may change.
    ids.remove(markerName());
    // File times move in steps of some milliseconds. Without the pause a file rewritten at once
    // could show the same time as before.
    QTest::qSleep(20);
    const Result second = writeSite(db.source(), out.path(), plainOptions(db.dir.path()));
    QCOMPARE(second.written, 0);
    // The second build must keep exactly as many files as the first one wrote.
    QCOMPARE(second.kept, first.written);
    QCOMPARE(second.removed, 0);
    QCOMPARE(siteFiles(out.path()), bytes);
    QMap<QString, Identity> now = identities(out.path());
    now.remove(markerName());
    QCOMPARE(now, ids);
    // The first arg() fills both places of %1, as all files were kept; the second turns bytes into
    // MiB with one decimal.
    QCOMPARE(countLines(second).last(),
             u"サイトのファイル %1 個（%2 MiB）: 書いた 0・前と同じ %1・消した 0"_s.arg(first.written)
                 .arg(static_cast<double>(second.bytes) / (1024.0 * 1024.0), 0, 'f', 1));
}

void TestSite::rebuildRewritesOnlyWhatChanged()
{
    MemoryDb db = smallDb();
    TBatlerRec third = db.sk[0];
    third.NipName.assign(sj(u"第三の男"));
    db.sk.push_back(third);
    QTemporaryDir out;
    writeSite(db.source(), out.path(), plainOptions());
    const QMap<QString, std::string> bytes = siteFiles(out.path());
    const QMap<QString, Identity> ids = identities(out.path());

    // The event renamed, the third fighter gone.
    db.tk[0].TaikaiName.assign(sj(u"改名した大会"));
    // The last record is removed, so the other fighters keep their numbers and page names. Taking
    // one from the middle would renumber those after it.
    db.sk.pop_back();
    QTest::qSleep(20);
    const Result r = writeSite(db.source(), out.path(), plainOptions());
    QCOMPARE(r.removed, 1);
    QVERIFY(!QFile::exists(out.filePath(u"fighters/2.html"_s)));
    const QMap<QString, std::string> after = siteFiles(out.path());
    int changed = 0;
    for (auto f = after.begin(); f != after.end(); ++f) {
        if (f.key() == markerName())
            continue;
        const bool differs = bytes.value(f.key()) != f.value();
        // Works in both directions: a page with new bytes must be a new or rewritten file, and a
        // page with the same bytes must not have been touched. A page without an earlier Identity
        // is compared with the zero one.
        QCOMPARE(identityOf(out.filePath(f.key())) != ids.value(f.key()), differs);
        changed += differs;
    }
    QCOMPARE(r.written, changed);
    // Everything in the folder is either kept or changed, apart from the marker, which accounts
    // for the 1.
    QCOMPARE(r.kept, static_cast<std::int64_t>(after.size()) - 1 - changed);
    QVERIFY(after[u"events/0.html"_s].find("改名した大会") != std::string::npos);
    QCOMPARE(after[u"site.css"_s], bytes[u"site.css"_s]);
}

void TestSite::pageEditedInTheSiteIsRewritten()
{
    QTemporaryDir out;
    writeSite(smallDb().source(), out.path(), plainOptions());
    const QString page = out.filePath(u"fighters/0.html"_s);
    const std::string bytes = readBytes(page);
    std::string edited = bytes;
    // The tag <h1> becomes <p1>. As the length stays the same, a check of file sizes would miss
    // the edit; the bytes themselves have to be compared.
    edited[edited.find("<h1>") + 1] = 'p'; // the same size, other bytes
    writeBytes(page, edited);
    const Result r = writeSite(smallDb().source(), out.path(), plainOptions());
    QCOMPARE(r.written, 1);
    QCOMPARE(readBytes(page), bytes);
}

void TestSite::failingBuildLeavesTheOldSite()
{
    QTemporaryDir out;
    const QString dir = out.filePath(u"site"_s);
    writeSite(smallDb().source(), dir, plainOptions());
    const QMap<QString, std::string> before = siteFiles(dir);
    SampleDb db;
    // Room for no page, and for some pages but not for the largest.
    for (const rlim_t limit : {rlim_t(2000), rlim_t(15000)}) {
        // Stays false if the build succeeds under the limit, so a limit that is too generous fails
        // the test too.
        bool failed = false;
        {
            // Lives in a block of its own, so that it is gone before the checks below run and
            // report.
            FileSizeLimit full(limit);
            try {
                writeSite(db.source(), dir, plainOptions(db.dir.path()));
            } catch (const opendata::ExportFailed &e) {
                // The error has to name a path inside the site the caller asked for, not in the
                // folder used for building, and has to say that the old site is unchanged.
                failed = e.code() == iocode::DiskFull && e.left() == opendata::ExportFailed::Left::Unchanged
                         && e.path().startsWith(dir + u'/');
            }
        }
        QVERIFY2(failed, qPrintable(QString::number(limit)));
        QCOMPARE(siteFiles(dir), before);
        QCOMPARE(besideLeftovers(out.path()), QStringList());
    }
}

// Gives the tests a QCoreApplication but no GUI, so they run without a display.
QTEST_GUILESS_MAIN(TestSite)
#include "tst_site.moc"
