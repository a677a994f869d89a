/*
 * Holds the table of the tool's commands and turns an argument list into a call of one of them.
 * run reads the options before the command's name, finds the name in the table, answers help
 * requests, parses the rest, settles the data folder and passes a Context to the command's
 * handler, whose int becomes the exit code. The tool's help, the Bash completion and the lookup
 * all read the same table. The remaining functions serve the commands that read the record files:
 * they take the folder's shared lock and open the files before a view runs, and find a fighter's
 * matches through an index or a full pass.
 */
#include "cli/cli.h"

#include "core/store/datafolder.h"
#include "core/store/export.h"
#include "core/version.h"

#include <QDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace movrek::cli {

// The table is built on the first call and lives until the program ends, so references and
// iterators into it stay good; run keeps an iterator from its lookup until it calls the handler.
// It is const, so a caller that needs a changed entry has to copy it, as run does to add the
// global options.
const std::vector<Command> &commands()
{
    // Entries are filled by position: name, summary, positional arguments, options, three texts
    // (nullptr where the middle one is not wanted, the last one on exit codes) and the handler.
    // The two equal numbers in an argument block are how many arguments the command takes, 2 for
    // h2h and 3 for note. An option whose second field is nullptr is a plain switch such as
    // --force; otherwise that field names its value. The texts promise defaults, ranges and exit
    // codes that the handlers implement, so change both together.
    static const std::vector<Command> list = {
        {u"import",
         u"テキストファイルから RK.Dat・SK.Dat・TK.Dat・MK.Dat を作り直します",
         {},
         {},
         u"RKT.TXT・SKT.TXT・TKT.TXT・MKT.TXT から、プログラムの起動時と同じように\n"
         u"レコードファイル RK.Dat・SK.Dat・TK.Dat・MK.Dat を作り直し、ファイルごとの\n"
         u"行数を表示します（例: 所属管理ファイル　12件取り込み）。\n"
         u"取り込めない行があったファイルは、その行の位置と理由を標準エラーに書きます。\n"
         u"そのファイルのレコードはその行の前までになります。レコードファイルを\n"
         u"書けなかった（書き込み・fdatasync・close の失敗）ときは、行ではなく\n"
         u"そのレコードファイルと理由を書きます。\n"
         u"四つともディスクに書き終えると、何を取り込んだかをチェックサム付きで\n"
         u"movrek-import.stamp に残します（export と表示のコマンドはこれで、レコード\n"
         u"ファイルが今のテキストファイルのものかを確かめます。チェックサムの合わない\n"
         u"ものや読めないものは、取り込みがなかったものとします）。",
         nullptr,
         u"終了コード: 0 すべて取り込んだ / 1 取り込めない行があった /\n"
         u"            2 入出力エラー（レコードファイルを書けなかった）・使用中",
         importCommand},
        {u"export",
         u"レコードファイルからテキストファイル4つと TARSA.TXT を書き出します",
         {},
         {
             {u"force", nullptr, u"取り込みと合わなくても書き出します（書き出せないレコードがあるときは書きません）"},
         },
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
         u"各テキストファイルは、置き換える直前に確かめたときのままかをもう一度見ます。\n"
         u"出力の途中でエディタなどが保存したファイルがあると、そのファイルから後は\n"
         u"置き換えずに止まり、そのファイルを示します（変更は残ります。import して\n"
         u"から、もう一度 export してください）。",
         nullptr,
         u"終了コード: 0 書き出した / 1 取り込みと合わないので書き出さなかった・\n"
         u"            途中でテキストファイルが保存されたので止めた /\n"
         u"            2 入出力エラー（五つとも書いた後で movrek-import.stamp を\n"
         u"            書けなかったときを含む）・書き出せないレコード・使用中",
         exportCommand},
        {u"check",
         u"テキストファイル4つを調べます（何も書き込みません）",
         {},
         {},
         u"RKT.TXT・SKT.TXT・TKT.TXT・MKT.TXT を読み、ファイルごとの行数と、取り込めない\n"
         u"すべての行（最初の1行だけでなく）とその理由を表示します。また、ファイルの\n"
         u"範囲を越えた番号（試合の大会番号・選手番号、選手の所属番号）を、その番号の\n"
         u"ある行とともに表示します。列は行番号を列0として数えます。",
         nullptr,
         u"終了コード: 0 問題なし / 1 何か見つかった / 2 読めないファイルがある",
         checkCommand},
        {u"add",
         u"標準入力の行を、テキストファイルの新しいレコードとして書き足します",
         {u"ファイル", 1, 1, u"テキストファイルの名前を一つ", u"MKT.TXT", Complete::Words,
          u"RKT.TXT SKT.TXT TKT.TXT MKT.TXT"},
         {},
         u"標準入力から、ファイル（RKT.TXT・SKT.TXT・TKT.TXT・MKT.TXT）と同じ列の形の行を\n"
         u"読み、そのファイルの終わりに新しいレコードとして書き足して、付いたレコード番号を\n"
         u"1行に一つ表示します。行は UTF-8（--sjis では Shift-JIS）で、1行が1レコードです。\n"
         u"列0（行番号）は整数であればよく、値は使いません。番号はファイルの最後のレコードの\n"
         u"次から、行の順に付きます。\n"
         u"\n"
         u"どの行も取り込みと同じ列の規則で読み、項目ごとに確かめます: 数の列は整数で、項目に\n"
         u"入る範囲（月 0～12、日 0～31、秒 0～59、試合種別 0～2 など。0 は「不明」）、文字の列は\n"
         u"Shift-JIS にある文字で、項目のバイト数まで（取り込みのように切り詰めません）、フラグは\n"
         u"0 か 1。番号の列（試合の大会番号と選手A・B番号、選手の所属番号）は、あるレコードを\n"
         u"指すことを確かめます。一つでも問題があると何も書かず、すべての問題をその行と列と\n"
         u"ともに標準エラーに書きます。\n"
         u"\n"
         u"書き足す行はテキストファイル出力と同じ形（列0はレコード番号）で、ファイルの行末\n"
         u"（CR LF・LF・CR）と文字コード（UTF-8 で保存されたファイルには UTF-8）に合わせます。\n"
         u"ファイルのほかのバイト（ほかの行、引用符、最後の ^Z）は変わりません。レコード\n"
         u"ファイルと movrek-import.stamp も同時に書き足すので、取り込み直す必要はありません。\n"
         u"どの時点で中断されても、テキストファイルとレコードファイルは、両方とも書き足す前か\n"
         u"両方とも書き足した後のどちらかです。書き足したレコードは movrek-changes.log に\n"
         u"記録します。\n"
         u"\n"
         u"取り込みの後でテキストファイルが変更されている（エディタで保存したなど）、取り込みが\n"
         u"最後まで終わっていない、そのファイルの取り込みが読めない行で止まっているときは、\n"
         u"読んでいない行を上書きしないよう何も書かずに理由を書きます（先に import してください）。",
         nullptr,
         u"終了コード: 0 書き足した / 1 取り込めない行・項目の誤り・ないレコードを指す番号が\n"
         u"            あった（何も書きません）/ 2 入出力エラー・使用中・使い方の誤り・\n"
         u"            取り込み直しが要る（何も書きません）",
         addCommand},
        {u"set",
         u"テキストファイルのレコード一つを、標準入力の1行で置き換えます",
         {u"ファイル 番号", 2, 2, u"テキストファイルの名前とレコード番号を", u"MKT.TXT 12", Complete::Words,
          u"RKT.TXT SKT.TXT TKT.TXT MKT.TXT"},
         {},
         u"レコード番号の行を、標準入力から読んだ1行（ファイルと同じ列の形。UTF-8、--sjis では\n"
         u"Shift-JIS）で置き換えて、その番号を表示します。行は add と同じように確かめます\n"
         u"（列0の値は使いません）。ファイルのその行（0から数えて番号の行）だけがテキスト\n"
         u"ファイル出力の形の行になり、ほかのバイトは変わりません。ファイルは一時ファイルに\n"
         u"書いてから置き換えます。レコードファイル・movrek-import.stamp・movrek-changes.log\n"
         u"の扱いと、書き込まないときは add と同じです。\n"
         u"\n"
         u"レコード番号はテキストファイルの行の位置なので、行を足すのは終わり（add）だけ、\n"
         u"行を消すことはできません（後のレコードの番号と、それを指す試合・観戦記がずれるため）。\n"
         u"使わなくなったレコードは、備考にそう書いて残してください。",
         nullptr,
         u"終了コード: 0 置き換えた / 1 取り込めない行・項目の誤り・ないレコードを指す番号が\n"
         u"            あった（何も書きません）/ 2 入出力エラー・使用中・使い方の誤り・\n"
         u"            取り込み直しが要る・ないレコード番号（何も書きません）",
         setCommand},
        {u"export-csv",
         u"データベースを UTF-8 の CSV ファイル5つに書き出します",
         {u"書き出し先フォルダ", 1, 1, u"書き出し先を一つ", nullptr, Complete::Folder},
         {},
         u"レコードファイルの内容を、表計算ソフトや pandas・R で読める CSV ファイルとして\n"
         u"書き出し先フォルダ（なければ作ります。その親フォルダは要ります）に書きます:\n"
         u"  affiliations.csv  id,flag,name（所属）\n"
         u"  fighters.csv      id,flag,name,index_name,latin_name,affiliation_id,birth_year,\n"
         u"                    birth_month,birth_day,flag2,remarks,birth_date（選手）\n"
         u"  events.csv        id,flag,year,month,day,venue,name,short_name,date（大会）\n"
         u"  matches.csv       id,flag,event_id,match_no,fighter_a_id,fighter_b_id,round_system,\n"
         u"                    kind,match_minutes,round_minutes,rounds,technique,draw,fin_minute,\n"
         u"                    fin_second,fin_round,fin_round_minute,fin_round_second,remarks（試合）\n"
         u"  results.csv       id,date,event_id,event_short_name,event_name,venue,winner_id,winner,\n"
         u"                    loser_id,loser,draw,kind,timing,match_time,technique,remarks,\n"
         u"                    duration_seconds,round\n"
         u"                    （1試合1行の試合結果一覧。日付は 2021-03-05 の形、kind は\n"
         u"                    ordinary・ranking・tournament、timing は one_fall・rounds、\n"
         u"                    match_time は一覧画面の試合時間。引き分けの winner・loser は選手A・B）\n"
         u"  datapackage.json  五つのファイルの説明（Frictionless Data Package v1 の形で、列ごとの\n"
         u"                    型と意味、主キー・外部キー、この形式の版 1.1）\n"
         u"id はレコード番号（0から）、ほかの *_id はその表の id です。真偽は 1 と 0。\n"
         u"年・月・日などの 0 は「不明」で、0 のまま書きます。最後の列はそこから作った値です:\n"
         u"birth_date・date はそろった正しい日付なら 2021-03-05 の形（ほかは空）、\n"
         u"duration_seconds は試合開始から終了までの秒数（ラウンド制は (fin_round-1)×\n"
         u"round_minutes×60＋分×60＋秒。終了時間がなければ空）、round はラウンド制の\n"
         u"終了ラウンド（ほかは空）。列は前の版の列の後ろに足したので、列の位置は変わりません。\n"
         u"UTF-8（BOM 付き。Excel が文字コードを取り違えないため）、行末は CR LF、\n"
         u"コンマ・二重引用符・改行を含む項目は二重引用符で囲みます（RFC 4180）。\n"
         u"六つは書き出し先の隣に作る新しいフォルダ（.フォルダ名.XXXXXX）に書き、六つとも\n"
         u"ディスクに書き終えてから、フォルダごと一度に前のフォルダと入れ替えます。途中で\n"
         u"失敗しても前の六つはそのまま残り、新しいものと混ざることはありません。\n"
         u"そのため書き出し先フォルダに、前に書き出した六つのほかのファイルやフォルダが\n"
         u"あると、何も書かずにそれを知らせます（空のフォルダか、まだないフォルダを\n"
         u"指定します）。\n"
         u"書き出し先の親フォルダにも書き込めることが要ります。データフォルダそのものと\n"
         u"Review フォルダの中は書き出し先にできません。\n"
         u"件数はテキストファイル出力と同じ形で表示します。\n"
         u"Shift-JIS として読めないバイト（容量で切れた2バイト文字の前半も）は画面と同じく\n"
         u"U+FFFD（\uFFFD）1文字で書き、そのレコードと項目を標準エラーに書きます。\n"
         u"ないレコードを指す番号があると、何も書きません。",
         nullptr,
         u"終了コード: 0 書き出した / 1 書き出したが読めない文字があった /\n"
         u"            2 入出力エラー・ないレコードを指す番号・ほかのファイルがある\n"
         u"            フォルダ・使用中・使い方の誤り",
         exportCsvCommand},
        {u"export-sqlite",
         u"データベースを SQLite のファイルに書き出します",
         {u"書き出し先ファイル", 1, 1, u"書き出し先を一つ", nullptr, Complete::File},
         {
             {u"force", nullptr, u"このプログラムが書き出したものでないファイルも置き換えます"},
         },
         u"レコードファイルの内容を SQLite のデータベース1つに書き出します。表 affiliations・\n"
         u"fighters・events・matches の列は export-csv の CSV ファイルと同じで、id（レコード番号）が\n"
         u"INTEGER PRIMARY KEY、ほかの表の番号は外部キー（REFERENCES）です。matches には\n"
         u"event_id・fighter_a_id・fighter_b_id の索引、fighters には affiliation_id の索引が\n"
         u"あります。ビュー results は results.csv と同じ行を返します（並びは ORDER BY id で）。\n"
         u"作った値の列（events.date・fighters.birth_date・results の duration_seconds・round）は\n"
         u"値がなければ NULL です。表 meta（key・value）には format_version（形式の版 1.1）・\n"
         u"program_version・exported_at（書き出した時刻、ISO 8601 の UTC）があり、\n"
         u"PRAGMA application_id は 1297502795（0x4D56524B、\"MVRK\"）、PRAGMA user_version は\n"
         u"形式の版の主番号 1（1.1 の 1）です。\n"
         u"一つのトランザクションで同じフォルダの一時ファイルに作り、でき上がってから\n"
         u"書き出し先ファイルと置き換えるので、途中で失敗しても前のファイルはそのまま残ります。\n"
         u"書き出し先ファイルが既にあるときは、空のファイルか、このプログラムが書き出した\n"
         u"SQLite ファイル（application_id で見分けます）だけを置き換えます。ほかのファイル\n"
         u"（ほかの SQLite データベース・プログラム・テキストなど）は何であるかを知らせて\n"
         u"置き換えません。それでも置き換えるときは --force を付けます。\n"
         u"読めない文字・ないレコードを指す番号の扱いは export-csv と同じです。\n"
         u"データフォルダのファイル（テキストファイル・レコードファイル・TARSA.TXT・\n"
         u"movrek.INI・取り込みの記録・Review フォルダの中）とフォルダは、--force でも\n"
         u"書き出し先にできません。",
         nullptr,
         u"終了コード: 0 書き出した / 1 書き出したが読めない文字があった /\n"
         u"            2 入出力エラー・ないレコードを指す番号・置き換えないファイル・\n"
         u"            使用中・使い方の誤り",
         exportSqliteCommand},
        {u"export-site",
         u"データベースを静的な Web サイト（HTML のフォルダ）に書き出します",
         {u"書き出し先フォルダ", 1, 1, u"書き出し先を一つ", nullptr, Complete::Folder},
         {
             {u"notes", nullptr, u"観戦記も載せます（載せないのが既定です。観戦記は私的なものかもしれません）"},
             {u"title", u"文字", u"サイトの名前（各ページの見出しと題。省略時「試合結果」）"},
         },
         u"団体の試合結果を、ブラウザで読める HTML ファイルのフォルダとして書き出します。\n"
         u"サーバーのプログラムもデータベースも要らず、フォルダを開いても（file://）、USB メモリ\n"
         u"からでも、どの Web サーバーに置いても読めます。外から読み込むものはありません:\n"
         u"  index.html           トップページ（選手・大会・試合の数、最近の大会、年別の大会、\n"
         u"                       五十音の行ごとの選手、歴代記録の各表の上位 20）\n"
         u"  events/N.html        大会 N（日付・会場・大会名、大会結果一覧と、試合ごとの\n"
         u"                       試合内容 #mM。M は試合番号）\n"
         u"  fighters/N.html      選手 N（選手データ詳細、勝率のゲージ、全試合の戦績、分析）\n"
         u"  years/YYYY.html      その年の大会（年の 0 は年不明）\n"
         u"  kana/ROW.html        五十音の行（a ka sa ta na ha ma ya ra wa other）の選手を\n"
         u"                       選手名検索と同じ並びで（設定ファイルの「索引氏名」の順）\n"
         u"  site.css・site.js    スタイルシートとスクリプト（各ページの検索欄）\n"
         u"  search-index.js・search/*.js\n"
         u"                       検索欄の索引（選手の氏名・索引名・英字名、大会名・略称。\n"
         u"                       1 MB ほどのファイルに分けて、ブラウザが並べて読みます）\n"
         u"  movrek-site.txt      このコマンドが書き出したサイトである印と、各ファイルの中身の記録\n"
         u"検索欄は、ひらがなとカタカナ、全角と半角、英字の大文字と小文字を区別せず、\n"
         u"濁点・半濁点は区別して、名前のどこにある文字でも探します（画面の絞り込みと同じ）。\n"
         u"\n"
         u"サイトは書き出し先の隣に作る新しいフォルダ（.フォルダ名.XXXXXX）に書き、すべて\n"
         u"ディスクに書き終えてから、フォルダごと一度に前のサイトと入れ替えます。途中で\n"
         u"失敗しても前のサイトはそのまま残り、書きかけのフォルダも残りません。\n"
         u"書き出し先フォルダが既にあるときは、このコマンドが書き出したサイト（movrek-site.txt\n"
         u"のあるフォルダ）か空のフォルダでなければなりません。ほかのフォルダや、サイトの中に\n"
         u"後から置いたファイルがあるときは、何も書かずにそれを知らせます。\n"
         u"二度目からは、前のサイトと中身の同じファイルを書き直さず（リンクを張るので、\n"
         u"中身も更新時刻もそのまま）、変わったページだけを書くので、rsync で公開するときに\n"
         u"送るのは変わったページだけです。書いた・前と同じ・消したファイルの数を表示します。\n"
         u"データベースの文字列は HTML としてエスケープし、各ページの Content-Security-Policy は\n"
         u"サイトのスタイルシートとスクリプトだけを許します。\n"
         u"読めない文字・ないレコードを指す番号の扱いは export-csv と同じです。",
         nullptr,
         u"終了コード: 0 書き出した / 1 書き出したが読めない文字があった /\n"
         u"            2 入出力エラー・ないレコードを指す番号・サイトでないフォルダ・\n"
         u"            使用中・使い方の誤り",
         exportSiteCommand},
        {u"matches",
         u"全試合検索の一覧を書き出します",
         {},
         {
             {u"event", u"文字", u"大会名か略称にその文字がある大会の試合"},
             {u"venue", u"文字", u"会場にその文字がある大会の試合"},
             {u"from", u"YYYY-MM-DD", u"その日からの大会の試合（大会の日付、その日を含む）"},
             {u"to", u"YYYY-MM-DD", u"その日までの大会の試合（その日を含む）"},
             {u"technique", u"文字", u"決め技にその文字がある試合"},
             {u"fighter", u"文字", u"選手A か選手B の氏名・索引名・英字名にその文字がある試合"},
             {u"kind", u"all|ranking|tournament", u"all すべて / ranking ランキング戦 / tournament トーナメント",
              Complete::Words, u"all ranking tournament"},
             {u"result", u"all|decided|draw", u"all すべて / decided 決着した試合 / draw 引き分け", Complete::Words,
              u"all decided draw"},
         },
         u"全試合検索の一覧を、MK.Dat の順に1行1試合でタブ区切りで書き出します。\n"
         u"最初の行は見出しです。各行は 大会・選手Aの印・選手A・選手Bの印・選手B・試合時間・\n"
         u"決め技 の7列のあとに、大会番号・試合番号・選手A番号・選手B番号が続きます。\n"
         u"環境設定で隠した列も書き出します。オプションは画面の絞り込みと同じで、指定した\n"
         u"すべてに合う試合だけを書きます。",
         u"文字は、ひらがなとカタカナ、全角と半角、英字の大文字と小文字を区別せずに探します\n"
         u"（濁点・半濁点は区別します: カ と ガ は別の文字）。空の文字は絞り込みません。\n"
         u"絞り込んだ一覧では、大会の列は残った行のうち同じ大会が続く最初の行に書きます。\n"
         u"同じ絞り込みを二度指定すると後のものが使われます。",
         u"終了コード: 0 正常 / 2 入出力エラー（ファイルの範囲を越えた番号など。何も書き出しません）\n"
         u"            または使い方の誤り",
         matchesCommand},
        {u"fighter",
         u"選手データ詳細と選手別戦績を書き出します",
         {u"選手番号", 1, 1, u"選手番号を一つ", u"12"},
         {},
         u"選手データ詳細を「項目<TAB>値」の行で書き出します: 氏名・英字・所属・生年月日・\n"
         u"備考・通算成績と、三つのゲージ（勝率 全体・ランキング戦・トーナメント）の\n"
         u"幅・進み具合・色（#RRGGBB）。空行のあと選手別戦績の一覧（大会・勝敗・対戦相手・\n"
         u"試合時間・決め技のあとに大会番号・試合番号・選手番号・対戦相手番号）、\n"
         u"空行のあと「戦績」の行に9つの数（勝・敗・引分、ランキング戦の勝・敗・引分、\n"
         u"トーナメントの勝・敗・引分）を書きます。",
         nullptr,
         u"終了コード: 0 正常 / 2 入出力エラーまたは使い方の誤り",
         fighterCommand},
        {u"event",
         u"大会データ詳細と大会結果一覧を書き出します",
         {u"大会番号", 1, 1, u"大会番号を一つ", u"12"},
         {},
         u"大会データ詳細（日付・会場・大会名と表示の文字の大きさ）を書き、空行のあと\n"
         u"大会結果一覧（選手Aの印・選手A・選手Bの印・選手B・試合時間・決め技のあとに\n"
         u"試合番号・選手A番号・選手B番号）を書き出します。",
         nullptr,
         u"終了コード: 0 正常 / 2 入出力エラーまたは使い方の誤り",
         eventCommand},
        {u"match",
         u"試合内容を書き出します",
         {u"試合番号", 1, 1, u"試合番号を一つ", u"12"},
         {},
         u"試合内容を「項目<TAB>値」の行で書き出します: 日付・会場・試合・試合形式・\n"
         u"勝者（印と氏名）・敗者（印と氏名）・決着・決め技・時間バー（0～100）・備考。",
         nullptr,
         u"終了コード: 0 正常 / 2 入出力エラーまたは使い方の誤り",
         matchCommand},
        {u"fighters",
         u"選手名検索の一覧を書き出します",
         {},
         {
             {u"tarsa", u"所属番号", u"その所属の選手だけ"},
             {u"order", u"full|index",
              u"full 氏名の順 / index 索引名の順（省略時は設定ファイルの「索引氏名」、なければ索引名）",
              Complete::Words, u"full index"},
             {u"find", u"文字", u"氏名・索引名・英字名のどれかにその文字がある選手だけ"},
         },
         u"選手名検索の一覧を、画面と同じ並び順で1行に1人ずつ書き出します。各行は\n"
         u"名前と、それを選んだときに開く選手番号です。--find の文字は、ひらがなとカタカナ、\n"
         u"全角と半角、英字の大文字と小文字を区別せず、濁点・半濁点は区別して探します\n"
         u"（画面の「絞り込み」と同じ）。",
         nullptr,
         u"終了コード: 0 正常 / 2 入出力エラーまたは使い方の誤り",
         fightersCommand},
        {u"events",
         u"大会名検索の一覧を書き出します",
         {},
         {},
         u"大会名検索の一覧を、TK.Dat の順に1行に1大会（日付と略称）で書き出します。",
         nullptr,
         u"終了コード: 0 正常 / 2 入出力エラー",
         eventsCommand},
        {u"stats",
         u"選手一人の戦績を分析します（連勝・年度別・決め技別・対戦相手別）",
         {u"選手番号", 1, 1, u"選手番号を一つ", u"12"},
         {},
         u"選手分析の画面と同じ数字を、空行で区切った四つの部分で書き出します。\n"
         u"1. 「項目<TAB>値」の行:\n"
         u"   戦数・勝・敗・分（整数）、勝率（勝÷（勝＋敗）を小数1桁、% なし。例 57.1。\n"
         u"   勝ち負けのないときは —）、現在（最後の試合の結果と、それで終わる連続の数:\n"
         u"   3連勝・2連敗・1分。試合がなければ —）、最長連勝・最長連敗・最長無敗（長さ、\n"
         u"   続いてその連続の最初と最後の試合の大会の日付。長さ0なら日付なし）、\n"
         u"   通常・ランキング戦・トーナメント・1本勝負・ラウンド制（戦・勝・敗・分・勝率）、\n"
         u"   初戦・最終戦（日付・大会略称）、最速勝利（1本勝負の勝ちで最も短い試合時間\n"
         u"   05:03 の形・日付・大会略称）、平均勝利時間（1本勝負の勝ちの平均）。\n"
         u"   ないものは —。\n"
         u"2. 見出し「年<TAB>戦<TAB>勝<TAB>敗<TAB>分」と、大会の日付の年ごとの行（年の順）。\n"
         u"3. 見出し「決め技<TAB>勝<TAB>敗」と、決め技ごとの行。勝＋敗の多い順、同じなら\n"
         u"   決め技の Shift-JIS のバイト順。引き分けはどちらにも数えません。\n"
         u"4. 見出し「対戦相手<TAB>戦<TAB>勝<TAB>敗<TAB>分<TAB>最終対戦」と、対戦相手ごとの行\n"
         u"   （名前は一覧と同じ、最終対戦は YYYY/MM/DD、最後に相手の選手番号）。対戦の\n"
         u"   多い順、同じなら選手番号の順。\n"
         u"\n"
         u"選手の試合は選手A か選手B がその選手の試合（MK.Dat の順）、選手A の勝ち、\n"
         u"引き分けは両者の引き分けです。連勝・連敗・無敗（勝ちと引き分け）は続けての\n"
         u"試合で数え、同じ長さなら先のものです。決め技は前後の半角空白を除いたもの、\n"
         u"空なら（記録なし）です。",
         nullptr,
         u"終了コード: 0 正常 / 2 入出力エラー（ない選手番号など）または使い方の誤り",
         statsCommand},
        {u"h2h",
         u"二人の選手の対戦成績を書き出します",
         {u"選手番号A 選手番号B", 2, 2, u"選手番号を二つ", u"12 40"},
         {},
         u"1行目に「A の名前<TAB>A の勝ち<TAB>B の勝ち<TAB>引き分け」、空行のあと、\n"
         u"A の選手別戦績の見出しと、そのうち B との試合の行を、fighter A と同じ形\n"
         u"（大会・勝敗・対戦相手・試合時間・決め技、大会番号・試合番号・選手番号・\n"
         u"対戦相手番号）で MK.Dat の順に書き出します。",
         nullptr,
         u"終了コード: 0 正常 / 2 入出力エラー（ない選手番号など）または使い方の誤り",
         h2hCommand},
        {u"records",
         u"団体の歴代記録を書き出します",
         {},
         {
             {u"top", u"件数", u"各表の行数（省略時 20）"},
             {u"min-decided", u"試合数", u"最高勝率に載るのに要る勝ち負けの試合数（省略時 10）"},
         },
         u"全試合を一度読んで、歴代記録の表を一つずつ「【表の名前】」の行で始めて、\n"
         u"空行で区切って書き出します: 【最多試合】【最多勝利】【最高勝率】【最長連勝】\n"
         u"【最長無敗】【決め技別最多勝利】【最多対戦】。\n"
         u"各行は「順位<TAB>名前<TAB>値<TAB>選手番号」。決め技別最多勝利は値の前に決め技、\n"
         u"最多対戦は名前が二人を「・」でつないだもので、選手番号が二つ（小さい方が先）。\n"
         u"値の大きい順、同じなら選手番号の順（決め技別は続いて決め技のバイト順）で、\n"
         u"順位は行の位置（1から）です。最高勝率の値は小数1桁（% なし）。\n"
         u"値が0の選手は載りません（最高勝率の 0.0 は載ります）。決め技別最多勝利は決め技の\n"
         u"記録のある勝ちだけ、最多対戦は二人の選手の対戦だけを数えます。",
         nullptr,
         u"終了コード: 0 正常 / 2 入出力エラー（ない選手を指す試合など）または使い方の誤り",
         recordsCommand},
        {u"ratings",
         u"ある日の格付けの順位を書き出します（全履歴レーティングとイロレーティング）",
         {},
         {
             {u"system", u"whr|elo", u"whr 全履歴レーティング（省略時） / elo イロレーティング", Complete::Words,
              u"whr elo"},
             {u"date", u"YYYY-MM-DD", u"その日の順位（省略時は最後の大会の日）"},
             {u"top", u"人数", u"上から何人まで（省略時 50。0 ですべて）"},
             {u"min-matches", u"試合数", u"その日までの試合がこれだけある選手だけ（省略時 5）"},
             {u"active-years", u"年数", u"最後の試合がその日までこの年数のうちにある選手だけ（省略時 3。0 で制限なし）"},
             {u"w2", u"数", u"全履歴レーティングの w²: 1日あたりの強さの変わりやすさ（点の2乗、省略時 14）"},
             {u"k", u"数", u"イロレーティングの K（省略時 32）"},
             {u"evaluate", nullptr,
              u"順位ではなく、二つの方式の予測の良さを書き出します（使えるのは --w2 と --k だけ）"},
         },
         u"すべての試合から選手の強さを格付けし、ある日の順位を書き出します。最初の行は\n"
         u"見出し「順位<TAB>選手<TAB>格付け<TAB>±<TAB>試合数<TAB>最終試合」で、各行は\n"
         u"順位・選手（一覧と同じ名前）・格付け（小数1桁）・±（小数1桁。イロは空）・\n"
         u"その日までの試合数・最後の試合の日（YYYY/MM/DD）・選手番号です。格付けの\n"
         u"高い順、同じなら選手番号の順で、順位は行の位置（1から）です。\n"
         u"\n"
         u"数える試合: 選手A と選手B が違う番号で、どちらもある選手の試合（MK.Dat の順）。\n"
         u"選手A の勝ち、引き分けは両者 0.5。試合の日は大会の日付で、日が 0 なら 1日、\n"
         u"月が 0 なら 1月とし、それでも日付にならない大会（年が 0、13月以上、その月に\n"
         u"ない日）は、TK.Dat でその前にある一番近い日付のある大会の日（前になければ\n"
         u"後の最初の大会の日）とします。同じ日の試合は一つの時点です。\n"
         u"\n"
         u"全履歴レーティング（whr、R. Coulom 2008）: 選手の強さ r は試合のあった日ごとに\n"
         u"あり（表示は 1500 + r × 400 / ln 10）、その日に A が B に勝つ確率は\n"
         u"1 / (1 + e^(r_B − r_A))。選手の続く二つの日の強さの差は分散 w² ×（日数）の\n"
         u"正規分布で、最初の日には強さ 0（1500）の仮の相手に1勝1敗しています。格付けは\n"
         u"全選手の全履歴をまとめた事後確率最大の値で、選手ごとの履歴にニュートン法を\n"
         u"順に当て、どの格付けも 0.001 点より動かなくなるか 200 回で止めます（200 回で\n"
         u"止めたときは標準エラーにそう書きます）。± はその選手のヘッセ行列の符号を\n"
         u"変えたものの逆行列の対角の平方根（点）です。\n"
         u"イロレーティング（elo）: 全員 1500 から、試合の前の A の期待値\n"
         u"E = 1 / (1 + 10^((R_B − R_A) / 400))、試合の後 R_A += K (S − E)、R_B −= K (S − E)。\n"
         u"ある日の格付けは、その日までの最後の試合の日の格付け（イロはその日の最後の\n"
         u"試合の後）で、その日までに試合のない選手は載りません。",
         u"--evaluate: 各試合を、それより前の日の試合だけから予測して、方式ごとに1行\n"
         u"「方式<TAB>試合数<TAB>log-loss<TAB>Brier<TAB>正解率」を whr・elo・baseline（いつも\n"
         u"0.5 と言う予測）の順に書きます。引き分けと 0.5 の予測は半分正解です。イロは\n"
         u"試合の前の点で、全履歴レーティングは日の順に、その日の試合をその前の日までの\n"
         u"格付けで予測してから、その日の選手の履歴にその日を足し、その日の選手の履歴\n"
         u"全体にニュートン法を2回ずつ当てます（論文の逐次版）。空行のあと、w² の表\n"
         u"「w2<TAB>log-loss」（0.5・1・2・4・7・14・28・56・112・224・448）、空行のあと\n"
         u"K の表「k<TAB>log-loss」（4・8・12・16・24・32・48・64・96・128・192）、空行の\n"
         u"あと log-loss の一番小さい値を「best-w2<TAB>値」「best-k<TAB>値」で書きます\n"
         u"（自分のデータに合う --w2 と --k です）。",
         u"終了コード: 0 正常 / 2 入出力エラー（ない大会を指す試合など）または使い方の誤り",
         ratingsCommand},
        {u"rating",
         u"選手一人の格付けの移り変わりを書き出します",
         {u"選手番号", 1, 1, u"選手番号を一つ", u"12"},
         {
             {u"system", u"whr|elo", u"whr 全履歴レーティング（省略時） / elo イロレーティング", Complete::Words,
              u"whr elo"},
             {u"w2", u"数", u"全履歴レーティングの w²（省略時 14）"},
             {u"k", u"数", u"イロレーティングの K（省略時 32）"},
         },
         u"最初の行は見出し「日付<TAB>大会<TAB>相手<TAB>結果<TAB>格付け<TAB>±」で、その選手の\n"
         u"数える試合（ratings と同じ）ごとに MK.Dat の順に1行: 試合の日（YYYY/MM/DD）・\n"
         u"大会の略称・相手（一覧と同じ名前）・勝／敗／分・その日の後の格付け（whr。\n"
         u"elo はその試合の後）・±（小数1桁。イロは空）・相手の選手番号です。",
         nullptr,
         u"終了コード: 0 正常 / 2 入出力エラー（ない選手番号など）または使い方の誤り",
         ratingCommand},
        {u"notes",
         u"試合または大会の観戦記の一覧を書き出します",
         {u"M|T 番号", 2, 2, u"種類（M か T）と番号を", u"M 12", Complete::Words, u"M T"},
         {},
         u"試合（M）または大会（T）の観戦記のファイル名を、観戦記ログと同じ順に\n"
         u"1行に一つ書き出します（例: M0012_00.TXT、番号 12345 なら M12345_00.TXT）。\n"
         u"観戦記はデータフォルダの Review/NNNN（番号を4桁で、5桁以上の番号は\n"
         u"そのまま。例: Review/0012、Review/12345）にあります。",
         nullptr,
         u"終了コード: 0 正常 / 2 使い方の誤り",
         notesCommand},
        {u"note",
         u"観戦記一つの本文を書き出します",
         {u"M|T 番号 ファイル名", 3, 3, u"種類（M か T）と番号とファイル名を", u"M 12 M0012_00.TXT", Complete::Words,
          u"M T"},
         {},
         u"観戦記一つの本文を書き出します。UTF-8 では行末を LF にして、--sjis では\n"
         u"ファイルのバイトをそのまま書きます。ファイル名はその試合・大会の観戦記の\n"
         u"名前（notes の出力。例: note M 12345 M12345_00.TXT）に限ります。",
         nullptr,
         u"終了コード: 0 正常 / 2 その観戦記がない、読めない、または使い方の誤り",
         noteCommand},
    };
    return list;
}

