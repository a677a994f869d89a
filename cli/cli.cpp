#include "cli.h"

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
         u"四つとも書き終えると、何を取り込んだかを movrek-import.stamp に残します\n"
         u"（export はこれで、レコードファイルが今のテキストファイルのものかを確かめます）。\n"
         u"\n"
         u"終了コード: 0 すべて取り込んだ / 1 取り込めない行があった /\n"
         u"            2 入出力エラー（レコードファイルを書けなかった）・使用中",
         importCommand},
        {u"export", u"レコードファイルからテキストファイル4つと TARSA.TXT を書き出します",
         u"使い方: movrek-cli [--data フォルダ] export [--force]\n"
         u"\n"
         u"RK.Dat・SK.Dat・TK.Dat・MK.Dat から RKT.TXT・SKT.TXT・TKT.TXT・MKT.TXT と\n"
         u"試合結果一覧 TARSA.TXT を書き出し、ファイルごとの件数を表示します。\n"
         u"各ファイルは一時ファイルに書いてから置き換えるので、途中で失敗しても\n"
         u"元のファイルはそのまま残ります。\n"
         u"\n"
         u"書き出すのは、レコードファイルが今のテキストファイルを最後まで取り込んだ\n"
         u"ものであるときだけです。取り込みの後でテキストファイルが変わった、取り込みが\n"
         u"中断された、取り込みが読めない行で止まったときは、書き出すとテキストファイルの\n"
         u"中身が失われるので、何も書かずに理由を知らせます。import し直すか、それでも\n"
         u"書き出すときは --force を付けます。文字列に CR・LF・Ctrl-Z があるレコードや、\n"
         u"ないレコードを指す番号があると、--force でも何も書きません。\n"
         u"\n"
         u"終了コード: 0 書き出した / 1 取り込みと合わないので書き出さなかった /\n"
         u"            2 入出力エラー・書き出せないレコード・使用中",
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
        {u"matches", u"全試合検索の一覧を書き出します",
         u"使い方: movrek-cli [--data フォルダ] matches\n"
         u"\n"
         u"全試合検索の一覧を、MK.Dat の順に1行1試合でタブ区切りで書き出します。\n"
         u"最初の行は見出しです。各行は 大会・選手Aの印・選手A・選手Bの印・選手B・試合時間・\n"
         u"決め技 の7列のあとに、大会番号・試合番号・選手A番号・選手B番号が続きます。\n"
         u"環境設定で隠した列も書き出します。\n"
         u"\n"
         u"終了コード: 0 正常 / 2 入出力エラー（ファイルの範囲を越えた番号など。何も書き出しません）",
         matchesCommand},
        {u"fighter", u"選手データ詳細と選手別戦績を書き出します",
         u"使い方: movrek-cli [--data フォルダ] fighter 選手番号\n"
         u"\n"
         u"選手データ詳細を「項目<TAB>値」の行で書き出します: 氏名・英字・所属・生年月日・\n"
         u"備考・通算成績と、三つのゲージ（勝率 全体・ランキング戦・トーナメント）の\n"
         u"幅・進み具合・色（#RRGGBB）。空行のあと選手別戦績の一覧（大会・勝敗・対戦相手・\n"
         u"試合時間・決め技のあとに大会番号・試合番号・選手番号・対戦相手番号）、\n"
         u"空行のあと「戦績」の行に9つの数（勝・敗・引分、ランキング戦の勝・敗・引分、\n"
         u"トーナメントの勝・敗・引分）を書きます。\n"
         u"\n"
         u"終了コード: 0 正常 / 2 入出力エラーまたは使い方の誤り",
         fighterCommand},
        {u"event", u"大会データ詳細と大会結果一覧を書き出します",
         u"使い方: movrek-cli [--data フォルダ] event 大会番号\n"
         u"\n"
         u"大会データ詳細（日付・会場・大会名と表示の文字の大きさ）を書き、空行のあと\n"
         u"大会結果一覧（選手Aの印・選手A・選手Bの印・選手B・試合時間・決め技のあとに\n"
         u"試合番号・選手A番号・選手B番号）を書き出します。\n"
         u"\n"
         u"終了コード: 0 正常 / 2 入出力エラーまたは使い方の誤り",
         eventCommand},
        {u"match", u"試合内容を書き出します",
         u"使い方: movrek-cli [--data フォルダ] match 試合番号\n"
         u"\n"
         u"試合内容を「項目<TAB>値」の行で書き出します: 日付・会場・試合・試合形式・\n"
         u"勝者（印と氏名）・敗者（印と氏名）・決着・決め技・時間バー（0～100）・備考。\n"
         u"\n"
         u"終了コード: 0 正常 / 2 入出力エラーまたは使い方の誤り",
         matchCommand},
        {u"fighters", u"選手名検索の一覧を書き出します",
         u"使い方: movrek-cli [--data フォルダ] fighters [--tarsa 所属番号] [--order full|index]\n"
         u"\n"
         u"選手名検索の一覧を、画面と同じ並び順で1行に1人ずつ書き出します。各行は\n"
         u"名前と、それを選んだときに開く選手番号です。--tarsa を付けるとその所属の\n"
         u"選手だけ、--order full は氏名、index は索引名で並べます（省略時は\n"
         u"データフォルダの設定ファイルの「索引氏名」、なければ索引名）。\n"
         u"\n"
         u"終了コード: 0 正常 / 2 入出力エラーまたは使い方の誤り",
         fightersCommand},
        {u"events", u"大会名検索の一覧を書き出します",
         u"使い方: movrek-cli [--data フォルダ] events\n"
         u"\n"
         u"大会名検索の一覧を、TK.Dat の順に1行に1大会（日付と略称）で書き出します。\n"
         u"\n"
         u"終了コード: 0 正常 / 2 入出力エラー",
         eventsCommand},
        {u"notes", u"試合または大会の観戦記の一覧を書き出します",
         u"使い方: movrek-cli [--data フォルダ] notes M|T 番号\n"
         u"\n"
         u"試合（M）または大会（T）の観戦記のファイル名を、観戦記ログと同じ順に\n"
         u"1行に一つ書き出します（例: M0012_00.TXT）。観戦記はデータフォルダの\n"
         u"Review/NNNN にあります。\n"
         u"\n"
         u"終了コード: 0 正常 / 2 使い方の誤り",
         notesCommand},
        {u"note", u"観戦記一つの本文を書き出します",
         u"使い方: movrek-cli [--data フォルダ] [--sjis] note M|T 番号 ファイル名\n"
         u"\n"
         u"観戦記一つの本文を書き出します。UTF-8 では行末を LF にして、--sjis では\n"
         u"ファイルのバイトをそのまま書きます。ファイル名はその試合・大会の観戦記の\n"
         u"名前（notes の出力）に限ります。\n"
         u"\n"
         u"終了コード: 0 正常 / 2 その観戦記がない、読めない、または使い方の誤り",
         noteCommand},
    };
    return list;
}

bool noArguments(Context &c, const QString &name)
{
    if (c.args.isEmpty())
        return true;
    c.err.line(name + u" は引数を取りません: "_s + c.args.join(u' '));
    return false;
}

void report(Output &err, const IoError &e)
{
    err.text(e.text());
    if (!e.path().isEmpty())
        err.text(u": "_s + e.path());
    err.endl();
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
         u"import と export はデータフォルダを占有し、表示のコマンドは共有します。別の\n"
         u"Movrek か movrek-cli が取り込みや出力をしているときは「使用中」で終わります\n"
         u"（Movrek の動作中は import と export はできません）。表示のコマンドは、最後まで\n"
         u"終わった取り込みのレコードファイルだけを表示します。\n"
         u"\n"
         u"終了コード: 0 正常 / 1 取り込めない行がある（check では何か見つかった）/\n"
         u"            2 入出力エラー・使用中・使い方の誤り（理由は標準エラーに書きます）"_s;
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
