// The program as installed: into a temporary prefix with "cmake --install",
// where the installed tool works on the installed sample, and the installed
// program, started offscreen in a new home, finds its help document and its
// sample, makes the user's data folder and shows no error box; a copy of the
// program kept with a database, or a data folder given, uses that database.

#include "tests/support/testutil.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The order counts: cliWorksOnTheInstalledSample builds the expected output of "check" by walking
// this list, and compares the lines in that order.
const QStringList kTextFiles = {u"RKT.TXT"_s, u"SKT.TXT"_s, u"TKT.TXT"_s, u"MKT.TXT"_s};
// The path is compiled in, so the source tree must still be there when the test runs; installed
// files are compared with the ones in it.
const QString kSource = QStringLiteral(MOVREK_SOURCE_DIR);
const QString kAppId = QStringLiteral(MOVREK_APP_ID);

// A code of -1 stands for a program that did not start, ran out of time or crashed, so a
// comparison with 0 or 2 fails in each of those cases. In the first two, err holds QProcess's own
// reason instead of the program's output.
struct Run {
    int code = -1;
    QString out;
    QString err;
};

Run run(const QString &program, const QStringList &args,
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    // A program that hangs fails its test after two minutes instead of blocking the whole run. The
    // reason is read before kill(), because killing the process sets a new error.
    if (!p.waitForStarted(10000) || !p.waitForFinished(120000)) {
        r.err = program + u": "_s + p.errorString();
        p.kill();
        p.waitForFinished();
        return r;
    }
    // After a crash exitCode() means nothing and could be 0, so it is not passed on.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    // The marker keeps a file that cannot be opened apart from an empty one. firstStartInANewHome
    // relies on this: for the answer "n" it expects text files that exist and hold nothing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Counts CRLF line ends, so a last line without one is not counted: "a\r\nb\r\n" gives 2 and
// "a\r\nb" gives 1.
int lineCount(const QString &path)
{
    return int(contents(path).count("\r\n"));
}

// A line of help as the manual page must hold it.
QString roff(QString line)
{
    // Backslashes go first; the other way round, the backslash put before each hyphen would itself
    // be turned into \e. So "--help" becomes "\-\-help".
    line.replace(u'\\', u"\\e"_s).replace(u'-', u"\\-"_s);
    // roff reads a line that begins with a full stop or an apostrophe as a request and would not
    // print it. The zero-width \& in front makes it plain text.
    if (line.startsWith(u'.') || line.startsWith(u'\''))
        line.prepend(u"\\&"_s);
    return line;
}

// The first word of every line under the help's "コマンド:" heading.
QStringList commandsOf(const QString &help)
{
    QStringList names;
    // Takes what follows the heading up to the next blank line. Help without the heading gives an
    // empty block and so an empty list, which is how the callers handle a program that has no
    // commands.
    const QString block = help.section(u"\nコマンド:\n"_s, 1).section(u"\n\n"_s, 0, 0);
    for (const QString &line : block.split(u'\n', Qt::SkipEmptyParts))
        names << line.trimmed().section(u' ', 0, 0);
    return names;
}

} // namespace

// initTestCase installs once into prefix_, and the tests after it read from there, so a test must
// not change what is installed. Slots ending in _data supply the rows for the slot of the same
// name. Tests that open the main window make their own home and runtime folders, so no settings or
// database pass from one row to the next.
class TestInstall : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void layout_data();
    void layout();
    void iconsHaveTheSizeOfTheirFolder();
    void desktopEntryStartsAnInstalledProgram();
    void manualPagesSayWhatTheHelpSays_data();
    void manualPagesSayWhatTheHelpSays();
    void englishPagesHaveTheSynopsisAndEveryCommand();
    void cliWorksOnTheInstalledSample();
    void helpAndVersionNeedNoDisplay();
    void firstStartInANewHome_data();
    void firstStartInANewHome();
    void dataFolderOfAStartWithADatabase_data();
    void dataFolderOfAStartWithADatabase();
    void aMissingDataFolderIsAnError();