// Puts the message together from pieces and ends the line once, so text and path stand on one line
// as "text: path". view and runExport both come here after catching an IoError, then return
// Failed.
void report(Output &err, const IoError &e)
{
    err.text(e.text());
    // An error tied to no file has an empty path; the test keeps a dangling ": " off the end of
    // its line.
    if (!e.path().isEmpty())
        err.text(u": "_s + e.path());
    err.endl();
}

// There are two ways to fail. A held lock or an incomplete import gives false with the reason
// already written, while a file that cannot be opened raises IoError. A caller therefore needs a
// catch as well as the test, which is what view provides. The order is fixed: lock first, then the
// mapping choice, then opening, and the completeness check last.
bool openForReading(Context &c, DataStore &store)
{
    // Shared mode lets several viewing commands read at once, while an import or another writer
    // that needs the folder to itself keeps them out. lockFolder has already written the busy
    // message, so nothing is added here.
    if (!lockFolder(c, store, FolderLock::Shared))
        return false;
    // Under the lock nobody rebuilds them: reading them mapped costs nothing.
    store.setMapRecordFiles(true);
    // Opening comes after the lock, so the files are not opened while another process is
    // rebuilding them, and after the mapping choice, which has to be known by the time they are
    // opened.
    store.openAll();
    // Files that open without an error can still come from an import that was cut short or no
    // longer match the text files. The returned text is the reason, and an empty one means the
    // records may be shown. Without this check a view would print such records as if they were
    // current.
    if (const QString why = recordsIncomplete(store); !why.isEmpty()) {
        c.err.line(why);
        return false;
    }
    return true;
}

