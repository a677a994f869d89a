#pragma once
// The vocabulary of generated databases: names, places, techniques and remarks,
// as Shift-JIS bytes, each with its reading in katakana and its Latin form where
// the generator needs them.

#include <string>
#include <vector>

namespace movrek::gen {

struct Word {
    std::string text;     // Shift-JIS
    std::string kana;     // reading in katakana (Shift-JIS); empty where none is needed
    std::string latin;    // Latin letters (ASCII); empty where none is needed
    std::string hira;     // the reading in hiragana, when it has one
    bool female = false;  // a woman's given name
    bool menOnly = false; // a remark that fits men only (元大相撲力士)
};
using WordList = std::vector<Word>;

// A series of events and how its events are numbered.
struct Series {
    // 第12回全日本選手権 (the year's edition), 第863回定期戦, 闘魂シリーズ第12戦
    // and ... Vol.12 (counted on), 夏の陣2019 (by year).
    enum Numbering { Kai, Count, Sen, Vol, Year };
    std::string name;
    std::string shortName;
    Numbering numbering = Kai;
    int month = 0;        // held in season only (1: January, 8: July and August, 12: late December); 0: any time
    bool bigShow = false; // a long card
    bool latin = false;   // a name in Latin letters, without the organisation's katakana name
    int weight = 0;       // how often among the series of any month
};

struct Vocabulary {
    WordList surnames;        // 山田 ヤマダ Yamada
    WordList givenNames;      // 太郎 タロウ Taro
    WordList ringPrefixes;    // ブラック Black; those ending in "・" are joined without another one
    WordList ringCores;       // タイガー Tiger
    WordList ringSuffixes;    // 二世 ニセイ II
    WordList kanjiRingNames;  // 雷電 ライデン Raiden
    WordList foreignFirst;    // Mike マイク
    WordList foreignLast;     // Thunder サンダー
    WordList foreignSuffixes; // Jr. ジュニア

    WordList dojoCores;    // 龍虎
    WordList dojoSuffixes; // 道場
    WordList clubSuffixes; // ファイトクラブ

    WordList cities;        // 大阪
    WordList venueKinds;    // 市民体育館
    WordList capitalVenues; // the organisation's home halls

    std::vector<Series> series;
    WordList headlines; // ヘビー級王座決定戦
    WordList subtitles; // ～真夏の決戦～; latin holds the month of a seasonal one
    WordList fighterRemarks;
    WordList nicknames;     // 鉄人
    WordList weightClasses; // ヘビー級
    WordList matchRemarks;

    WordList oneFallFinishes;   // 体固め
    WordList roundFinishes;     // KO, TKO
    WordList decisions;         // 判定3-0
    WordList oneFallDraws;      // 時間切れ引き分け
    WordList roundDraws;        // 判定ドロー
    WordList tournamentRounds8; // 1回戦 準決勝 決勝
    WordList tournamentRounds4;

    // Single words of the event names and the remarks.
    std::string dai, kai, sen, taikai, shuunen, kinen, orgKana, fullSpace, dot;
    std::string nickname, former, rank, generation, champion, height, weight;
};

// Built once; aborts when a text holds a character outside JIS X 0208.
const Vocabulary &vocabulary();

} // namespace movrek::gen
