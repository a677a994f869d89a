#pragma once
// The texts of the three detail windows: one match, one fighter, one event.

#include "core/base/records.h"
#include "core/views/resultgrids.h"

#include <cstdint>
#include <string>

namespace movrek {

// ---- match ----

struct MatchDetail {
    std::string laDate; // "%4.4d/%2.2d/%2.2d" of the event
    std::string laKaijo;
    std::string laMatchName; // "", "ランキング戦", "トーナメント" + Biko
    std::string laMatchTime; // scheduled-time text, long style
    std::string laWin;       // ○ or △
    std::string laLoss;      // × or △
    std::string edBatlerA;   // full names, whatever the name order
    std::string edBatlerB;
    std::string edFinTime; // end-time text, long style; empty for a draw
    std::string edWinName;
    std::string laBiko;      // Biko, except for tournament matches
    int pbTime = 0;          // 0..100
    bool loserWhite = false; // a draw shows both name boxes white
};

// Reads match n, its event and both fighters (in that order; the first record
// that does not exist raises IoError) and words them.
MatchDetail matchDetail(const GridSource &src, int n);
MatchDetail matchDetail(const TMatchRec &m, const TTaikaiRec &event, const TBatlerRec &a, const TBatlerRec &b);
// The time bar: elapsed x 100 div scheduled, at most 100; a scheduled length of
// 0 shows a full bar when the match has an end time, an empty one otherwise.
int timeBarPosition(std::int32_t elapsedSec, std::int32_t scheduledSec);

// ---- fighter ----

struct Gauge {
    int width = 0;
    int progress = 0;
    std::uint32_t fore = 0; // RGB
    std::uint32_t back = 0;
    friend bool operator==(const Gauge &, const Gauge &) = default;
};

// The colours of a gauge by its progress: red below 25, yellow below 50, teal
// below 75, blue above; always on white.
void ggColor(int progress, std::uint32_t &fore, std::uint32_t &back);

struct FighterDetail {
    std::string edNipName;
    std::string laAlpName;
    std::string laTarsa;
    std::string laSei; // date of birth, as far as it is known
    std::string laBiko;
    std::string laResult; // " 4 戦   3 勝   1 敗" style totals
    Gauge ggWin;          // all decided matches, 6 pixels each, at most 300
    Gauge ggR;            // ranking matches, 10 pixels each, at most 100
    Gauge ggT;            // tournament matches
};

// Reads fighter n and its affiliation (IoError for one that does not exist).
FighterDetail fighterDetail(const RecordImage &sk, const RecordImage &rk, int n, const TSensekiRec &s);
FighterDetail fighterDetail(const TBatlerRec &b, const TTarsaRec &t, const TSensekiRec &s);
std::string birthText(int year, int month, int day);
std::string resultText(const TSensekiRec &s);

// ---- event ----

struct EventDetail {
    std::string laDate; // "%4.4d 年 %2.2d 月 %2.2d 日"
    std::string laKaijo;
    std::string laTaikaiName;
    int nameFontPoints = 14; // 14 up to 30 bytes, 10 up to 49, 8 from 50
};

EventDetail eventDetail(const RecordImage &tk, int n);
EventDetail eventDetail(const TTaikaiRec &e);
int eventNameFontPoints(std::size_t nameBytes);

} // namespace movrek
