// The one file-writing unit: files written through symbolic links (the link
// stays, the file it leads to gets the new bytes and keeps its mode), what it
// refuses, and the texts of the I/O errors it raises.

#include "core/base/ioerror.h"
#include "core/base/savefile.h"
#include "core/store/datastore.h"
#include "core/store/export.h"
#include "tests/faultinject/textedits.h"
#include "tests/support/asuser.h"
#include "tests/support/links.h"
#include "tests/support/testutil.h"

#include <QTest>

#include <cerrno>
#include <sys/stat.h>

using namespace movrek;
using namespace Qt::StringLiterals;

namespace {

// A folder with data/, synced/ and synced/deep/; links are made in it as
// "name=text" (relative to it), "@" in a text standing for its own path.
struct Tree {
    QTemporaryDir dir;
    QString root = QDir(dir.path()).canonicalPath();

    Tree()
    {
        QDir(root).mkpath(u"data"_s);
        QDir(root).mkpath(u"synced/deep"_s);
    }
    QString path(const QString &rel) const { return root + u'/' + rel; }
    void link(const QString &spec) const
    {
        const QString name = spec.section(u'=', 0, 0);
        const QString text = spec.section(u'=', 1).replace(u'@', root);
        QVERIFY2(::symlink(QFile::encodeName(text).constData(), QFile::encodeName(path(name)).constData()) == 0,
                 qPrintable(spec));
    }
    // The temporary files in every folder of the tree.
    QStringList temporaries() const
    {
        QStringList out;
        for (const QString &f : {u"data"_s, u"synced"_s, u"synced/deep"_s})
            for (const QString &name : test::temporaryFiles(path(f)))
                out << f + u'/' + name;
        return out;
    }
};

int newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<int>(0666 & ~mask);
}

void save(const QString &path, std::string_view bytes)
{
    SaveFile out(path);
    out.write(bytes);
    out.commit();
}

} // namespace

class TestSaveFile : public QObject {
    Q_OBJECT
private slots:
    void writesThroughLinks_data();
    void writesThroughLinks();
    void refusals_data();
    void refusals();
    void linkToAReadOnlyFileIsRefused();
    void foldersAreMadeOrTheCauseNamed();
    void exportWritesALinkedTextFileThroughTheLink();
    void errorTexts_data();
    void errorTexts();
};

void TestSaveFile::writesThroughLinks_data()
{
    QTest::addColumn<QStringList>("links"); // made in this order
    QTest::addColumn<QString>("written");   // the path given to the write
    QTest::addColumn<QString>("target");    // where the bytes land
    QTest::addColumn<bool>("targetExists"); // with "old" bytes and mode 0640
    QTest::newRow("no link") << QStringList() << u"data/MKT.TXT"_s << u"data/MKT.TXT"_s << true;
    QTest::newRow("absolute link") << QStringList{u"data/MKT.TXT=@/synced/MKT.TXT"_s} << u"data/MKT.TXT"_s
                                   << u"synced/MKT.TXT"_s << true;
    QTest::newRow("relative link") << QStringList{u"data/MKT.TXT=../synced/MKT.TXT"_s} << u"data/MKT.TXT"_s
                                   << u"synced/MKT.TXT"_s << true;
    QTest::newRow("chain of links") << QStringList{u"synced/next=@/synced/deep/MKT.TXT"_s,
                                                   u"data/MKT.TXT=../synced/next"_s}
                                    << u"data/MKT.TXT"_s << u"synced/deep/MKT.TXT"_s << true;
    // "deep/.." is the folder above where data/deep leads, not data/: the
    // system follows the link before it goes up.
    QTest::newRow("relative link through a linked folder")
        << QStringList{u"data/deep=../synced/deep"_s, u"data/MKT.TXT=deep/../MKT.TXT"_s} << u"data/MKT.TXT"_s
        << u"synced/MKT.TXT"_s << true;
    QTest::newRow("dangling link") << QStringList{u"data/MKT.TXT=../synced/new.TXT"_s} << u"data/MKT.TXT"_s
                                   << u"synced/new.TXT"_s << false;
    QTest::newRow("dangling chain") << QStringList{u"synced/next=deep/new.TXT"_s, u"data/MKT.TXT=../synced/next"_s}
                                    << u"data/MKT.TXT"_s << u"synced/deep/new.TXT"_s << false;
}