private:
    // Only joins the paths; whether the file exists is left to the caller to check.
    QString installed(const QString &relative) const { return prefix_.filePath(relative); }
    QProcessEnvironment home(const QTemporaryDir &home, const QTemporaryDir &runtime, const QString &answers) const;

    // Removed with everything in it when the test object is destroyed.
    QTemporaryDir prefix_;
};

void TestInstall::initTestCase()
{
    // Without a valid folder the path given to --prefix would be empty. When initTestCase fails,
    // Qt Test runs none of the other tests.
    QVERIFY(prefix_.isValid());
    // "cmake --install" does not build anything, so the build folder must be fully built before
    // this test starts.
    const Run r = run(QStringLiteral(MOVREK_CMAKE),
                      {u"--install"_s, QStringLiteral(MOVREK_BUILD_DIR), u"--prefix"_s, prefix_.path()});
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
}

void TestInstall::layout_data()
{
    // What is installed, and the source it must be a copy of (empty: made by the build).
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("source");
    QTest::newRow("program") << u"bin/movrek"_s << QString();
    QTest::newRow("tool") << u"bin/movrek-cli"_s << QString();
    QTest::newRow("help") << u"share/movrek/movrek-help.html"_s << u"help/movrek-help.html"_s;
    for (const QString &name : kTextFiles)
        QTest::newRow(qPrintable(u"sample "_s + name)) << u"share/movrek/sample/"_s + name << u"sample/"_s + name;
    QTest::newRow("desktop entry") << u"share/applications/%1.desktop"_s.arg(kAppId)
                                   << u"packaging/%1.desktop"_s.arg(kAppId);
    QTest::newRow("metainfo") << u"share/metainfo/%1.metainfo.xml"_s.arg(kAppId)
                              << u"packaging/%1.metainfo.xml"_s.arg(kAppId);
    QTest::newRow("scalable icon") << u"share/icons/hicolor/scalable/apps/movrek.svg"_s
                                   << u"packaging/icons/movrek.svg"_s;
    QTest::newRow("copyright") << u"share/doc/movrek/copyright"_s << u"packaging/copyright"_s;
    QTest::newRow("changelog") << u"share/doc/movrek/changelog.gz"_s << QString();
    QTest::newRow("manual page") << u"share/man/ja/man1/movrek.1.gz"_s << QString();
    QTest::newRow("tool's manual page") << u"share/man/ja/man1/movrek-cli.1.gz"_s << QString();
    QTest::newRow("English manual page") << u"share/man/man1/movrek.1.gz"_s << QString();
    QTest::newRow("tool's English manual page") << u"share/man/man1/movrek-cli.1.gz"_s << QString();
    QTest::newRow("lintian overrides") << u"share/lintian/overrides/movrek"_s << u"packaging/lintian-overrides"_s;
}

void TestInstall::layout()
{
    QFETCH(QString, path);
    QFETCH(QString, source);
    // isFile() is false for a folder of that name as well as for a missing path.
    QVERIFY2(QFileInfo(installed(path)).isFile(), qPrintable(path));
    if (!source.isEmpty())
        QCOMPARE(contents(installed(path)), contents(kSource + u'/' + source));
    if (path.startsWith(u"bin/"))
        QVERIFY(QFileInfo(installed(path)).isExecutable());
}

void TestInstall::iconsHaveTheSizeOfTheirFolder()
{
    QDir hicolor(installed(u"share/icons/hicolor"_s));
    // The pattern takes folders such as "48x48" and passes over "scalable", which has no x in its
    // name.
    const QStringList sizes = hicolor.entryList({u"*x*"_s}, QDir::Dirs);
    // Each size the repository draws is installed.
    const QStringList drawn = QDir(kSource + u"/packaging/icons"_s).entryList({u"movrek-*.png"_s}, QDir::Files);
    // The loop below ties each installed folder to the drawing of its width. The equal counts add
    // the other direction: a drawing that was not installed makes the numbers differ.
    QCOMPARE(sizes.size(), drawn.size());
    for (const QString &size : sizes) {
        const QImage icon(hicolor.filePath(size + u"/apps/movrek.png"_s));
        QVERIFY2(!icon.isNull(), qPrintable(size));
        // An image 48 wide and 48 high must lie in "48x48"; an icon put in the wrong folder gives
        // another text.
        QCOMPARE(u"%1x%2"_s.arg(icon.width()).arg(icon.height()), size);
        QCOMPARE(contents(hicolor.filePath(size + u"/apps/movrek.png"_s)),
                 contents(kSource + u"/packaging/icons/movrek-%1.png"_s.arg(icon.width())));
    }
}

