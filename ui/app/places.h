#pragma once
// Where the program finds its database and the files it ships with. Nothing
// here looks at the process: main() passes in the executable's folder and the
// user's folder, so every rule can be tried on temporary folders.

#include <QString>

namespace movrek::ui {

// All four text files (RKT.TXT, SKT.TXT, TKT.TXT, MKT.TXT) are in the folder.
bool holdsDatabase(const QString &folder);
// None of the four is: a first start there.
bool holdsNoTextFile(const QString &folder);

// The data folder when none is given: the executable's own folder when it
// holds the database (a copy of the program kept with its data), otherwise
// the user's folder.
QString defaultDataFolder(const QString &executableFolder, const QString &userFolder);

// A file or folder shipped with the program: installed, it is under the
// program's share folder (shareFromBin, relative to the executable's folder,
// as "../share/movrek"); in the build tree, beside the executable. The first
// that exists, else the installed place.
QString shippedPath(const QString &executableFolder, const QString &shareFromBin, const QString &name);

} // namespace movrek::ui
