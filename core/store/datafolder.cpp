/*
 * Tells a data folder by how many of the four text files it holds as regular files: four make a
 * database, none a first start, and one to three satisfy neither test, so the default falls to the
 * user's folder.
 */
#include "core/store/datafolder.h"

#include "core/store/textfiles.h"

#include <QDir>
#include <QFileInfo>

namespace movrek {

namespace {
int textFilesIn(const QString &folder)
{
    const QDir dir(folder);
    int n = 0;
    for (const TextFile f : AllTextFiles)
        n += QFileInfo(dir.filePath(textFileName(f))).isFile() ? 1 : 0;
    return n;
}
} // namespace

bool holdsDatabase(const QString &folder)
{
    return textFilesIn(folder) == static_cast<int>(AllTextFiles.size());
}

bool holdsNoTextFile(const QString &folder)
{
    return textFilesIn(folder) == 0;
}

QString defaultDataFolder(const QString &folderAtHand, const QString &userFolder)
{
    return holdsDatabase(folderAtHand) ? folderAtHand : userFolder;
}

} // namespace movrek