void TestInstall::desktopEntryStartsAnInstalledProgram()
{
    const QString entry = QString::fromUtf8(contents(installed(u"share/applications/%1.desktop"_s.arg(kAppId))));
    // MultilineOption lets ^ match at the start of each line, not just at the start of the file.
    // The capture stops at the first space, so "Exec=movrek %F" would give "movrek" without its
    // argument.
    const QRegularExpressionMatch exec =
        QRegularExpression(u"^Exec=(\\S+)"_s, QRegularExpression::MultilineOption).match(entry);
    const QRegularExpressionMatch icon =
        QRegularExpression(u"^Icon=(\\S+)$"_s, QRegularExpression::MultilineOption).match(entry);
    QVERIFY(exec.hasMatch() && icon.hasMatch());
    // The captured word is looked up under bin/, so the entry has to hold a bare program name; an
    // absolute path would not be found here.
    QVERIFY(QFileInfo(installed(u"bin/"_s + exec.captured(1))).isExecutable());
    QVERIFY(QFileInfo::exists(installed(u"share/icons/hicolor/scalable/apps/%1.svg"_s.arg(icon.captured(1)))));
    // The metainfo names the entry it describes.
    QVERIFY(contents(installed(u"share/metainfo/%1.metainfo.xml"_s.arg(kAppId)))
                .contains(u"<launchable type=\"desktop-id\">%1.desktop</launchable>"_s.arg(kAppId).toUtf8()));
}

void TestInstall::manualPagesSayWhatTheHelpSays_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("movrek") << u"movrek"_s;
    QTest::newRow("movrek-cli") << u"movrek-cli"_s;
}

void TestInstall::manualPagesSayWhatTheHelpSays()
{
    QFETCH(QString, program);
    const QString exe = installed(u"bin/"_s + program);
    // With -dc gzip writes the text to standard output and leaves the installed page as it is.
    const Run page =
        run(QStringLiteral(MOVREK_GZIP), {u"-dc"_s, installed(u"share/man/ja/man1/%1.1.gz"_s.arg(program))});
    QCOMPARE(page.code, 0);
    // This roff comment has to be the very first line: man page tools look there for the encoding,
    // and the page's Japanese text depends on it.
    QVERIFY(page.out.startsWith(u"'\\\" -*- coding: UTF-8 -*-\n"_s));
    QVERIFY(page.out.contains(u".TH "_s + roff(program.toUpper()) + u" 1 "_s));

    // Every line the program's help prints is in its page; the tool's page
    // also holds each command's help, as a section of its own.
    const Run help = run(exe, {u"--help"_s});
    QCOMPARE(help.code, 0);
    // Starts with one empty list, which stands for the program's own help. Each command then adds
    // a list of one word, which the loop below puts before "--help" as arguments.
    QList<QStringList> helps{{}};
    for (const QString &name : commandsOf(help.out))
        helps << QStringList{name};
    // movrek must list no commands and leave the single empty entry, while movrek-cli must list at
    // least one. This also catches a changed heading, which would make commandsOf return nothing
    // and skip the commands' help unnoticed.
    QCOMPARE(helps.size() > 1, program == u"movrek-cli");
    const QStringList pageLines = page.out.split(u'\n');
    const qsizetype name = pageLines.indexOf(u".SH 名前"_s);
    // Checked before the next line is read, since an index outside the list would stop the test
    // program.
    QVERIFY(name >= 0 && name + 1 < pageLines.size());
    const QString nameLine = pageLines[name + 1];
    QVERIFY(nameLine.startsWith(roff(program) + u" \\- "_s));
    for (const QStringList &which : helps) {
        // The program's help was already fetched above; just the commands need another run, such
        // as "movrek-cli import --help".
        const Run text = which.isEmpty() ? help : run(exe, which + QStringList{u"--help"_s});
        QCOMPARE(text.code, 0);
        if (!which.isEmpty())
            QVERIFY2(pageLines.contains(u".SS "_s + roff(which[0])), qPrintable(which[0]));
        // The line is taken by value because it is edited below for the program's own help.
        for (QString line : text.out.split(u'\n')) {
            if (line.isEmpty())
                continue;
            // This is final for a command's help, which must stand in the page line by line. The
            // program's own help gets another form below.
            QString expected = roff(line);
            // The pattern strips the usage label from the first line, and the indentation from
            // further usage lines that begin with movrek. What is left decides the form: "コマンド:"
            // has no indentation and ends in a colon, so ".SH コマンド" is expected, while an indented
            // line is expected as it stands.
            if (which.isEmpty()) {
                // The program's usage is the synopsis, its headings are sections.
                line.remove(QRegularExpression(u"^使い方: |^ +(?=movrek)"_s));
                expected =
                    line.endsWith(u':') && !line.startsWith(u' ') ? u".SH "_s + roff(line.chopped(1)) : roff(line);
            }
            // The paragraph after the usage is the NAME line's.
            QVERIFY2(pageLines.contains(expected) || (which.isEmpty() && nameLine.contains(expected)),
                     qPrintable(program + u": "_s + line));
        }
    }
}

