#pragma once
// The form in which the site's search finds names. The page's script has no
// ICU collation to fold with (wording/textfold.h), so the search index holds
// every name already in a plain normalised form, and the script brings what
// is typed into the same form with the browser's own functions:
//
//   1. NFKD (half-width kana become full-width, full-width Latin letters and
//      digits half-width, and a voiced kana is its kana and the combining
//      voicing mark after it: ガ is カ and U+3099, as the collation has it),
//   2. lower case (Unicode's full mapping, as String.toLowerCase),
//   3. katakana as hiragana (ァ..ヶ, ヽ, ヾ), and small kana as their full
//      size (ぁ = あ, っ = つ, ゕ = か), as the collation's third level does.
//
// A typed text is found in a name where it stands in it and does not end
// just before a combining mark: か is not found in が (か and U+3099), nor e
// in é, while a voicing mark typed alone is found where it stands. Before
// that, the script takes a typed character that code page 932 stores as
// another (〜 for ～, − for －) as that one, as the program's search does.
//
// For the names of the database (code page 932's characters) this finds what
// the program's fold finds; the tests hold the two side by side.

#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

namespace movrek::site {

QString searchForm(QStringView text);

// Whether `needle` (in the search form) stands in `haystack` (in the search
// form) by the rule above. An empty needle is found nowhere.
bool searchFormContains(QStringView haystack, QStringView needle);

// The characters that code page 932 stores as another one, each with the one
// the database holds for it (U+301C 〜 with U+FF5E ～ …): what the script
// maps a typed text through first.
const std::vector<std::pair<QChar, QChar>> &typedSubstitutes();

// A typed text as the script finds it: the substitutes, then searchForm.
QString typedSearchForm(QStringView typed);

} // namespace movrek::site
