#pragma once
// The database of the analysis tests, where every figure is known by hand.
//
// Fighters: 0 山田　太郎, 1 鈴木　一郎, 2 アントン (shown by the index name
// あんとん), 3 佐藤　花子, 4 田中　次郎 (no matches). Events 0..5, the third
// stored out of date order:
//   0 2020/01/12 新春20   1 2020/06/06 夏20   2 2019/10/10 秋19
//   3 2021/03/03 春21     4 2021/11/11 秋21   5 2022/01/09 新春22
//
// Matches (A beats B unless drawn; 1本 = one fall of 30 minutes, 3R = three
// rounds of 5 minutes):
//   m0  ev0  0 > 1   1本 通常        腕ひしぎ逆十字固め     05:03
//   m1  ev0  2 > 3   1本 通常        KO                     02:00
//   m2  ev1  0 > 2   1本 ランキング  " 腕ひしぎ逆十字固め  " 03:10
//   m3  ev1  1 = 0   1本 通常        時間切れ (a draw)      30:00
//   m4  ev2  0 > 3   3R  トーナメント 判定                  3R 5:0
//   m5  ev3  1 > 0   1本 通常        (none)                 12:00
//   m6  ev3  2 > 0   3R  ランキング  判定                   3R 5:0
//   m7  ev3  0 > 1   1本 通常        (none)                 07:07
//   m8  ev4  2 = 0   3R  トーナメント 判定 (a draw)         3R 5:0
//   m9  ev4  0 > 2   1本 通常        腕ひしぎ逆十字固め     08:20
//   m10 ev5  0 > 3   1本 通常        KO                     01:30
//   m11 ev5  0 > 3   3R  ランキング  KO                     1R 2:15
//   m12 ev5  1 > 2   1本 通常        KO                     04:00
//
// Fighter 0 goes W W D W L L W D W W W: 11 matches, 7 wins, 2 losses, 2
// draws (77.8); the longest win run is the last three (m9..m11), the longest
// unbeaten run the last five with a draw inside (m7..m11), the losses m5, m6;
// opponents 1 and 2 both met four times (2-1-1), 3 three times.

#include "tests/support/testutil.h"

#include <QString>

namespace movrek::test {

inline void writeAnalysisDb(const QString &dir)
{
    const auto put = [&](const char *name, QStringView text) {
        writeBytes(dir + u'/' + QString::fromLatin1(name), sj(text));
    };
    put("RKT.TXT", u"0,0,フリー\r\n");
    put("SKT.TXT", u"0,0,山田　太郎,やまだ,\"Taro Yamada\",0,1980,1,1,0,\r\n"
                   u"1,0,鈴木　一郎,すずき,\"Ichiro Suzuki\",0,1981,2,2,0,\r\n"
                   u"2,0,アントン,あんとん,Anton,0,1982,3,3,0,\r\n"
                   u"3,0,佐藤　花子,さとう,\"Hanako Sato\",0,1983,4,4,0,\r\n"
                   u"4,0,田中　次郎,たなか,\"Jiro Tanaka\",0,1984,5,5,0,\r\n");
    put("TKT.TXT", u"0,0,2020,1,12,後楽園,新春大会2020,新春20\r\n"
                   u"1,0,2020,6,6,大阪,夏の陣2020,夏20\r\n"
                   u"2,0,2019,10,10,名古屋,秋の陣2019,秋19\r\n"
                   u"3,0,2021,3,3,後楽園,春の陣2021,春21\r\n"
                   u"4,0,2021,11,11,仙台,秋の陣2021,秋21\r\n"
                   u"5,0,2022,1,9,後楽園,新春大会2022,新春22\r\n");
    put("MKT.TXT", u"0,0,0,1,0,1,0,0,30,0,0,腕ひしぎ逆十字固め,0,5,3,0,0,0,\r\n"
                   u"1,0,0,2,2,3,0,0,30,0,0,KO,0,2,0,0,0,0,\r\n"
                   u"2,0,1,1,0,2,0,1,30,0,0,\" 腕ひしぎ逆十字固め  \",0,3,10,0,0,0,\r\n"
                   u"3,0,1,2,1,0,0,0,30,0,0,時間切れ,1,30,0,0,0,0,\r\n"
                   u"4,0,2,1,0,3,1,2,0,5,3,判定,0,0,0,3,5,0,\r\n"
                   u"5,0,3,1,1,0,0,0,30,0,0,,0,12,0,0,0,0,\r\n"
                   u"6,0,3,2,2,0,1,1,0,5,3,判定,0,0,0,3,5,0,\r\n"
                   u"7,0,3,3,0,1,0,0,30,0,0,,0,7,7,0,0,0,\r\n"
                   u"8,0,4,1,2,0,1,2,0,5,3,判定,1,0,0,3,5,0,\r\n"
                   u"9,0,4,2,0,2,0,0,30,0,0,腕ひしぎ逆十字固め,0,8,20,0,0,0,\r\n"
                   u"10,0,5,1,0,3,0,0,30,0,0,KO,0,1,30,0,0,0,\r\n"
                   u"11,0,5,2,0,3,1,1,0,5,3,KO,0,0,0,1,2,15,\r\n"
                   u"12,0,5,3,1,2,0,0,30,0,0,KO,0,4,0,0,0,0,\r\n");
}

} // namespace movrek::test