// Turns a failure to get the index into "no index", so callers have one test to make instead of a
// catch of their own. The fighter and event counts go along with the matches because the index
// covers both, and a match may name only records below those counts.
std::optional<MatchIndex> keptIndex(const Context &c, const GridSource &src)
{
    try {
        return keptMatchIndex(c.dataFolder, src.mk, src.sk.count(), src.tk.count());
    } catch (const IoError &) {
        // The error is dropped without a message on purpose: the index only saves time, and
        // matchesOf can do without it. Only IoError is absorbed; another kind of exception still
        // reaches the caller.
        return std::nullopt;
    }
}

// Both paths have to give the same list, in rising record order, since the caller cannot tell
// which one ran. The index path avoids reading the whole of MK.Dat; the other reads both fighter
// fields of its records one after another.
std::vector<std::uint32_t> matchesOf(const Context &c, const GridSource &src, int n)
{
    // The test for a negative n protects the cast below: -1 would turn into 4294967295 and be
    // looked up as a fighter number. Such an n goes to the pass over the records instead.
    if (const auto index = keptIndex(c, src); index && n >= 0)
        return fighterMatches(*index, src.mk, static_cast<std::uint32_t>(n));
    std::vector<std::uint32_t> out;
    // The two sides are joined by one "or", so a match that names fighter n as both A and B is
    // added once, not twice. Counting m upwards is what keeps the result in record order. For
    // example, if records 3 and 8 name the fighter, the result is 3, 8; if none does, or there are
    // no records, it is empty.
    for (std::int64_t m = 0; m < src.mk.count(); ++m)
        if (src.mk.u16(m, TMatchRec::At::BatlerA) == n || src.mk.u16(m, TMatchRec::At::BatlerB) == n)
            out.push_back(static_cast<std::uint32_t>(m));
    return out;
}

