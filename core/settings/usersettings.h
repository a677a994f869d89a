#pragma once
// What the program remembers between runs, apart from the database: the
// settings file's keys, their defaults, and the window-position convention.

#include "core/base/records.h"
#include "core/settings/inifile.h"

#include <QString>

#include <array>
#include <string>

namespace movrek {

// The settings file of a data folder: movrek.INI, beside the text files.
QString settingsPathIn(const QString &dataFolder);

// The fields loaded by IniLoad, in their stored form.
struct UserSettings {
    ShortString<30> ReviewFontName;   // "観戦記Font" / "Name"
    std::int32_t ReviewFontSize = 10; // "観戦記Font" / "Size"
    ShortString<30> ListFontName;     // "一覧Font" / "Name"
    std::int32_t ListFontSize = 10;   // "一覧Font" / "Size"
    bool ZTaikai = true;              // "fmZenkenG" / "大会名", "試合時間", "決め技"
    bool ZTime = false;
    bool ZWinCD = false;
    bool BTaikai = true; // "fmBatlerG" / the same three
    bool BTime = false;
    bool BWinCD = false;
    bool TTime = false; // "fmTaikaiG" / "試合時間", "決め技"
    bool TWinCD = false;
    std::int32_t NameOrder = 1; // "索引" / "索引氏名": 0 full names, else index names

    QString reviewFontName() const;
    QString listFontName() const;
};

namespace keys {
inline constexpr QStringView Application = u"Application";
inline constexpr QStringView Version = u"Version";
inline constexpr QStringView ReviewFont = u"観戦記Font";
inline constexpr QStringView ListFont = u"一覧Font";
inline constexpr QStringView Name = u"Name";
inline constexpr QStringView Size = u"Size";
inline constexpr QStringView ZenkenG = u"fmZenkenG";
inline constexpr QStringView BatlerG = u"fmBatlerG";
inline constexpr QStringView TaikaiG = u"fmTaikaiG";
inline constexpr QStringView TaikaiName = u"大会名";
inline constexpr QStringView MatchTime = u"試合時間";
inline constexpr QStringView WinCD = u"決め技";
inline constexpr QStringView Index = u"索引";
inline constexpr QStringView IndexName = u"索引氏名";
inline constexpr QStringView Taikai = u"fmTaikai";
inline constexpr QStringView TopIndex = u"TopIndex";
} // namespace keys

// The default face name of both fonts.
inline constexpr QStringView DefaultFontName = u"ＭＳ Ｐゴシック";

// The thirteen user settings as the settings file holds them, the settings
// dialog's view of them: font names whole (Shift-JIS bytes), numbers as
// written. IniLoad reads the same keys with the same defaults.
struct StoredSettings {
    std::string reviewFontName;
    std::int32_t reviewFontSize = 10;
    std::string listFontName;
    std::int32_t listFontSize = 10;
    // 大会名, 試合時間, 決め技 of the all-matches grid; of the fighter's results;
    // 試合時間, 決め技 of the event's results.
    std::array<bool, 8> switches{};
    std::int32_t nameOrder = 1;
};
StoredSettings readStoredSettings(const IniFile &ini);
// All thirteen keys, written whether or not they changed, in the dialog's
// order; an IniWriteError stops at the key that fails.
void writeStoredSettings(IniFile &ini, const StoredSettings &s);

// The font sizes IniLoad passes on; a stored size outside is held to them.
inline constexpr std::int32_t MinFontPoints = 6;
inline constexpr std::int32_t MaxFontPoints = 72;

// Reads the thirteen user settings, each with its default; font sizes are
// held to MinFontPoints..MaxFontPoints.
UserSettings IniLoad(const IniFile &ini);

// The version step of start-up, in two halves: whether "Application"/"Version"
// (default 50) reads 50, so that the review files are owed their one-time
// renumbering, and the write of 55, which the start-up makes once the
// renumbering's journal is on disk.
bool renumberingOwed(const IniFile &ini);
void writeVersion(IniFile &ini);

// A window's place: left, top, and for resizable windows width and height.
struct WindowGeometry {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowGeometry &, const WindowGeometry &) = default;
};

// Resizable windows keep four keys ("Width", "Height", "Top", "Left", read in that
// order), fixed ones two ("Top", "Left"). A missing key keeps the designed value;
// stored values are used as they are.
WindowGeometry readGeometry(const IniFile &ini, QStringView section, bool resizable, WindowGeometry designed);
// Writes "Top", "Left", then for resizable windows "Width", "Height".
void writeGeometry(IniFile &ini, QStringView section, bool resizable, const WindowGeometry &g);

} // namespace movrek
