#pragma once
// Where the program finds the files it ships with (and, through
// store/datafolder.h, its database). Nothing
// here looks at the process: main() passes in the executable's folder and the
// user's folder, so every rule can be tried on temporary folders.

#include "core/store/datafolder.h"

#include <QString>

namespace movrek::ui {

// A file or folder shipped with the program: installed, it is under the
// program's share folder (shareFromBin, relative to the executable's folder,
// as "../share/movrek"); in the build tree, beside the executable. The first
// that exists, else the installed place.
QString shippedPath(const QString &executableFolder, const QString &shareFromBin, const QString &name);

} // namespace movrek::ui
