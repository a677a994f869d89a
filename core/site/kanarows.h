#pragma once
// The rows of the kana table (あ か さ た な は ま や ら わ) by which the site
// groups the fighter list, and the rest for names that begin with no kana.

#include <QString>
#include <QStringView>

#include <array>

namespace movrek::site {

inline constexpr int KanaRows = 11; // the ten rows and the rest

// The row of a name by its first character: hiragana, katakana, half-width
// kana alike, a voiced kana in the row of its plain one (が in か, ゔ in あ);
// KanaRows - 1 for anything else.
int kanaRowOf(QStringView name);

// "あ行" … "わ行", "その他".
QString kanaRowTitle(int row);
// The page's name: "a" … "wa", "other".
QString kanaRowSlug(int row);

} // namespace movrek::site