// The command list and the option list are generated from the tables that run itself uses, so a
// new entry shows up here without further work. The prose about the default folder, locking and
// exit codes is written by hand and has to be kept in step with run, the lock modes and the Exit
// values.
QString toolHelp()
{
    // Adjacent literals are joined by the compiler before the _s suffix applies, so one suffix on
    // the last piece makes the whole block a single QString.
    QString s = u"使い方: movrek-cli [--data フォルダ] [--sjis] コマンド [引数…]\n"
                u"        movrek-cli --help | --version\n"
                u"\n"
                u"Movrek のデータベース（RKT.TXT・SKT.TXT・TKT.TXT・MKT.TXT と\n"
                u"RK.Dat・SK.Dat・TK.Dat・MK.Dat）をコマンドラインから扱います。\n"
                u"\n"
                u"コマンド:\n"_s;
    // Names are padded to 14 columns because the longest, export-sqlite, has 13 letters and so
    // keeps one space before its summary. leftJustified does not cut longer names: one of 14
    // letters or more would run straight into the summary, so adding such a command means widening
    // the column.
    for (const Command &c : commands())
        s += u"  "_s + QString::fromUtf16(c.name).leftJustified(14) + QString::fromUtf16(c.summary) + u'\n';
    s += u"\n"
         u"オプション:\n"_s
         + optionLines(globalOptions())
         + u"\n"
           u"  （「movrek-cli コマンド --help」で各コマンドの説明）\n"
           u"\n"
           u"データフォルダ:\n"
           u"  --data で指定したフォルダ。指定しないときは、カレントフォルダに四つの\n"
           u"  テキストファイルがあればそのフォルダ、なければ Movrek と同じ利用者の\n"
           u"  データフォルダ ~/.local/share/Movrek（XDG_DATA_HOME があれば\n"
           u"  $XDG_DATA_HOME/Movrek）です。\n"
           u"\n"
           u"import・export・add・set はデータフォルダを占有し、表示のコマンドは共有します。\n"
           u"別の Movrek か movrek-cli が取り込みや出力をしているときは「使用中」で終わります\n"
           u"（Movrek の動作中は import・export・add・set はできません）。表示のコマンドは、\n"
           u"最後まで終わった取り込みのレコードファイルだけを表示します。\n"
           u"\n"
           u"表示のコマンドはタブ区切りで書き出します。項目の中のタブ・CR・LF は\n"
           u"空白一つにして書くので、行の列はいつも見出しと同じです。\n"
           u"標準エラーのメッセージは「movrek-cli: 」で始まります。\n"
           u"\n"
           u"終了コード: 0 正常 / 1 取り込めない行がある（check では何か見つかった、\n"
           u"            export-csv・export-sqlite では書き出したが読めない文字があった）/\n"
           u"            2 入出力エラー・使用中・使い方の誤り（理由は標準エラーに書きます）"_s;
    return s;
}

