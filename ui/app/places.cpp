/*
 * Decides from file checks alone which folder holds the data and where a shipped file lies.
 */
#include "app/places.h"

#include "store/textfiles.h"

#include <QDir>
#include <QFileInfo>

namespace movrek::ui {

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
    // Three files out of four fail this test and holdsNoTextFile alike, so a partial set is
    // neither a database nor a first start.
    return textFilesIn(folder) == static_cast<int>(AllTextFiles.size());
}

bool holdsNoTextFile(const QString &folder)
{
    return textFilesIn(folder) == 0;
}

QString defaultDataFolder(const QString &executableFolder, const QString &userFolder)
{
    return holdsDatabase(executableFolder) ? executableFolder : userFolder;
}

QString shippedPath(const QString &executableFolder, const QString &shareFromBin, const QString &name)
{
    const QDir exe(executableFolder);
    // Folds the ".." away: /opt/m/bin with "../share/movrek" and "a.txt" gives
    // /opt/m/share/movrek/a.txt.
    const QString installed = QDir::cleanPath(exe.filePath(shareFromBin + u'/' + name));
    if (QFileInfo::exists(installed))
        return installed;
    const QString beside = exe.filePath(name);
    return QFileInfo::exists(beside) ? beside : installed;
}

} // namespace movrek::ui
