/*
 * Turns argument lists into decisions and supplies the texts for them. withoutQtOptions gives the
 * list that parseCommandLine expects, and parseCommandLine reduces it to one action with a folder
 * or an error text. Nothing is printed and the program is not ended here: that is left to the
 * caller.
 */
#include "ui/app/commandline.h"

#include "core/version.h"

using namespace Qt::StringLiterals;

namespace movrek::ui {

CommandLine parseCommandLine(const QStringList &args)
{
    // A pass of its own, before anything is judged: "--bogus --help" gives the help, not an error.
    // Of --help and --version, the one that comes first counts.
    for (const QString &a : args) {
        if (a == u"--help" || a == u"-h")
            return {CommandLine::Help, {}, {}};
        if (a == u"--version")
            return {CommandLine::Version, {}, {}};
    }
    CommandLine c;
    for (const QString &a : args) {
        // A single dash is not an option and passes as a folder name.
        if (a.startsWith(u'-') && a.size() > 1)
            return {CommandLine::Error, {}, u"知らないオプションです: "_s + a};
        // Checked before the empty name, so an empty argument after a folder is reported as a
        // second folder.
        if (!c.dataFolder.isEmpty())
            return {CommandLine::Error, {}, u"データフォルダは一つだけ指定できます: "_s + c.dataFolder + u' ' + a};
        // An empty dataFolder stands for the default folder, so an empty argument must not slip
        // through as one.
        if (a.isEmpty())
            return {CommandLine::Error, {}, u"データフォルダの名前が空です"_s};
        c.dataFolder = a;
    }
    return c;
}

QStringList withoutQtOptions(const QStringList &args)
{
    // QGuiApplication's and QApplication's own options, with one dash or two.
    static const QStringList withValue = {
        u"platform"_s,    u"platformpluginpath"_s, u"platformtheme"_s, u"plugin"_s,  u"qwindowgeometry"_s,
        u"qwindowicon"_s, u"qwindowtitle"_s,       u"session"_s,       u"display"_s, u"geometry"_s,
        u"style"_s,       u"stylesheet"_s,         u"name"_s,          u"title"_s,   u"visual"_s};
    static const QStringList alone = {u"reverse"_s, u"widgetcount"_s, u"nograb"_s,
                                      u"dograb"_s,  u"sync"_s,        u"qmljsdebugger"_s};
    QStringList kept;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // The name is what follows the dashes, up to an equals sign: "-style=fusion" and "--style"
        // both give "style". An argument without a dash, or of dashes alone, gives an empty name
        // and is kept.
        QString name = a.startsWith(u"--") ? a.mid(2) : a.startsWith(u'-') ? a.mid(1) : QString();
        const qsizetype eq = name.indexOf(u'=');
        const bool valueGiven = eq >= 0;
        if (valueGiven)
            name.truncate(eq);
        if (!name.isEmpty() && withValue.contains(name)) {
            // In "-style fusion" the value is the next argument and is skipped with its option; in
            // "-style=fusion" there is nothing more to skip. When the value is missing at the end
            // of the list, the index passes the end and the loop stops.
            if (!valueGiven)
                ++i;
            continue;
        }
        // These never take the next argument; a value after an equals sign goes with the option.
        if (!name.isEmpty() && alone.contains(name))
            continue;
        kept << a;
    }
    return kept;
}

QString programHelp()
{
    // The adjoining literals form one string, to which the suffix at the end applies as a whole.
    // The text ends without a line break.
    return u"使い方: movrek [データフォルダ]\n"
           u"        movrek --help | --version\n"
           u"\n"
           u"格闘技団体の試合結果データベースを閲覧します\n"
           u"\n"
           u"データフォルダには、データベースの原本であるテキストファイル RKT.TXT・SKT.TXT・\n"
           u"TKT.TXT・MKT.TXT、起動のたびにそこから作り直すレコードファイル RK.Dat・SK.Dat・\n"
           u"TK.Dat・MK.Dat、試合結果一覧 TARSA.TXT、設定ファイル movrek.INI、観戦記の\n"
           u"フォルダ Review があります。テキストファイルは Shift-JIS です。\n"
           u"\n"
           u"Movrek は利用者ごとに一つだけ動きます。動いている間にもう一つ起動すると、\n"
           u"「MOVREKは２重起動できません」と知らせ、動いているほうの画面を前に出して\n"
           u"終わります。画面と各ファイルの説明はメニューの「ﾍﾙﾌﾟ → トピックの検索」に\n"
           u"あります。データフォルダをコマンドラインから扱うのは movrek-cli です。\n"
           u"\n"
           u"データフォルダ:\n"
           u"  指定したフォルダ（なければ起動しません）。指定しないときは、\n"
           u"  ・プログラムと同じフォルダに四つのテキストファイルがあれば、そのフォルダ\n"
           u"    （プログラムとデータベースを一つのフォルダに置く、これまでの使い方）\n"
           u"  ・なければ利用者のフォルダ ~/.local/share/Movrek（XDG_DATA_HOME があれば\n"
           u"    その下の Movrek）。最初の起動で作ります。\n"
           u"\n"
           u"最初の起動:\n"
           u"  テキストファイルが一つもないデータフォルダで起動すると、データベースの\n"
           u"  場所と、今あるデータベースを移す方法（四つのテキストファイルと Review\n"
           u"  フォルダ、あれば movrek.INI をそのフォルダへコピーするか、データベースのある\n"
           u"  フォルダを指定して起動する）を一度だけ知らせ、添付のサンプルデータベースで\n"
           u"  始めるかを尋ねます。「はい」でサンプルのテキストファイルをコピーし、「いいえ」\n"
           u"  では空のテキストファイルを作って、空のデータベースで始めます。\n"
           u"\n"
           u"オプション:\n"
           u"  --help     この説明を表示します\n"
           u"  --version  版を表示します\n"
           u"\n"
           u"終了コード: 0 正常 / 2 使い方の誤り、データフォルダがない・作れない"_s;
}

QString versionText()
{
    return u"movrek "_s + QString::fromLatin1(movrek::Version);
}

} // namespace movrek::ui
