/*
 * Chooses the name a fighter is listed under by testing the first double-byte character of NipName
 * against a table of katakana codes. ListName asks KanaHead, which searches the table from front
 * to back.
 */
#include "core/wording/kana.h"

#include <algorithm>

namespace movrek {

// Small kana, ヲ and half-width katakana have no entry, so a name starting with one of them keeps
// its NipName.
const std::array<std::uint16_t, 71> KanaTable = {
    0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x8394,                                 // ア イ ウ エ オ ヴ
    0x834A, 0x834C, 0x834E, 0x8350, 0x8352, 0x834B, 0x834D, 0x834F, 0x8351, 0x8353, // カ..コ ガ..ゴ
    0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x8355, 0x8357, 0x8359, 0x835B, 0x835D, // サ..ソ ザ..ゾ
    0x835E, 0x8360, 0x8363, 0x8365, 0x8367, 0x835F, 0x8361, 0x8364, 0x8366, 0x8368, // タ..ト ダ..ド
    0x8369, 0x836A, 0x836B, 0x836C, 0x836D,                                         // ナ..ノ
    0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x836F, 0x8372, 0x8375, 0x8378, 0x837B, // ハ..ホ バ..ボ
    0x8370, 0x8373, 0x8376, 0x8379, 0x837C,                                         // パ..ポ
    0x837D, 0x837E, 0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388,                 // マ..モ ヤ ユ ヨ
    0x8389, 0x838A, 0x838B, 0x838C, 0x838D, 0x838F, 0x8393,                         // ラ..ロ ワ ン
};

bool KanaHead(std::string_view sjis)
{
    if (sjis.size() < 2)
        return false;
    // The bytes 0x83 0x41 become 0x8341, ア. Without the unsigned casts, a signed char of 0x80 or
    // more would turn negative and spoil the code.
    const auto code =
        static_cast<std::uint16_t>(static_cast<unsigned char>(sjis[0]) << 8 | static_cast<unsigned char>(sjis[1]));
    return std::find(KanaTable.begin(), KanaTable.end(), code) != KanaTable.end();
}

std::string_view ListName(const TBatlerRec &fighter)
{
    return KanaHead(fighter.NipName.view()) ? fighter.IndexName.view() : fighter.NipName.view();
}

} // namespace movrek