void TestInstall::englishPagesHaveTheSynopsisAndEveryCommand()
{
    for (const QString &program : {u"movrek"_s, u"movrek-cli"_s}) {
        const Run page =
            run(QStringLiteral(MOVREK_GZIP), {u"-dc"_s, installed(u"share/man/man1/%1.1.gz"_s.arg(program))});
        QCOMPARE(page.code, 0);
        const QStringList lines = page.out.split(u'\n');
        for (const QString &section : {u".SH NAME"_s, u".SH SYNOPSIS"_s, u".SH DESCRIPTION"_s, u".SH SEE ALSO"_s})
            QVERIFY2(lines.contains(section), qPrintable(program + u": "_s + section));
        // The loop above has already proved that the heading is there, so indexOf does not return
        // -1.
        QVERIFY(lines[lines.indexOf(u".SH NAME"_s) + 1].startsWith(roff(program) + u" \\- "_s));
        const Run help = run(installed(u"bin/"_s + program), {u"--help"_s});
        QCOMPARE(help.code, 0);
        // The synopsis is the help's usage, its words in English: as many
        // lines, each the program's name and the same options.
        const QStringList usage = help.out.section(u"\n\n"_s, 0, 0).split(u'\n');
        // The usage text begins two lines below the heading; one more line stands between them in
        // the page. A change in that layout must be followed here.
        const qsizetype synopsis = lines.indexOf(u".SH SYNOPSIS"_s) + 2;
        for (qsizetype i = 0; i < usage.size(); ++i) {
            // value() gives an empty string past the end of the page, so a synopsis with too few
            // lines fails the next check instead of reading outside the list.
            const QString english = lines.value(synopsis + i);
            QVERIFY2(english.startsWith(roff(program)), qPrintable(english));
            // Finds long options in small letters. A usage line with "--data" needs "\-\-data" on
            // the same line of the English synopsis, since roff() escapes the hyphens.
            static const QRegularExpression option(u"--[a-z]+"_s);
            for (auto m = option.globalMatch(usage[i]); m.hasNext();)
                QVERIFY2(english.contains(roff(m.next().captured())), qPrintable(english));
            // A Han character or katakana here means that a word of the usage was left in
            // Japanese.
            QVERIFY2(!english.contains(QRegularExpression(u"\\p{Han}|\\p{Katakana}"_s)), qPrintable(english));
        }
        // For a program without commands the list is empty and nothing is asked for. Otherwise
        // each name needs a .BR line of its own, followed by a comma or a full stop.
        for (const QString &name : commandsOf(help.out)) {
            QVERIFY2(lines.contains(u".BR "_s + roff(name) + u" ,"_s)
                         || lines.contains(u".BR "_s + roff(name) + u" ."_s),
                     qPrintable(program + u": "_s + name));
        }
    }
}