void TestSaveFile::writesThroughLinks()
{
    QFETCH(QStringList, links);
    QFETCH(QString, written);
    QFETCH(QString, target);
    QFETCH(bool, targetExists);
    Tree t;
    if (targetExists) {
        test::writeBytes(t.path(target), "old\r\n");
        QVERIFY(::chmod(QFile::encodeName(t.path(target)).constData(), 0640) == 0);
    }
    for (const QString &l : links)
        t.link(l);
    // Left by killed writes: beside the file written, and beside the link.
    const QString targetName = QFileInfo(target).fileName();
    test::writeBytes(t.path(QFileInfo(target).path() + u"/."_s + targetName + u".abc123"_s), "torn");
    test::writeBytes(t.path(u"data/.MKT.TXT.xyz789"_s), "torn");

    SaveFile out(t.path(written));
    QCOMPARE(out.target(), t.path(target));
    out.write("new\r\n");
    out.commit();

    QCOMPARE(test::readBytes(t.path(target)), std::string("new\r\n"));
    QCOMPARE(test::modeOf(t.path(target)), targetExists ? 0640 : newFileMode());
    for (const QString &l : links)
        QCOMPARE(test::linkText(t.path(l.section(u'=', 0, 0))), l.section(u'=', 1).replace(u'@', t.root));
    QCOMPARE(t.temporaries(), QStringList());
    // Read back through the path as given.
    QCOMPARE(test::readBytes(t.path(written)), std::string("new\r\n"));
}

void TestSaveFile::refusals_data()
{
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("code");
    QTest::newRow("dangling link into a missing folder")
        << QStringList{u"data/MKT.TXT=../gone/MKT.TXT"_s} << u"data/MKT.TXT"_s << iocode::FileNotFound;
    QTest::newRow("loop of links") << QStringList{u"data/a=b"_s, u"data/b=a"_s} << u"data/a"_s << ELOOP;
    QTest::newRow("link to a folder") << QStringList{u"data/MKT.TXT=../synced"_s} << u"data/MKT.TXT"_s
                                      << iocode::FolderInFilePlace;
    QTest::newRow("a folder in the file's place") << QStringList() << u"synced/deep"_s << iocode::FolderInFilePlace;
    QTest::newRow("a file in a folder's place") << QStringList() << u"data/file/MKT.TXT"_s << iocode::FileInFolderPlace;
}

void TestSaveFile::refusals()
{
    QFETCH(QStringList, links);
    QFETCH(QString, written);
    QFETCH(int, code);
    Tree t;
    test::writeBytes(t.path(u"data/file"_s), "a file");
    for (const QString &l : links)
        t.link(l);
    int got = 0;
    QString where;
    try {
        save(t.path(written), "new\r\n");
    } catch (const IoError &e) {
        got = e.code();
        where = e.path();
    }
    QCOMPARE(got, code);
    QCOMPARE(where, t.path(written));
    for (const QString &l : links)
        QCOMPARE(test::linkText(t.path(l.section(u'=', 0, 0))), l.section(u'=', 1).replace(u'@', t.root));
    QCOMPARE(test::readBytes(t.path(u"data/file"_s)), std::string("a file"));
    QVERIFY(!QFileInfo::exists(t.path(u"gone"_s)));
    QCOMPARE(t.temporaries(), QStringList());
}

void TestSaveFile::linkToAReadOnlyFileIsRefused()
{
    if (test::ranAsUser())
        return;
    Tree t;
    test::writeBytes(t.path(u"synced/MKT.TXT"_s), "kept\r\n");
    QVERIFY(::chmod(QFile::encodeName(t.path(u"synced/MKT.TXT"_s)).constData(), 0444) == 0);
    t.link(u"data/MKT.TXT=../synced/MKT.TXT"_s);
    int code = 0;
    try {
        save(t.path(u"data/MKT.TXT"_s), "new\r\n");
    } catch (const IoError &e) {
        code = e.code();
    }
    QCOMPARE(code, iocode::AccessDenied);
    QCOMPARE(test::readBytes(t.path(u"synced/MKT.TXT"_s)), std::string("kept\r\n"));
    QCOMPARE(test::modeOf(t.path(u"synced/MKT.TXT"_s)), 0444);
    QCOMPARE(test::linkText(t.path(u"data/MKT.TXT"_s)), u"../synced/MKT.TXT"_s);
    QCOMPARE(t.temporaries(), QStringList());
}