namespace {

// Compares the whole argument, so "--event=-h" does not count as a request for help, but a
// separate "-h" does, wherever it stands among a command's arguments.
bool isHelp(const QString &a)
{
    return a == u"--help" || a == u"-h";
}

// The options every command takes, wherever they stand, with the command's own.
std::vector<Option> withGlobals(const Command &c)
{
    // Works on a copy, with the command's own options first and the global ones after them. The
    // entry in the shared table stays as it is, so the help made from it does not gain the global
    // options.
    std::vector<Option> all = c.options;
    // --version is left out because run answers it only before the command's name. After the name
    // it is not among the options handed to the parser.
    for (const Option &o : globalOptions())
        if (QStringView(o.name) != u"version")
            all.push_back(o);
    return all;
}

} // namespace

// Works in stages, each of which may end the run: options before the name, the name, help, the
// command's own arguments, the data folder, then the handler. Help and version requests finish
// with Ok before a folder is looked for, so they work without a database. sjis is only ever set to
// true here, never cleared, so a value the caller passes in as true stays true.
int run(const QStringList &arguments, Output &out, Output &err, bool &sjis, const QString &userFolder)
{
    // What stands before the command's name: the options every command takes.
    QString folder;
    // Help is remembered rather than answered at once, because a command's name may still follow:
    // "--help check" explains check, while "--help" alone prints the tool's own help.
    bool help = false;
    // Declared outside the loop because its final value is needed afterwards: it is the position
    // of the command's name, or the size of the list when there is none.
    qsizetype i = 0;
    // Stops at the first argument that does not begin with a dash. Options after that point are
    // left to parseArguments, which knows which of the command's options take a value.
    for (; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // Accepts "--data X" and "--data=X". The equals sign is part of the prefix test, so a
        // longer word such as "--database" does not match and ends up as an unknown option.
        if (a == u"--data" || a.startsWith(u"--data=")) {
            // In the two-word form the folder is the next argument. This check has to come before
            // the index moves on, or a trailing "--data" would read past the end of the list.
            if (a == u"--data" && i + 1 == arguments.size()) {
                err.line(u"--data の後にフォルダを指定してください"_s);
                return Failed;
            }
            // 7 is the length of "--data=", so "--data=/db" gives "/db". In the other form ++i
            // also uses up the folder, so the loop does not take it for the command's name. A
            // second --data replaces the first, and an empty value counts later as no folder
            // given.
            folder = a == u"--data" ? arguments[++i] : a.mid(7);
        } else if (a == u"--sjis") {
            // Set as soon as it is met, so the caller sees it even when run returns early with
            // help or an error about a later argument.
            sjis = true;
        } else if (isHelp(a)) {
            help = true;
        } else if (a == u"--version") {
            // Answers on the spot, ahead of a help request already seen and without looking at
            // what follows: "--help --version" prints the version.
            out.line(u"movrek-cli "_s + QString::fromLatin1(Version));
            return Ok;
        } else if (a == u"--bash-completion") {
            // The script is made from the command table, so completion follows the commands and
            // options that exist. It goes out through text, as a finished block, rather than as a
            // line.
            out.text(bashCompletion(commands()));
            return Ok;
        } else if (a.startsWith(u'-')) {
            // Has to come after the known options, since it takes whatever else begins with a
            // dash, a lone "-" included. An empty argument does not begin with one: it ends the
            // loop and is later reported as a missing command.
            err.line(u"知らないオプションです: "_s + a);
            err.line(u"「movrek-cli --help」で使い方を表示します"_s);
            return Failed;
        } else {
            break;
        }
    }
    // The increment steps over the name, so rest starts with the command's first argument. With no
    // name, i equals the list's size and both name and rest come out empty.
    QString name = i < arguments.size() ? arguments[i++] : QString();
    QStringList rest = arguments.mid(i);
    // The word form shifts everything by one: "help check" becomes name "check" with help set, the
    // same state as "--help check". "help" alone leaves the name empty and so leads to the tool's
    // own help.
    if (name == u"help") {
        help = true;
        name = rest.isEmpty() ? QString() : rest.takeFirst();
    }
    // The same empty name has two outcomes. Asked for, the help goes to out with exit code 0;
    // otherwise a short hint goes to err with exit code 2, so a script that forgot the command
    // sees a failure.
    if (name.isEmpty()) {
        if (help) {
            out.line(toolHelp());
            return Ok;
        }
        err.line(u"コマンドを指定してください"_s);
        err.line(u"「movrek-cli --help」でコマンドの一覧を表示します"_s);
        return Failed;
    }
    // Names must match exactly, in case and in length; abbreviations are not accepted. This
    // matters because some names begin with others: "match", "matches", "export" and "export-csv"
    // are separate commands.
    const auto c = std::find_if(commands().begin(), commands().end(),
                                [&](const Command &k) { return name == QStringView(k.name); });
    if (c == commands().end()) {
        err.line(u"知らないコマンドです: "_s + name);
        err.line(u"「movrek-cli --help」でコマンドの一覧を表示します"_s);
        return Failed;
    }
    // Tested before parsing, so "fighter --help" explains the command instead of complaining that
    // the fighter number is missing. Other arguments beside the request are ignored, even wrong
    // ones.
    if (help || std::any_of(rest.begin(), rest.end(), isHelp)) {
        out.line(commandHelp(*c));
        return Ok;
    }
    // The parser gets a copy of the entry extended with the global options, which is what lets
    // "--data" and "--sjis" stand after the name as well. The handler is still called through the
    // original entry.
    Command parsing = *c;
    parsing.options = withGlobals(*c);
    Parsed parsed;
    // An engaged result is the message to print, and nothing has been touched by then: the folder
    // is looked at only once the arguments are known to be right.
    if (const std::optional<QString> wrong = parseArguments(parsing, rest, parsed)) {
        err.line(*wrong);
        return Failed;
    }
    // Only ever turns the setting on, so a --sjis given before the name holds when none follows
    // it.
    if (parsed.values.contains(u"sjis"_s))
        sjis = true;
    // A folder given after the name wins over one given before it: "--data A check --data B" works
    // on B. Without a later one, the folder from the first loop stands.
    if (const auto d = parsed.values.constFind(u"data"_s); d != parsed.values.constEnd())
        folder = *d;
    // The global options have been used by now and are taken out, so that the handler's has and
    // value see just the command's own options. This must follow the two reads above, or a --sjis
    // or --data after the name would be lost. Removing a key that is not there does nothing.
    for (const Option &g : globalOptions())
        parsed.values.remove(QString::fromUtf16(g.name));
    // Noted before the default overwrites folder, because the message below differs: a user who
    // named no folder also needs to be told where the path came from.
    const bool chosen = !folder.isEmpty();
    if (!chosen)
        folder = defaultDataFolder(u"."_s, userFolder);
    // The folder is not created here; one that is missing ends the run with exit code 2 before a
    // handler starts, import included. QDir::exists is also false when the path is an ordinary
    // file.
    if (!QDir(folder).exists()) {
        err.line(u"データフォルダがありません: "_s + folder);
        if (!chosen)
            err.line(u"カレントフォルダに四つのテキストファイルがないので、利用者のデータフォルダを使います。"
                     u"別のフォルダは --data で指定してください"_s);
        return Failed;
    }
    // parsed is moved from and must not be used after this. The Context owns the folder, arguments
    // and option values but holds out and err by reference, so it must not outlive this call.
    Context ctx(folder, std::move(parsed), out, err);
    // The handler's result is passed on unchanged. Nothing is caught here, so handlers turn their
    // own exceptions into an exit code, for which view and runExport are there.
    return c->run(ctx);
}

} // namespace movrek::cli