void TestInstall::cliWorksOnTheInstalledSample()
{
    const QString cli = installed(u"bin/movrek-cli"_s);
    const QString sample = installed(u"share/movrek/sample"_s);
    // check only reads.
    const Run check = run(cli, {u"--data"_s, sample, u"check"_s});
    QVERIFY2(check.code == 0, qPrintable(check.err));
    QStringList expected;
    // The expected numbers are counted from the installed files, so the sample can grow without a
    // change here.
    for (const QString &name : kTextFiles)
        expected << u"%1: %2行"_s.arg(name).arg(lineCount(sample + u'/' + name));
    QCOMPARE(check.out.trimmed().split(u'\n'), expected);

    // A copy of it imports, and its views show.
    QTemporaryDir data;
    // QFile::copy returns false for a missing source and for a target that exists, so each file is
    // known to be in place before the import.
    for (const QString &name : kTextFiles)
        QVERIFY(QFile::copy(sample + u'/' + name, data.filePath(name)));
    // Importing into the copy keeps the installed sample as it was for the tests that compare it
    // with other files.
    const Run import = run(cli, {u"--data"_s, data.path(), u"import"_s});
    QVERIFY2(import.code == 0, qPrintable(import.err));
    // One line for each of the four text files.
    QCOMPARE(import.out.trimmed().split(u'\n').size(), 4);
    const Run events = run(cli, {u"--data"_s, data.path(), u"events"_s});
    QCOMPARE(events.code, 0);
    // "events" must print one line for each line of TKT.TXT, with no heading or total around them.
    QCOMPARE(events.out.trimmed().split(u'\n').size(), lineCount(sample + u"/TKT.TXT"_s));
}

void TestInstall::helpAndVersionNeedNoDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: if the caller had set it to offscreen, the program could open
    // without a display and the test would prove nothing.
    for (const QString &v : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        env.remove(v);
    const Run version = run(installed(u"bin/movrek"_s), {u"--version"_s}, env);
    QCOMPARE(version.code, 0);
    QCOMPARE(version.out, u"movrek "_s + QStringLiteral(MOVREK_VERSION) + u'\n');
    const Run help = run(installed(u"bin/movrek"_s), {u"--help"_s}, env);
    QCOMPARE(help.code, 0);
    QVERIFY(help.out.startsWith(u"使い方: movrek [データフォルダ]\n"_s));
    // -platform is Qt's own option and is accepted; the message must name --data, which movrek
    // does not take.
    const Run bad = run(installed(u"bin/movrek"_s), {u"-platform"_s, u"offscreen"_s, u"--data"_s}, env);
    QCOMPARE(bad.code, 2);
    QVERIFY2(bad.err.contains(u"--data"_s), qPrintable(bad.err));
    // Without a display a wrong option is told as such, not as an abort.
    const Run unknown = run(installed(u"bin/movrek"_s), {u"-v"_s}, env);
    QCOMPARE(unknown.code, 2);
    // The whole error output is compared, so a message from Qt about a missing display or platform
    // plugin would fail this as well.
    QCOMPARE(unknown.err, u"movrek: 知らないオプションです: -v\n「movrek --help」で使い方を表示します\n"_s);
    const Run cliVersion = run(installed(u"bin/movrek-cli"_s), {u"--version"_s}, env);
    QCOMPARE(cliVersion.code, 0);
    QCOMPARE(cliVersion.out, u"movrek-cli "_s + QStringLiteral(MOVREK_VERSION) + u'\n');
}

