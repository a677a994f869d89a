/*
 * Resolves a shipped file's path by probing the disk afresh on each call.
 */
#include "ui/app/places.h"

#include <QDir>
#include <QFileInfo>

namespace movrek::ui {

QString shippedPath(const QString &executableFolder, const QString &shareFromBin, const QString &name)
{
    const QDir exe(executableFolder);
    // Folds the "..": /opt/bin with "../share/movrek" and "a.txt" gives /opt/share/movrek/a.txt.
    const QString installed = QDir::cleanPath(exe.filePath(shareFromBin + u'/' + name));
    if (QFileInfo::exists(installed))
        return installed;
    const QString beside = exe.filePath(name);
    // The path returned may name nothing on disk.
    return QFileInfo::exists(beside) ? beside : installed;
}

} // namespace movrek::ui
