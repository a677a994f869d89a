/*
 * Holds the vocabulary as UTF-16 literals and turns it into Shift-JIS word lists. vocabulary()
 * calls build() on its first use; build() sends the tables through parse(), which cuts them into
 * entries and fields and passes the texts to encode(), and that has requireJis() check the bytes
 * before they are stored. The series table has a field layout of its own and is read by a separate
 * loop in build(), while single words go to encode() directly. A refused character therefore ends
 * the program during the first call, whichever list it stands in.
 */
#include "tools/wordlists.h"

#include "core/base/codec.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace movrek::gen {
namespace {

// Entries are separated by '|', the fields of an entry (text, reading, Latin
// form, and "F" for a woman's given name or "M" for what fits men only) by ':'.
// A missing field is empty.

const char16_t kSurnames[] =
    u"山田:ヤマダ:Yamada|佐藤:サトウ:Sato|鈴木:スズキ:Suzuki|高橋:タカハシ:Takahashi|田中:タナカ:Tanaka|"
    u"渡辺:ワタナベ:Watanabe|伊藤:イトウ:Ito|中村:ナカムラ:Nakamura|小林:コバヤシ:Kobayashi|加藤:カトウ:Kato|"
    u"吉田:ヨシダ:Yoshida|山本:ヤマモト:Yamamoto|松本:マツモト:Matsumoto|井上:イノウエ:Inoue|木村:キムラ:Kimura|"
    u"林:ハヤシ:Hayashi|斎藤:サイトウ:Saito|清水:シミズ:Shimizu|山口:ヤマグチ:Yamaguchi|森:モリ:Mori|"
    u"池田:イケダ:Ikeda|橋本:ハシモト:Hashimoto|阿部:アベ:Abe|石川:イシカワ:Ishikawa|山崎:ヤマザキ:Yamazaki|"
    u"中島:ナカジマ:Nakajima|前田:マエダ:Maeda|藤田:フジタ:Fujita|小川:オガワ:Ogawa|後藤:ゴトウ:Goto|"
    u"岡田:オカダ:Okada|長谷川:ハセガワ:Hasegawa|村上:ムラカミ:Murakami|近藤:コンドウ:Kondo|石井:イシイ:Ishii|"
    u"坂本:サカモト:Sakamoto|遠藤:エンドウ:Endo|青木:アオキ:Aoki|藤井:フジイ:Fujii|西村:ニシムラ:Nishimura|"
    u"福田:フクダ:Fukuda|太田:オオタ:Ota|三浦:ミウラ:Miura|藤原:フジワラ:Fujiwara|岡本:オカモト:Okamoto|"
    u"松田:マツダ:Matsuda|中川:ナカガワ:Nakagawa|中野:ナカノ:Nakano|原田:ハラダ:Harada|小野:オノ:Ono|"
    u"田村:タムラ:Tamura|竹内:タケウチ:Takeuchi|金子:カネコ:Kaneko|和田:ワダ:Wada|中山:ナカヤマ:Nakayama|"
    u"石田:イシダ:Ishida|上田:ウエダ:Ueda|森田:モリタ:Morita|原:ハラ:Hara|柴田:シバタ:Shibata|"
    u"酒井:サカイ:Sakai|工藤:クドウ:Kudo|横山:ヨコヤマ:Yokoyama|宮崎:ミヤザキ:Miyazaki|宮本:ミヤモト:Miyamoto|"
    u"内田:ウチダ:Uchida|高木:タカギ:Takagi|安藤:アンドウ:Ando|谷口:タニグチ:Taniguchi|大野:オオノ:Ono|"
    u"丸山:マルヤマ:Maruyama|今井:イマイ:Imai|河野:コウノ:Kono|藤本:フジモト:Fujimoto|村田:ムラタ:Murata|"
    u"武田:タケダ:Takeda|上野:ウエノ:Ueno|杉山:スギヤマ:Sugiyama|増田:マスダ:Masuda|菅原:スガワラ:Sugawara|"
    u"平野:ヒラノ:Hirano|大塚:オオツカ:Otsuka|千葉:チバ:Chiba|久保:クボ:Kubo|松井:マツイ:Matsui|"
    u"小島:コジマ:Kojima|岩崎:イワサキ:Iwasaki|桜井:サクライ:Sakurai|野口:ノグチ:Noguchi|松尾:マツオ:Matsuo|"
    u"野村:ノムラ:Nomura|木下:キノシタ:Kinoshita|菊地:キクチ:Kikuchi|佐野:サノ:Sano|大西:オオニシ:Onishi|"
    u"杉本:スギモト:Sugimoto|新井:アライ:Arai|浜田:ハマダ:Hamada|菅野:カンノ:Kanno|市川:イチカワ:Ichikawa|"
    u"水野:ミズノ:Mizuno|小松:コマツ:Komatsu|島田:シマダ:Shimada|古川:フルカワ:Furukawa|小山:コヤマ:Koyama|"
    u"高田:タカダ:Takada|西田:ニシダ:Nishida|山下:ヤマシタ:Yamashita|北村:キタムラ:Kitamura|吉川:ヨシカワ:Yoshikawa|"
    u"飯田:イイダ:Iida|服部:ハットリ:Hattori|川口:カワグチ:Kawaguchi|関:セキ:Seki|辻:ツジ:Tsuji|"
    u"永井:ナガイ:Nagai|岩田:イワタ:Iwata|荒木:アラキ:Araki|安田:ヤスダ:Yasuda|中西:ナカニシ:Nakanishi|"
    u"五十嵐:イガラシ:Igarashi|川村:カワムラ:Kawamura|東:アズマ:Azuma|大橋:オオハシ:Ohashi|本田:ホンダ:Honda|"
    u"須藤:スドウ:Sudo|内藤:ナイトウ:Naito|平田:ヒラタ:Hirata|吉村:ヨシムラ:Yoshimura|松岡:マツオカ:Matsuoka|"
    u"星野:ホシノ:Hoshino|黒田:クロダ:Kuroda|堀:ホリ:Hori|大久保:オオクボ:Okubo|秋山:アキヤマ:Akiyama|"
    u"桑原:クワバラ:Kuwabara|熊谷:クマガイ:Kumagai|榊原:サカキバラ:Sakakibara|望月:モチヅキ:Mochizuki|"
    u"秋元:アキモト:Akimoto|高野:タカノ:Takano|小池:コイケ:Koike|北川:キタガワ:Kitagawa|宇野:ウノ:Uno|"
    u"藤川:フジカワ:Fujikawa|土屋:ツチヤ:Tsuchiya|大谷:オオタニ:Otani|難波:ナンバ:Namba|尾崎:オザキ:Ozaki|"
    u"片山:カタヤマ:Katayama|長田:ナガタ:Nagata|天野:アマノ:Amano|佐々木:ササキ:Sasaki|畑中:ハタナカ:Hatanaka|"
    u"菅:スガ:Suga|岸:キシ:Kishi|成田:ナリタ:Narita|大森:オオモリ:Omori|若林:ワカバヤシ:Wakabayashi|"
    u"相馬:ソウマ:Soma|緒方:オガタ:Ogata|小沢:オザワ:Ozawa|二宮:ニノミヤ:Ninomiya|久我:クガ:Kuga|"
    u"轟:トドロキ:Todoroki|氷室:ヒムロ:Himuro|真田:サナダ:Sanada|柳生:ヤギュウ:Yagyu|桐生:キリュウ:Kiryu|"
    u"神崎:カンザキ:Kanzaki|一条:イチジョウ:Ichijo|剣持:ケンモチ:Kenmochi|不破:フワ:Fuwa|鬼塚:オニヅカ:Onizuka|"
    u"竜崎:リュウザキ:Ryuzaki|早乙女:サオトメ:Saotome|伊集院:イジュウイン:Ijuin|石原:イシハラ:Ishihara|"
    u"福島:フクシマ:Fukushima|田口:タグチ:Taguchi|松下:マツシタ:Matsushita|野田:ノダ:Noda|吉岡:ヨシオカ:Yoshioka|"
    u"大川:オオカワ:Okawa|中田:ナカタ:Nakata|堀内:ホリウチ:Horiuchi|荒井:アライ:Arai|宮田:ミヤタ:Miyata|"
    u"松浦:マツウラ:Matsuura|坂井:サカイ:Sakai|西川:ニシカワ:Nishikawa|小田:オダ:Oda|白石:シライシ:Shiraishi|"
    u"南:ミナミ:Minami|関口:セキグチ:Sekiguchi|河合:カワイ:Kawai|沢田:サワダ:Sawada|大石:オオイシ:Oishi|"
    u"岡崎:オカザキ:Okazaki|富田:トミタ:Tomita|岩井:イワイ:Iwai|樋口:ヒグチ:Higuchi|本間:ホンマ:Homma|"
    u"矢野:ヤノ:Yano|竹田:タケダ:Takeda|森本:モリモト:Morimoto|熊田:クマダ:Kumada|猪木原:イキハラ:Ikihara|"
    u"江口:エグチ:Eguchi|岡野:オカノ:Okano|篠原:シノハラ:Shinohara|宮下:ミヤシタ:Miyashita|川上:カワカミ:Kawakami";

// Readings and Latin forms repeat (弘 and 浩 are both ヒロシ Hiroshi), so neither can serve as a key.
// The Latin form drops long vowels (タロウ becomes Taro) and writes m before p (ジュンペイ becomes
// Jumpei).
const char16_t kGivenNames[] =
    u"太郎:タロウ:Taro|次郎:ジロウ:Jiro|健一:ケンイチ:Kenichi|健二:ケンジ:Kenji|誠:マコト:Makoto|"
    u"翔太:ショウタ:Shota|大輔:ダイスケ:Daisuke|拓也:タクヤ:Takuya|直樹:ナオキ:Naoki|和也:カズヤ:Kazuya|"
    u"剛:ツヨシ:Tsuyoshi|浩二:コウジ:Koji|隆:タカシ:Takashi|勇気:ユウキ:Yuki|亮:リョウ:Ryo|"
    u"達也:タツヤ:Tatsuya|健太:ケンタ:Kenta|雄一:ユウイチ:Yuichi|博之:ヒロユキ:Hiroyuki|修:オサム:Osamu|"
    u"学:マナブ:Manabu|茂:シゲル:Shigeru|聡:サトシ:Satoshi|慎吾:シンゴ:Shingo|康介:コウスケ:Kosuke|"
    u"悠斗:ユウト:Yuto|蓮:レン:Ren|大樹:ダイキ:Daiki|翼:ツバサ:Tsubasa|陽介:ヨウスケ:Yosuke|"
    u"俊介:シュンスケ:Shunsuke|秀樹:ヒデキ:Hideki|正人:マサト:Masato|一郎:イチロウ:Ichiro|三郎:サブロウ:Saburo|"
    u"竜也:タツヤ:Tatsuya|竜二:リュウジ:Ryuji|龍之介:リュウノスケ:Ryunosuke|虎太郎:コタロウ:Kotaro|"
    u"勝:マサル:Masaru|勝也:カツヤ:Katsuya|豊:ユタカ:Yutaka|実:ミノル:Minoru|進:ススム:Susumu|"
    u"勉:ツトム:Tsutomu|弘:ヒロシ:Hiroshi|浩:ヒロシ:Hiroshi|明:アキラ:Akira|晃:アキラ:Akira|"
    u"徹:トオル:Toru|透:トオル:Toru|淳:ジュン:Jun|純一:ジュンイチ:Junichi|潤:ジュン:Jun|"
    u"智也:トモヤ:Tomoya|友和:トモカズ:Tomokazu|和彦:カズヒコ:Kazuhiko|信彦:ノブヒコ:Nobuhiko|信也:シンヤ:Shinya|"
    u"伸也:シンヤ:Shinya|真一:シンイチ:Shinichi|慎太郎:シンタロウ:Shintaro|健太郎:ケンタロウ:Kentaro|"
    u"雄大:ユウダイ:Yudai|大地:ダイチ:Daichi|海斗:カイト:Kaito|拓海:タクミ:Takumi|匠:タクミ:Takumi|"
    u"航:ワタル:Wataru|渉:ワタル:Wataru|洋平:ヨウヘイ:Yohei|恭平:キョウヘイ:Kyohei|修平:シュウヘイ:Shuhei|"
    u"裕太:ユウタ:Yuta|祐介:ユウスケ:Yusuke|圭介:ケイスケ:Keisuke|啓太:ケイタ:Keita|功:イサオ:Isao|"
    u"猛:タケシ:Takeshi|武:タケシ:Takeshi|武志:タケシ:Takeshi|剛志:ツヨシ:Tsuyoshi|鉄也:テツヤ:Tetsuya|"
    u"哲也:テツヤ:Tetsuya|雅人:マサト:Masato|雅之:マサユキ:Masayuki|正樹:マサキ:Masaki|幸一:コウイチ:Koichi|"
    u"光一:コウイチ:Koichi|浩一:コウイチ:Koichi|孝:タカシ:Takashi|隼人:ハヤト:Hayato|仁:ジン:Jin|"
    u"源太:ゲンタ:Genta|鉄平:テッペイ:Teppei|純平:ジュンペイ:Jumpei|昇:ノボル:Noboru|登:ノボル:Noboru|"
    u"譲:ユズル:Yuzuru|稔:ミノル:Minoru|賢治:ケンジ:Kenji|憲一:ケンイチ:Kenichi|栄作:エイサク:Eisaku|"
    u"秀明:ヒデアキ:Hideaki|英樹:ヒデキ:Hideki|敏夫:トシオ:Toshio|俊夫:トシオ:Toshio|義男:ヨシオ:Yoshio|"
    u"良太:リョウタ:Ryota|遼:リョウ:Ryo|陸:リク:Riku|空:ソラ:Sora|大和:ヤマト:Yamato|"
    u"将太:ショウタ:Shota|健吾:ケンゴ:Kengo|大介:ダイスケ:Daisuke|克也:カツヤ:Katsuya|典明:ノリアキ:Noriaki|"
    u"美咲:ミサキ:Misaki:F|由美:ユミ:Yumi:F|恵:メグミ:Megumi:F|優子:ユウコ:Yuko:F|彩:アヤ:Aya:F|"
    u"真由美:マユミ:Mayumi:F|千尋:チヒロ:Chihiro:F|愛:アイ:Ai:F|舞:マイ:Mai:F|里奈:リナ:Rina:F|"
    u"沙織:サオリ:Saori:F|直美:ナオミ:Naomi:F|明日香:アスカ:Asuka:F|京子:キョウコ:Kyoko:F|久美子:クミコ:Kumiko:F|"
    u"朋美:トモミ:Tomomi:F|香織:カオリ:Kaori:F|麻衣:マイ:Mai:F|智子:トモコ:Tomoko:F|陽子:ヨウコ:Yoko:F";

// The text is katakana already, so the reading is left out and the two colons keep its place:
// "ブラック::Black" gives text ブラック, no reading and latin Black. With a single colon Black would land
// in the reading.
const char16_t kRingPrefixes[] =
    u"ブラック::Black|ホワイト::White|レッド::Red|ブルー::Blue|ゴールデン::Golden|シルバー::Silver|"
    u"アイアン::Iron|スーパー::Super|グレート::Great|ビッグ::Big|キング::King|ミスター::Mister|"
    u"ドクター::Doctor|キャプテン::Captain|マッド::Mad|ワイルド::Wild|クレイジー::Crazy|ダーク::Dark|"
    u"ミッドナイト::Midnight|サンダー::Thunder|ストーム::Storm|ハイパー::Hyper|ウルトラ::Ultra|メガ::Mega|"
    u"ネオ::Neo|ヤング::Young|リトル::Little|ジャンボ::Jumbo|タフ::Tough|ラッキー::Lucky|"
    u"ブラッディ::Bloody|ファイヤー::Fire|アイス::Ice|スチール::Steel|ロイヤル::Royal|セイント::Saint|"
    u"ザ・::The|マスク・ド・::Mask de|エル・::El|ダイヤモンド::Diamond|クリムゾン::Crimson|"
    u"シャイニング::Shining|フライング::Flying|ローリング::Rolling|ソニック::Sonic|コスモ::Cosmo|"
    u"ギャラクシー::Galaxy|ジェット::Jet|ターボ::Turbo|ニトロ::Nitro";

// Same layout as the prefixes. As the reading is empty, hira stays empty too, and the
// pronunciation of these words is found in text alone.
const char16_t kRingCores[] =
    u"タイガー::Tiger|ドラゴン::Dragon|ホーク::Hawk|イーグル::Eagle|ウルフ::Wolf|コブラ::Cobra|"
    u"シャーク::Shark|ファルコン::Falcon|バイソン::Bison|ジャガー::Jaguar|パンサー::Panther|ライオン::Lion|"
    u"ベアー::Bear|ゴリラ::Gorilla|ブル::Bull|スコーピオン::Scorpion|バイパー::Viper|マンモス::Mammoth|"
    u"レオパルド::Leopard|リンクス::Lynx|グリズリー::Grizzly|フェニックス::Phoenix|ペガサス::Pegasus|"
    u"ユニコーン::Unicorn|ガルーダ::Garuda|ミノタウロス::Minotaur|サイクロン::Cyclone|ハリケーン::Hurricane|"
    u"トルネード::Tornado|ブリザード::Blizzard|ボルケーノ::Volcano|ライトニング::Lightning|メテオ::Meteor|"
    u"ロケット::Rocket|ダイナマイト::Dynamite|ハンマー::Hammer|アックス::Axe|ブレード::Blade|ナイト::Knight|"
    u"サムライ::Samurai|ニンジャ::Ninja|ショーグン::Shogun|バロン::Baron|デューク::Duke|キッド::Kid|"
    u"ボーイ::Boy|マシン::Machine|ロボ::Robo|ジャイアント::Giant|タイタン::Titan|ゴーレム::Golem|"
    u"デーモン::Demon|ゴースト::Ghost|ファントム::Phantom|シャドー::Shadow|クロウ::Crow|レイブン::Raven|"
    u"コンドル::Condor|バッファロー::Buffalo|ライノ::Rhino";

// A suffix may bring its own joining dot: ・改 has it in the text, but neither in the reading カイ nor
// in the Latin Kai.
const char16_t kRingSuffixes[] =
    u"二世:ニセイ:II|Jr.:ジュニア:Jr.|Ｘ:エックス:X|・改:カイ:Kai|２号:ニゴウ:No.2|ＺＥＲＯ:ゼロ:Zero|"
    u"・ネクスト:ネクスト:Next|ＭＫ２:マークツー:Mk2";

const char16_t kKanjiRingNames[] =
    u"鬼神:キシン:Kishin|雷電:ライデン:Raiden|獅子丸:シシマル:Shishimaru|阿修羅:アシュラ:Ashura|"
    u"不動:フドウ:Fudo|金剛:コンゴウ:Kongo|羅刹:ラセツ:Rasetsu|夜叉:ヤシャ:Yasha|飛燕:ヒエン:Hien|"
    u"疾風:ハヤテ:Hayate|紅蓮:グレン:Guren|白虎:ビャッコ:Byakko|青龍:セイリュウ:Seiryu|朱雀:スザク:Suzaku|"
    u"玄武:ゲンブ:Genbu|黒潮:クロシオ:Kuroshio|桜花:オウカ:Oka|天狗:テング:Tengu|雷神:ライジン:Raijin|"
    u"風神:フウジン:Fujin|武蔵:ムサシ:Musashi|小次郎:コジロウ:Kojiro|弁慶:ベンケイ:Benkei|鉄人:テツジン:Tetsujin|"
    u"荒鷲:アラワシ:Arawashi|怪童:カイドウ:Kaido|岩鉄:ガンテツ:Gantetsu|剛腕:ゴウワン:Gowan|閃光:センコウ:Senko|"
    u"轟天:ゴウテン:Goten|大文字:ダイモンジ:Daimonji|千本桜:センボンザクラ:Sembonzakura|八咫烏:ヤタガラス:Yatagarasu";

// With the Latin form in front, parse() puts Mike into text and マイク into kana; build() then moves
// them to their usual places. A third field would be lost there, as latin is overwritten.
const char16_t kForeignFirst[] =
    u"Mike:マイク|John:ジョン|Bob:ボブ|Steve:スティーブ|Tony:トニー|Chris:クリス|Mark:マーク|Dan:ダン|"
    u"Rick:リック|Jeff:ジェフ|Kevin:ケビン|Brian:ブライアン|Scott:スコット|Gary:ゲーリー|Larry:ラリー|"
    u"Terry:テリー|Jack:ジャック|Bill:ビル|Eddie:エディ|Frank:フランク|Pete:ピート|Sam:サム|Ray:レイ|"
    u"Joe:ジョー|Carlos:カルロス|Diego:ディエゴ|Ivan:イワン|Igor:イゴール|Boris:ボリス|Hans:ハンス|"
    u"Karl:カール|Pierre:ピエール|Marco:マルコ|Luca:ルカ|Andre:アンドレ|Sergio:セルジオ|Tommy:トミー|"
    u"Danny:ダニー|Bruno:ブルーノ|Rafael:ラファエル";

const char16_t kForeignLast[] =
    u"Thunder:サンダー|Johnson:ジョンソン|Williams:ウィリアムス|Brown:ブラウン|Miller:ミラー|Davis:デイビス|"
    u"Wilson:ウィルソン|Anderson:アンダーソン|Taylor:テイラー|Thomas:トーマス|Moore:ムーア|Martin:マーティン|"
    u"Jackson:ジャクソン|White:ホワイト|Harris:ハリス|Clark:クラーク|Lewis:ルイス|Walker:ウォーカー|"
    u"Hall:ホール|Young:ヤング|King:キング|Wright:ライト|Hill:ヒル|Green:グリーン|Baker:ベイカー|"
    u"Adams:アダムス|Nelson:ネルソン|Carter:カーター|Mitchell:ミッチェル|Roberts:ロバーツ|Silva:シウバ|"
    u"Santos:サントス|Petrov:ペトロフ|Volkov:ボルコフ|Schmidt:シュミット|Muller:ミューラー|Dupont:デュポン|"
    u"Rossi:ロッシ|Bianchi:ビアンキ|Storm:ストーム";

const char16_t kForeignSuffixes[] = u"Jr.:ジュニア|III:三世";

// From here to the venues an entry is a single field: parse() fills text, and the other strings
// stay empty.
const char16_t kDojoCores[] =
    u"龍虎|白鷺|昇龍|剛柔|北辰|旭|不動|武心|闘志|誠心|錬成|鉄心|大和|紅葉|疾風|雷鳴|鷹|獅子|桜|黎明|"
    u"修武|練武|尚武|正道|天道|明鏡|昇竜|若獅子|真剣|一心";

const char16_t kDojoSuffixes[] = u"道場|会館|塾|館|柔道会|空手道場|柔術道場|格闘技道場|武道会|拳法会";

const char16_t kClubSuffixes[] =
    u"ジム|格闘技ジム|クラブ|ファイトクラブ|レスリングクラブ|キックボクシングジム|柔術アカデミー|"
    u"ジャパン|道場|ファイトチーム|トレーニングセンター";

const char16_t kCities[] =
    u"札幌|旭川|函館|仙台|盛岡|秋田|山形|郡山|新潟|金沢|富山|長野|松本|宇都宮|前橋|水戸|千葉|船橋|"
    u"大宮|川崎|横浜|相模原|静岡|浜松|名古屋|岐阜|津|京都|大阪|堺|神戸|姫路|奈良|和歌山|岡山|広島|"
    u"福山|高松|松山|高知|福岡|北九州|熊本|鹿児島|那覇";

const char16_t kVenueKinds[] =
    u"市民体育館|総合体育館|中央体育館|産業展示館|国際センター|文化会館|スポーツセンター|市民ホール|"
    u"アリーナ|武道館|勤労者会館|産業会館|サンプラザホール";

const char16_t kCapitalVenues[] =
    u"東都ホール|東都国技館|湾岸アリーナ|渋谷ライジングホール|池袋スカイホール|品川ベイサイドホール|"
    u"浅草ドリームホール|中野サンライトホール";

// Series: name, short name, numbering (回: the year's edition, N, 戦 and Vol:
// counted on, Y: by year), month, "B" for a big show, weight among the series of any month.
const char16_t kSeries[] =
    u"闘魂シリーズ:闘魂:戦::-:20|ファイティング・スピリッツ:ＦＳ:Vol::-:15|TARSA GRAND PRIX:TGP:Y::B:3|"
    u"ニューカマーズ:ＮＣ:Vol::-:10|定期戦:定期戦:N::-:15|全日本選手権:全日本:回::B:2|"
    u"東西対抗戦:東西戦:回::-:3|チャンピオン・カーニバル:Ｃカーニバル:Y::B:2|ROAD TO TARSA:RTT:Vol::-:8|"
    u"地方巡業:巡業:戦::-:15|ファン感謝デー:感謝デー:Y::-:1|新春格闘祭:新春:Y:1:-:0|夏の陣:夏の陣:Y:8:B:0|"
    u"年末特別興行:年末:Y:12:B:0|挑戦者決定シリーズ:挑戦者決定:戦::-:5|格闘技の祭典:祭典:Y::-:2";

// What the poster puts first: the title fights of the night.
const char16_t kHeadlines[] =
    u"ヘビー級王座決定戦|ライト級タイトルマッチ|ウェルター級王座決定トーナメント|ミドル級次期挑戦者決定戦|"
    u"新人王決定トーナメント|二大タイトルマッチ|無差別級王座争奪戦|フェザー級王座統一戦";

// Subtitles; those with a month in the third field fit that season only.
const char16_t kSubtitles[] =
    u"～真夏の決戦～::8|～頂点への道～|～新たなる伝説～|～魂の激突～|～王座奪還～|～聖夜の激闘～::12|"
    u"～最強決定戦～|～若き獅子たちの挑戦～|～闘いの殿堂に帰る～|-REBIRTH-|\"KING OF KINGS\"|"
    u"Blood, Sweat & Tears|～激闘！三番勝負～|～夢の対決～|～因縁の再戦～";

// A comma is plain text, not a separator: "空手二段, 柔道初段" is one remark.
const char16_t kFighterRemarks[] =
    u"右構え|サウスポー|元アマチュアレスリング全日本王者|柔道三段|空手二段, 柔道初段|ブラジリアン柔術 茶帯|"
    u"引退後はトレーナー|デビュー戦で一本勝ち|海外遠征中|負傷欠場中|兄弟で参戦|得意技は腕ひしぎ逆十字|"
    u"元大相撲力士|キックボクシング出身|ボクシング経験あり|ジム代表|高校レスリング部出身|自衛隊出身|"
    u"プロレスラーと二足のわらじ|親子二代の格闘家";

const char16_t kNicknames[] =
    u"鉄人|野獣|怪物|仙人|職人|鋼の肉体|関節技の鬼|褐色の弾丸|北の狼|浪速の闘将|ミスター・スタミナ|美しき狂犬";

// Ordered from the heaviest to the lightest. parse() keeps the order, so an index also ranks the
// classes.
const char16_t kWeightClasses[] = u"ヘビー級|ライトヘビー級|ミドル級|ウェルター級|ライト級|フェザー級|バンタム級";

// The ASCII quotation marks and commas belong to the remarks and reach the word list unchanged.
const char16_t kMatchRemarks[] =
    u"メインイベント|セミファイナル|王座決定戦|タイトルマッチ|デビュー戦|引退試合|再戦|"
    u"再戦, 前回は引き分け|\"因縁\"の再戦|延長戦なし|王座防衛戦|代打出場|体重超過のため減点1";

// The arrow is part of the text and joins a move to the finish after it. KO, TKO and others also
// stand among the round finishes, so a finish alone does not tell the kind of match.
const char16_t kOneFallFinishes[] =
    u"体固め|片エビ固め|エビ固め|回転エビ固め|首固め|横入り式エビ固め|腕ひしぎ逆十字固め|腕固め|"
    u"チョークスリーパー|スリーパーホールド|三角絞め|アキレス腱固め|ヒールホールド|膝十字固め|足4の字固め|"
    u"卍固め|逆エビ固め|ジャーマンスープレックスホールド|ドラゴンスープレックスホールド|KO|TKO|"
    u"レフェリーストップ|リングアウト|反則|ラリアット→片エビ固め|パワーボム→エビ固め|ハイキック→KO|"
    u"バックドロップ→体固め";

const char16_t kRoundFinishes[] =
    u"KO|TKO|TKO (ドクターストップ)|ドクターストップ|レフェリーストップ|右ハイキック|左フック|右ストレート|"
    u"膝蹴り|ボディブロー|左ミドルキック|腕ひしぎ逆十字固め|チョークスリーパー|三角絞め|ギロチンチョーク|"
    u"肩固め|パウンド→レフェリーストップ|タオル投入";

// 判定3-0 and 判定 3-0 differ by one space and count as two entries; dropping the space would make
// them equal.
const char16_t kDecisions[] = u"判定3-0|判定2-1|判定2-0|判定|判定 3-0";

// One text is listed twice. parse() keeps duplicates, so an even pick by index lands on it two
// times in three; without the repeat it would be one in two.
const char16_t kOneFallDraws[] = u"時間切れ引き分け|時間切れ引き分け|時間切れドロー";
const char16_t kRoundDraws[] = u"判定ドロー|判定1-1|ドロー";

// The names stand in playing order, so the index is the round. Eight entrants need 4, 2 and 1
// matches, hence three rounds.
const char16_t kTournamentRounds8[] = u"1回戦|準決勝|決勝";
// Four entrants need 2 and 1 matches, hence two rounds.
const char16_t kTournamentRounds4[] = u"準決勝|決勝";

// Every double-byte character must lie in the rows of JIS X 0208; the NEC and
// IBM extensions of code page 932 and half-width katakana are kept out, as
// they are not what users type into these files.
void requireJis(const std::string &sjis, const QString &source)
{
    // Walks by character, not by byte: at the top of each turn i stands on the first byte of a
    // character.
    for (std::size_t i = 0; i < sjis.size(); ++i) {
        const auto b = static_cast<unsigned char>(sjis[i]);
        // ASCII passes as a single byte. The test holds for first bytes only, since a second byte
        // can also be below 0x80: ソ is 83 5C.
        if (b < 0x80)
            continue;
        // The gap from 85 to 87 shuts out the NEC row, such as ① at 87 40. A1 to DF are the single
        // bytes of half-width katakana, and the IBM extensions lie above EA.
        const bool jisLead = (b >= 0x81 && b <= 0x84) || (b >= 0x88 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEA);
        // A lead byte at the very end has no second byte and is refused as well.
        if (!jisLead || i + 1 >= sjis.size()) {
            // Prints the whole text in UTF-8, not the one character, so that the entry can be
            // found in the tables.
            std::fprintf(stderr, "movrek-gendb: \"%s\" holds a character outside JIS X 0208\n",
                         source.toUtf8().constData());
            std::abort();
        }
        // Skip the second byte. Taken for a first one it could be refused wrongly: ュ is 83 85, and
        // 85 is no valid lead byte here.
        ++i;
    }
}

// The one way for text into the vocabulary: parse() and build() store no string that has not
// passed the check here.
std::string encode(const QString &text)
{
    std::string s = codec::encodeLiteral(text);
    requireJis(s, text);
    return s;
}

// Katakana (ァ..ン) to hiragana; other characters stay as they are.
QString toHiragana(const QString &kana)
{
    QString out = kana;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // The two kana blocks run in parallel, 0x60 apart: タ (U+30BF) becomes た (U+305F). The dot
        // ・ (U+30FB) and the long vowel mark ー (U+30FC) lie above the range and are kept.
        if (u >= 0x30A1 && u <= 0x30F3)
            c = QChar(char16_t(u - 0x60));
    }
    return out;
}