// The environment holds just the paths of the two folders, so the caller must keep both
// QTemporaryDir objects alive while the program runs.
QProcessEnvironment TestInstall::home(const QTemporaryDir &home, const QTemporaryDir &runtime,
                                      const QString &answers) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These variables take precedence over HOME. Left in place, they could lead the program to the
    // real user's data and settings; without them the data folder falls back to .local/share under
    // the new home.
    for (const QString &v : {u"XDG_DATA_HOME"_s, u"XDG_CONFIG_HOME"_s, u"XDG_CACHE_HOME"_s, u"XDG_DATA_DIRS"_s})
        env.remove(v);
    env.insert(u"HOME"_s, home.path());
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"MOVREK_TEST_MODE"_s, u"1"_s);
    env.insert(u"MOVREK_TEST_ANSWERS"_s, answers);
    env.insert(u"MOVREK_REPORT_SHOWN"_s, u"1"_s);
    return env;
}

namespace {
// Starts the program, waits for its main window on screen and ends it;
// what it printed until then.
QStringList startUntilShown(const QString &exe, const QProcessEnvironment &env, const QStringList &args = {})
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(exe, args);
    QByteArray out;
    // The text is gathered before it is searched, as "SHOWN" can arrive in pieces. The loop ends
    // when it is found, when the program ends by itself, or after 60 seconds without output; the
    // callers tell these apart by whether the result holds "SHOWN".
    if (p.waitForStarted(10000))
        while (!out.contains("SHOWN\n") && p.state() == QProcess::Running && p.waitForReadyRead(60000))
            out += p.readAllStandardOutput();
    // Fetches what a program that ended by itself printed last, which the loop may not have read.
    out += p.readAllStandardOutput();
    // The program gets no chance to save anything on the way out, so files the tests look for
    // afterwards must be written without a normal exit.
    p.kill();
    p.waitForFinished();
    return QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
}
} // namespace

void TestInstall::firstStartInANewHome_data()
{
    // "y" and "n" lead on to the main window; the other two answers end the program at the
    // question.
    QTest::addColumn<QString>("answer");
    QTest::newRow("from the sample") << u"y"_s;
    QTest::newRow("an empty database") << u"n"_s;
    QTest::newRow("終了: nothing made") << u"2"_s;
    QTest::newRow("Escape: nothing made") << QString();
}

