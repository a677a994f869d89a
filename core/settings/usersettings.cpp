#include "settings/usersettings.h"

#include "store/codec.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace movrek {

QString settingsPathFor(const QString &executablePath)
{
    const QFileInfo info(executablePath);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot < 0 ? name : name.left(dot);
    return info.dir().filePath(base + u".INI"_s);
}

QString UserSettings::reviewFontName() const
{
    return codec::toDisplay(ReviewFontName.view());
}

QString UserSettings::listFontName() const
{
    return codec::toDisplay(ListFontName.view());
}

UserSettings IniLoad(const IniFile &ini)
{
    using namespace keys;
    const std::string defFont = codec::encodeLiteral(DefaultFontName);
    UserSettings s;
    s.ReviewFontName.assign(ini.readBytes(ReviewFont, Name, defFont));
    s.ReviewFontSize = ini.readInteger(ReviewFont, Size, 10);
    s.ListFontName.assign(ini.readBytes(ListFont, Name, defFont));
    s.ListFontSize = ini.readInteger(ListFont, Size, 10);
    s.ZTaikai = ini.readBool(ZenkenG, TaikaiName, true);
    s.ZTime = ini.readBool(ZenkenG, MatchTime, false);
    s.ZWinCD = ini.readBool(ZenkenG, WinCD, false);
    s.BTaikai = ini.readBool(BatlerG, TaikaiName, true);
    s.BTime = ini.readBool(BatlerG, MatchTime, false);
    s.BWinCD = ini.readBool(BatlerG, WinCD, false);
    s.TTime = ini.readBool(TaikaiG, MatchTime, false);
    s.TWinCD = ini.readBool(TaikaiG, WinCD, false);
    s.NameOrder = ini.readInteger(Index, IndexName, 1);
    // A size from the file is used to make fonts; one no font can have would
    // overflow the pixel arithmetic, so it is held to what a screen can show.
    s.ReviewFontSize = std::clamp(s.ReviewFontSize, MinFontPoints, MaxFontPoints);
    s.ListFontSize = std::clamp(s.ListFontSize, MinFontPoints, MaxFontPoints);
    return s;
}

bool VersionStep(IniFile &ini)
{
    const bool patch = ini.readInteger(keys::Application, keys::Version, 50) == 50;
    ini.writeInteger(keys::Application, keys::Version, 55);
    return patch;
}

WindowGeometry readGeometry(const IniFile &ini, QStringView section, bool resizable, WindowGeometry g)
{
    if (resizable) {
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
    if (resizable) {
        ini.writeInteger(section, u"Width", g.width);
        ini.writeInteger(section, u"Height", g.height);
    }
}

} // namespace movrek
