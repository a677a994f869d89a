/*
 * Moves the program's settings between the INI file and plain structs, in two layers.
 * readStoredSettings and writeStoredSettings carry the values as the file holds them; IniLoad
 * builds on the former and hands out UserSettings with the font sizes clamped. Both layers find
 * the column switches through one table, whose row order is also the index order of
 * StoredSettings::switches. Window geometry and the version step go to the INI file directly,
 * outside both structs.
 */
#include "core/settings/usersettings.h"

#include "core/base/codec.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace movrek {

QString settingsPathIn(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(u"movrek.INI"_s);
}

QString UserSettings::reviewFontName() const
{
    // The field holds Shift-JIS bytes, which need decoding before Qt can use the name.
    return codec::toDisplay(ReviewFontName.view());
}

QString UserSettings::listFontName() const
{
    return codec::toDisplay(ListFontName.view());
}

namespace {

// The grids' column switches: section, key, default, the field IniLoad fills.
struct Switch {
    QStringView section;
    QStringView key;
    bool def;
    // A pointer to member, so that one loop in IniLoad can fill differently named fields.
    bool UserSettings::*field;
};
const std::array<Switch, 8> &switches()
{
    using namespace keys;
    // Row i belongs to StoredSettings::switches[i], so rows may not be reordered without changing
    // that array's users too: index 4 is 試合時間 of fmBatlerG and lands in BTime. A new row also
    // needs both array sizes raised.
    static const std::array<Switch, 8> list = {{
        {ZenkenG, TaikaiName, true, &UserSettings::ZTaikai},
        {ZenkenG, MatchTime, false, &UserSettings::ZTime},
        {ZenkenG, WinCD, false, &UserSettings::ZWinCD},
        {BatlerG, TaikaiName, true, &UserSettings::BTaikai},
        {BatlerG, MatchTime, false, &UserSettings::BTime},
        {BatlerG, WinCD, false, &UserSettings::BWinCD},
        {TaikaiG, MatchTime, false, &UserSettings::TTime},
        {TaikaiG, WinCD, false, &UserSettings::TWinCD},
    }};
    return list;
}

constexpr std::int32_t kFontSize = 10;
constexpr std::int32_t kNameOrder = 1;

} // namespace

StoredSettings readStoredSettings(const IniFile &ini)
{
    using namespace keys;
    // readBytes takes its default as Shift-JIS bytes, the same form as the stored name, so the
    // default is encoded first.
    const std::string defFont = codec::encodeLiteral(DefaultFontName);
    StoredSettings s;
    s.reviewFontName = ini.readBytes(ReviewFont, Name, defFont);
    s.reviewFontSize = ini.readInteger(ReviewFont, Size, kFontSize);
    s.listFontName = ini.readBytes(ListFont, Name, defFont);
    s.listFontSize = ini.readInteger(ListFont, Size, kFontSize);
    for (std::size_t i = 0; i < switches().size(); ++i)
        s.switches[i] = ini.readBool(switches()[i].section, switches()[i].key, switches()[i].def);
    s.nameOrder = ini.readInteger(Index, IndexName, kNameOrder);
    return s;
}

void writeStoredSettings(IniFile &ini, const StoredSettings &s)
{
    using namespace keys;
    // Each of these calls saves the file by itself. When one throws, the keys before it are
    // already on disk and the later ones keep their old values.
    ini.writeBytes(ReviewFont, Name, s.reviewFontName);
    ini.writeInteger(ReviewFont, Size, s.reviewFontSize);
    ini.writeBytes(ListFont, Name, s.listFontName);
    ini.writeInteger(ListFont, Size, s.listFontSize);
    for (std::size_t i = 0; i < switches().size(); ++i)
        ini.writeBool(switches()[i].section, switches()[i].key, s.switches[i]);
    ini.writeInteger(Index, IndexName, s.nameOrder);
}

UserSettings IniLoad(const IniFile &ini)
{
    const StoredSettings stored = readStoredSettings(ini);
    UserSettings s;
    s.ReviewFontName.assign(stored.reviewFontName);
    s.ListFontName.assign(stored.listFontName);
    // A size from the file is used to make fonts; one no font can have would
    // overflow the pixel arithmetic, so it is held to what a screen can show.
    s.ReviewFontSize = std::clamp(stored.reviewFontSize, MinFontPoints, MaxFontPoints);
    // A stored 0 gives 6 and a stored 200 gives 72. Only this copy is held; StoredSettings and the
    // file keep the number as written.
    s.ListFontSize = std::clamp(stored.listFontSize, MinFontPoints, MaxFontPoints);
    for (std::size_t i = 0; i < switches().size(); ++i)
        s.*(switches()[i].field) = stored.switches[i];
    // Passed on without a range check, so values other than 0 and 1 can arrive here.
    s.NameOrder = stored.nameOrder;
    return s;
}

bool renumberingOwed(const IniFile &ini)
{
    // The default equals the value tested for, so a file without the key, or with a value that is
    // no number, also counts as owed.
    return ini.readInteger(keys::Application, keys::Version, 50) == 50;
}

void writeVersion(IniFile &ini)
{
    // Any number but 50 makes renumberingOwed false from then on.
    ini.writeInteger(keys::Application, keys::Version, 55);
}

WindowGeometry readGeometry(const IniFile &ini, QStringView section, bool resizable, WindowGeometry g)
{
    if (resizable) {
        // g comes in with the designed values and serves as the default of each key, so a section
        // holding only some of the keys changes just those.
        g.width = ini.readInteger(section, u"Width", g.width);
        g.height = ini.readInteger(section, u"Height", g.height);
    }
    g.top = ini.readInteger(section, u"Top", g.top);
    g.left = ini.readInteger(section, u"Left", g.left);
    return g;
}

void writeGeometry(IniFile &ini, QStringView section, bool resizable, const WindowGeometry &g)
{
    ini.writeInteger(section, u"Top", g.top);
    ini.writeInteger(section, u"Left", g.left);
    // A fixed window's size is not stored, matching readGeometry, which ignores these two keys for
    // it.
    if (resizable) {
        ini.writeInteger(section, u"Width", g.width);
        ini.writeInteger(section, u"Height", g.height);
    }
}

} // namespace movrek