void TestInstall::firstStartInANewHome()
{
    QFETCH(QString, answer);
    QTemporaryDir home;
    QTemporaryDir runtime;
    // The XDG rules ask for a runtime folder that only its owner can enter, and Qt warns about
    // other permissions.
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString data = home.filePath(u".local/share/Movrek"_s);
    const QString exe = installed(u"bin/movrek"_s);

    const bool quits = answer != u"y" && answer != u"n";
    // The local variable home hides the method of the same name, so the call needs this->.
    const QStringList first = startUntilShown(exe, this->home(home, runtime, answer));
    // The two sides must differ: the window is shown exactly when the answer does not quit. For
    // "y" that is true against false, for "2" false against true.
    QVERIFY2(first.contains(u"SHOWN"_s) != quits, qPrintable(first.join(u'\n')));
    QVERIFY(first.contains(u"DATA "_s + data));
    QVERIFY(first.contains(u"HELP "_s + installed(u"share/movrek/movrek-help.html"_s)));
    QCOMPARE(first.filter(QRegularExpression(u"^QUESTION "_s)).size(), 1);
    // The single question must also name the folder it is about. The path is escaped so that a
    // full stop in it matches only itself.
    QVERIFY2(first.filter(QRegularExpression(u"^QUESTION .*"_s + QRegularExpression::escape(data))).size() == 1,
             qPrintable(first.join(u'\n')));
    QVERIFY2(first.filter(QRegularExpression(u"^(ERROR|INFO) "_s)).isEmpty(), qPrintable(first.join(u'\n')));
    if (quits) {
        // The program ended at the box: the data folder is there to copy a
        // database into and holds nothing (no settings file, no notes folder).
        QVERIFY(QFileInfo(data).isDir());
        // Hidden entries are listed too, so even a file beginning with a dot would fail this.
        QCOMPARE(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        // So the next start is a first start again.
        const QStringList again = startUntilShown(exe, this->home(home, runtime, answer));
        QCOMPARE(again.filter(QRegularExpression(u"^QUESTION "_s)).size(), 1);
        return;
    }

    // The database, its record files and the settings file are in the user's folder.
    for (const QString &name : kTextFiles)
        QCOMPARE(contents(data + u'/' + name),
                 answer == u"y" ? contents(installed(u"share/movrek/sample/"_s + name)) : QByteArray());
    for (const QString &name : {u"RK.Dat"_s, u"SK.Dat"_s, u"TK.Dat"_s, u"MK.Dat"_s, u"movrek.INI"_s})
        QVERIFY2(QFileInfo::exists(data + u'/' + name), qPrintable(name));
    // Settings belong in the user's data folder; an installed program often lies where the user
    // may not write.
    QVERIFY(!QFileInfo::exists(installed(u"bin/movrek.INI"_s)));

    // It is said once: the next start opens the database without a word.
    const QStringList second = startUntilShown(exe, this->home(home, runtime, answer));
    // The same answer is passed again, so the silence checked below comes from the database found,
    // not from a changed environment.
    QVERIFY2(second.contains(u"SHOWN"_s), qPrintable(second.join(u'\n')));
    QVERIFY2(second.filter(QRegularExpression(u"^(QUESTION|ERROR|INFO) "_s)).isEmpty(), qPrintable(second.join(u'\n')));
}

void TestInstall::dataFolderOfAStartWithADatabase_data()
{
    QTest::addColumn<bool>("portable");
    QTest::newRow("a portable copy: the program beside the text files") << true;
    QTest::newRow("the folder given") << false;
}

void TestInstall::dataFolderOfAStartWithADatabase()
{
    QFETCH(bool, portable);
    QTemporaryDir home;
    QTemporaryDir runtime;
    QTemporaryDir folder;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const QString &name : kTextFiles)
        QVERIFY(QFile::copy(installed(u"share/movrek/sample/"_s + name), folder.filePath(name)));
    QString exe = installed(u"bin/movrek"_s);
    QStringList args;
    if (portable) {
        // QFile::copy carries the permissions over, so the copy can be started. It gets no
        // argument and has to find the text files beside itself.
        QVERIFY(QFile::copy(exe, folder.filePath(u"movrek"_s)));
        exe = folder.filePath(u"movrek"_s);
    } else {
        args << folder.path();
    }

    // No answer is supplied because no question may come up.
    const QStringList out = startUntilShown(exe, this->home(home, runtime, {}), args);
    QVERIFY2(out.contains(u"SHOWN"_s), qPrintable(out.join(u'\n')));
    // The temporary folder may be reached through a symbolic link; the program is expected to
    // print the path with links resolved.
    QVERIFY2(out.contains(u"DATA "_s + QFileInfo(folder.path()).canonicalFilePath()), qPrintable(out.join(u'\n')));
    // Not a first start: no word, and the database was imported where it is.
    QVERIFY2(out.filter(QRegularExpression(u"^(QUESTION|ERROR|INFO) "_s)).isEmpty(), qPrintable(out.join(u'\n')));
    for (const QString &name : {u"MK.Dat"_s, u"movrek.INI"_s})
        QVERIFY2(QFileInfo::exists(folder.filePath(name)), qPrintable(name));
    // A start that already has its database must leave no data folder behind in the home.
    QVERIFY(!QFileInfo::exists(home.filePath(u".local/share/Movrek"_s)));
}

void TestInstall::aMissingDataFolderIsAnError()
{
    QTemporaryDir home;
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString missing = home.filePath(u"no-such-folder"_s);
    // Not startUntilShown, which kills the program and drops the exit code: here it has to end by
    // itself, and with code 2.
    QProcess p;
    p.setProcessEnvironment(this->home(home, runtime, {}));
    p.start(installed(u"bin/movrek"_s), {missing});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 2);
    // The error box is reported on standard output. Comparing all of it also proves that nothing
    // else was printed, not even a DATA line.
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), u"ERROR データフォルダがありません: "_s + missing + u'\n');
    // A mistyped path must not be created, nor may the program fall back to the folder in the
    // home.
    QVERIFY(!QFileInfo::exists(missing));
    QVERIFY(!QFileInfo::exists(home.filePath(u".local/share/Movrek"_s)));
}

// The test itself needs no display: the programs run as separate processes, and QImage reads the
// icons without a GUI application.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