void TestSaveFile::foldersAreMadeOrTheCauseNamed()
{
    Tree t;
    makeFolders(t.path(u"data/Review/0012"_s));
    QVERIFY(QFileInfo(t.path(u"data/Review/0012"_s)).isDir());
    makeFolders(t.path(u"data/Review/0012"_s)); // there already: nothing to do

    test::writeBytes(t.path(u"data/file"_s), "a file");
    int code = 0;
    QString where;
    try {
        makeFolders(t.path(u"data/file/0012/deeper"_s));
    } catch (const IoError &e) {
        code = e.code();
        where = e.path();
    }
    // Named where the file stands in the way, and for what it is.
    QCOMPARE(code, iocode::FileInFolderPlace);
    QCOMPARE(where, t.path(u"data/file"_s));
    QCOMPARE(test::readBytes(t.path(u"data/file"_s)), std::string("a file"));
}

// The text files kept in a synced folder, linked into the data folder: the
// export writes there what it writes into a plain data folder, and the links stay.
void TestSaveFile::exportWritesALinkedTextFileThroughTheLink()
{
    const auto exported = [](const QString &folder) {
        DataStore store(folder);
        QVERIFY(!importAll(store, ImportMode::Startup).stoppedEarly());
        store.openAll();
        QVERIFY(exportAll(store).written);
        store.closeAll();
    };
    const auto withLfLines = [](const QString &path) {
        test::writeBytes(path, test::lfOnly(QByteArray::fromStdString(test::readBytes(path))).toStdString());
    };
    QTemporaryDir plain;
    test::copySample(plain.path());
    Tree t;
    test::copySample(t.path(u"data"_s));
    QVERIFY(QFile::rename(t.path(u"data/MKT.TXT"_s), t.path(u"synced/MKT.TXT"_s)));
    t.link(u"data/MKT.TXT=../synced/MKT.TXT"_s);
    for (const QString &f : {plain.filePath(u"MKT.TXT"_s), t.path(u"synced/MKT.TXT"_s)})
        withLfLines(f);
    const std::string before = test::readBytes(t.path(u"synced/MKT.TXT"_s));

    exported(plain.path());
    exported(t.path(u"data"_s));
    if (QTest::currentTestFailed())
        return;
    const std::string after = test::readBytes(t.path(u"synced/MKT.TXT"_s));
    QVERIFY(after != before);
    QCOMPARE(after, test::readBytes(plain.filePath(u"MKT.TXT"_s)));
    QCOMPARE(test::linkText(t.path(u"data/MKT.TXT"_s)), u"../synced/MKT.TXT"_s);
    QCOMPARE(t.temporaries(), QStringList());
    // The next start finds the record files a complete import of what the link leads to.
    DataStore again(t.path(u"data"_s));
    QVERIFY(openIfCurrent(again).has_value());
    QVERIFY(exportReadiness(again).ready());
}

void TestSaveFile::errorTexts_data()
{
    QTest::addColumn<int>("err");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("EROFS") << EROFS << 19 << u"読み取り専用のﾌｧｲﾙｼｽﾃﾑです"_s;
    QTest::newRow("EISDIR") << EISDIR << 336 << u"ﾌｧｲﾙの場所にﾌｫﾙﾀﾞがあります"_s;
    QTest::newRow("ENOTDIR") << ENOTDIR << 267 << u"ﾌｫﾙﾀﾞの場所にﾌｧｲﾙがあります"_s;
    // The codes that were there keep their texts.
    QTest::newRow("EACCES") << EACCES << 5 << u"ﾌｧｲﾙへのｱｸｾｽが拒否されました"_s;
    QTest::newRow("EPERM") << EPERM << 5 << u"ﾌｧｲﾙへのｱｸｾｽが拒否されました"_s;
    QTest::newRow("ENOENT") << ENOENT << 2 << u"ﾌｧｲﾙが見つかりません"_s;
    QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << 3 << u"不正なﾌｧｲﾙ名です"_s;
    QTest::newRow("ENOSPC") << ENOSPC << 101 << u"ﾃﾞｨｽｸがいっぱいです"_s;
    QTest::newRow("EIO") << EIO << 1117 << u"I/O ｴﾗｰ (1117)"_s;
}

void TestSaveFile::errorTexts()
{
    QFETCH(int, err);
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(ioCodeFromErrno(err), code);
    QCOMPARE(ioErrorText(code), text);
}

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