// Makes one Word per entry, in list order. split() keeps empty pieces, so a '|' at the end of a
// table would add an empty word; the tables have it between entries only.
WordList parse(const char16_t *list)
{
    WordList words;
    // No length is given, so the text ends at the literal's terminating zero.
    const QString all = QString::fromUtf16(list);
    for (const QString &entry : all.split(u'|')) {
        const QStringList f = entry.split(u':');
        Word w;
        // value() yields an empty string for a field that is not there, so an entry of one field,
        // such as 札幌, needs no case of its own.
        w.text = encode(f.value(0));
        w.kana = encode(f.value(1));
        w.latin = encode(f.value(2));
        // The conversion works on UTF-16 units and so has to come before the encoding; its fixed
        // distance does not hold for Shift-JIS bytes.
        if (!f.value(1).isEmpty())
            w.hira = encode(toHiragana(f.value(1)));
        // The match is exact: a missing or different fourth field leaves both flags false.
        w.female = f.value(3) == u"F";
        w.menOnly = f.value(3) == u"M";
        words.push_back(std::move(w));
    }
    return words;
}

// Fills the members one by one; they do not depend on each other, so the calls may stand in any
// order. A new table needs its line here, or its member stays empty.
Vocabulary build()
{
    Vocabulary v;
    v.surnames = parse(kSurnames);
    v.givenNames = parse(kGivenNames);
    v.ringPrefixes = parse(kRingPrefixes);
    v.ringCores = parse(kRingCores);
    v.ringSuffixes = parse(kRingSuffixes);
    v.kanjiRingNames = parse(kKanjiRingNames);
    // The foreign names are written Latin first: swap so that text is the katakana.
    for (const char16_t *list : {kForeignFirst, kForeignLast, kForeignSuffixes}) {
        WordList w = parse(list);
        for (Word &x : w) {
            // latin must take the text before the next line overwrites it. kana is copied, not
            // moved, as it remains the reading: Mike ends with text and kana マイク, latin Mike and
            // hira まいく.
            x.latin = std::move(x.text);
            x.text = x.kana;
        }
        // Compares the addresses of the tables, not their contents. What is neither of the first
        // two goes to the suffixes, so a fourth list in this loop would need a branch of its own.
        if (list == kForeignFirst)
            v.foreignFirst = std::move(w);
        else if (list == kForeignLast)
            v.foreignLast = std::move(w);
        else
            v.foreignSuffixes = std::move(w);
    }
    v.dojoCores = parse(kDojoCores);
    v.dojoSuffixes = parse(kDojoSuffixes);
    v.clubSuffixes = parse(kClubSuffixes);
    v.cities = parse(kCities);
    v.venueKinds = parse(kVenueKinds);
    v.capitalVenues = parse(kCapitalVenues);
    // The six fields do not fit a Word. "夏の陣:夏の陣:Y:8:B:0" becomes numbering Year, month 8, bigShow
    // true and weight 0.
    for (const QString &entry : QString::fromUtf16(kSeries).split(u'|')) {
        const QStringList f = entry.split(u':');
        Series s;
        s.name = encode(f.value(0));
        s.shortName = encode(f.value(1));
        const QString n = f.value(2);
        // "Y" has no test of its own: Year is what remains, also for a mark not named here.
        s.numbering = n == u"回"    ? Series::Kai
                      : n == u"N"   ? Series::Count
                      : n == u"戦"  ? Series::Sen
                      : n == u"Vol" ? Series::Vol
                                    : Series::Year;
        // An empty field makes toInt() return 0, which stands for any time of the year.
        s.month = f.value(3).toInt();
        s.bigShow = f.value(4) == u"B";
        // The weights add up to 101, so they are shares of a total, not percentages. The three
        // series tied to a month have weight 0.
        s.weight = f.value(5).toInt();
        // The first character decides: the R of ROAD TO TARSA is below 0x80, the 闘 of 闘魂シリーズ is
        // not. at(0) requires a name that is not empty.
        s.latin = f.value(0).at(0).unicode() < 0x80;
        v.series.push_back(std::move(s));
    }
    v.headlines = parse(kHeadlines);
    // The month of a seasonal subtitle stays text ("8" or "12"), unlike the number in
    // Series::month.
    v.subtitles = parse(kSubtitles);
    v.fighterRemarks = parse(kFighterRemarks);
    v.nicknames = parse(kNicknames);
    v.weightClasses = parse(kWeightClasses);
    // These are plain strings without fields, so they bypass parse().
    v.nickname = encode(QStringLiteral("愛称は"));
    v.former = encode(QStringLiteral("元"));
    v.rank = encode(QStringLiteral("位"));
    v.generation = encode(QStringLiteral("代"));
    v.champion = encode(QStringLiteral("王者"));
    v.height = encode(QStringLiteral("身長"));
    v.weight = encode(QStringLiteral("体重"));
    v.matchRemarks = parse(kMatchRemarks);
    v.oneFallFinishes = parse(kOneFallFinishes);
    v.roundFinishes = parse(kRoundFinishes);
    v.decisions = parse(kDecisions);
    v.oneFallDraws = parse(kOneFallDraws);
    v.roundDraws = parse(kRoundDraws);
    v.tournamentRounds8 = parse(kTournamentRounds8);
    v.tournamentRounds4 = parse(kTournamentRounds4);

    v.dai = encode(QStringLiteral("第"));
    v.kai = encode(QStringLiteral("回"));
    v.sen = encode(QStringLiteral("戦"));
    v.taikai = encode(QStringLiteral("大会"));
    v.shuunen = encode(QStringLiteral("周年"));
    v.kinen = encode(QStringLiteral("記念"));
    v.orgKana = encode(QStringLiteral("タルサ"));
    // The full-width space, 81 40 in Shift-JIS. Its second byte equals an ASCII '@', so the bytes
    // must be searched by character.
    v.fullSpace = encode(QStringLiteral("　"));
    v.dot = encode(QStringLiteral("・"));
    return v;
}

} // namespace

const Vocabulary &vocabulary()
{
    // A local static is initialised on the first call, and other threads arriving meanwhile wait
    // for it. Nothing changes it later, so references into it stay valid until the program exits.
    static const Vocabulary v = build();
    return v;
}

} // namespace movrek::gen
