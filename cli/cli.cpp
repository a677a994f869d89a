#include "cli/cli.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace movrek::cli {

const std::vector<Command> &commands()
{
    static const std::vector<Command> list = {
        {u"import", u"テキストファイルから RK.Dat・SK.Dat・TK.Dat・MK.Dat を作り直します",
         u"使い方: movrek-cli [--data フォルダ] import\n"
         u"\n"
         u"RKT.TXT・SKT.TXT・TKT.TXT・MKT.TXT から、プログラムの起動時と同じように\n"
         u"レコードファイル RK.Dat・SK.Dat・TK.Dat・MK.Dat を作り直し、ファイルごとの\n"
         u"行数を表示します（例: 所属管理ファイル　12件取り込み）。\n"
         u"取り込めない行があったファイルは、その行の位置と理由を標準エラーに書きます。\n"
         u"そのファイルのレコードはその行の前までになります。\n"
         u"\n"
         u"終了コード: 0 すべて取り込んだ / 1 取り込めない行があった / 2 入出力エラー",
         importCommand},
        {u"export", u"レコードファイルからテキストファイル4つと TARSA.TXT を書き出します",
         u"使い方: movrek-cli [--data フォルダ] export [--force]\n"
         u"\n"
         u"RK.Dat・SK.Dat・TK.Dat・MK.Dat から RKT.TXT・SKT.TXT・TKT.TXT・MKT.TXT と\n"
         u"試合結果一覧 TARSA.TXT を書き出し、ファイルごとの件数を表示します。\n"
         u"各ファイルは一時ファイルに書いてから置き換えるので、途中で失敗しても\n"
         u"元のファイルはそのまま残ります。\n"
         u"\n"
         u"テキストファイルに取り込めない行があると、レコードファイルにはその行から後が\n"
         u"ないため、書き出すとテキストファイルが短くなります。そのときは何も書かずに\n"
         u"その行を知らせます。それでも書き出すときは --force を付けます。\n"
         u"\n"
         u"終了コード: 0 書き出した / 1 取り込めない行があるので書き出さなかった / 2 入出力エラー",
         exportCommand},
        {u"check", u"テキストファイル4つを調べます（何も書き込みません）",
         u"使い方: movrek-cli [--data フォルダ] check\n"
         u"\n"
         u"RKT.TXT・SKT.TXT・TKT.TXT・MKT.TXT を読み、ファイルごとの行数と、取り込めない\n"
         u"すべての行（最初の1行だけでなく）とその理由を表示します。また、ファイルの\n"
         u"範囲を越えた番号（試合の大会番号・選手番号、選手の所属番号）を、その番号の\n"
         u"ある行とともに表示します。列は行番号を列0として数えます。\n"
         u"\n"
         u"終了コード: 0 問題なし / 1 何か見つかった / 2 読めないファイルがある",
         checkCommand},
    };
    return list;
}

namespace {

QString toolHelp()
{
    QString s = u"使い方: movrek-cli [--data フォルダ] [--sjis] コマンド [引数…]\n"
                u"\n"
                u"Movrek のデータベース（RKT.TXT・SKT.TXT・TKT.TXT・MKT.TXT と\n"
                u"RK.Dat・SK.Dat・TK.Dat・MK.Dat）をコマンドラインから扱います。\n"
                u"\n"
                u"コマンド:\n"_s;
    for (const Command &c : commands())
        s += u"  "_s + QString::fromUtf16(c.name).leftJustified(10) + QString::fromUtf16(c.summary) + u'\n';
    s += u"\n"
         u"オプション:\n"
         u"  --data フォルダ  データフォルダ（省略時はカレントフォルダ）\n"
         u"  --sjis           出力を Shift-JIS で書きます（省略時は UTF-8）\n"
         u"  --help           この説明。「movrek-cli コマンド --help」で各コマンドの説明\n"
         u"\n"
         u"終了コード: 0 正常 / 1 取り込めない行がある（check では何か見つかった）/\n"
         u"            2 入出力エラーまたは使い方の誤り（理由は標準エラーに書きます）"_s;
    return s;
}

bool isHelp(const QString &a)
{
    return a == u"--help" || a == u"-h";
}

} // namespace

int run(const QStringList &arguments, Output &out, Output &err, bool &sjis)
{
    QString folder = u"."_s;
    QString name;
    QStringList rest;
    bool help = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == u"--data") {
            if (i + 1 == arguments.size()) {
                err.line(u"--data の後にフォルダを指定してください"_s);
                return Failed;
            }
            folder = arguments[++i];
        } else if (a.startsWith(u"--data=")) {
            folder = a.mid(7);
        } else if (a == u"--sjis") {
            sjis = true;
        } else if (isHelp(a)) {
            help = true;
        } else if (name.isEmpty() && !a.startsWith(u'-')) {
            name = a;
        } else {
            rest << a;
        }
    }
    if (name == u"help" && !rest.isEmpty() && !rest.front().startsWith(u'-')) {
        name = rest.takeFirst();
        help = true;
    } else if (name == u"help") {
        name.clear();
        help = true;
    }
    if (name.isEmpty()) {
        (help ? out : err).line(toolHelp());
        return help ? Ok : Failed;
    }
    for (const Command &c : commands()) {
        if (name != QString::fromUtf16(c.name))
            continue;
        if (help) {
            out.line(QString::fromUtf16(c.help));
            return Ok;
        }
        if (!QDir(folder).exists()) {
            err.line(u"データフォルダがありません: "_s + folder);
            return Failed;
        }
        Context ctx{folder, rest, out, err};
        return c.run(ctx);
    }
    err.line(u"知らないコマンドです: "_s + name);
    err.line(u"「movrek-cli --help」でコマンドの一覧を表示します"_s);
    return Failed;
}

} // namespace movrek::cli
