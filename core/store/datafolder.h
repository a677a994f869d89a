#pragma once
// Which folder holds a database: the rule the program and the command-line
// tool share for the data folder when none is given.

#include <QString>

namespace movrek {

// All four text files (RKT.TXT, SKT.TXT, TKT.TXT, MKT.TXT) are in the folder.
bool holdsDatabase(const QString &folder);
// None of the four is: a first start there.
bool holdsNoTextFile(const QString &folder);

// The data folder when none is given: the folder at hand (the executable's
// own, for the program kept with its data; the current one, for the
// command-line tool) when it holds the database, otherwise the user's folder.
QString defaultDataFolder(const QString &folderAtHand, const QString &userFolder);

} // namespace movrek
