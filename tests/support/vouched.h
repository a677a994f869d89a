#pragma once
// What the fault and kill tests ask of a data folder after a run was failed
// or killed: the import stamp vouches only for record files that are the
// import of the text files as they are now.

#include "core/store/datastore.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace movrek::test {

// Empty when the stamp vouches for nothing, or for record files that are
// the import of the folder's text files; else the record file that is not.
// Reads the folder only.
inline QString vouchedForWrongly(const QString &dir)
{
    DataStore store(dir);
    store.setMapRecordFiles(true);
    if (!openIfCurrent(store))
        return {};
    QTemporaryDir copy;
    for (const TextFile f : AllTextFiles)
        if (!QFile::copy(dir + u'/' + textFileName(f), copy.filePath(textFileName(f))))
            return textFileName(f) + QStringLiteral(" cannot be copied");
    DataStore fresh(copy.path());
    importAndOpen(fresh);
    for (const TextFile f : AllTextFiles)
        if (store.recordFile(f).snapshot().bytes() != fresh.recordFile(f).snapshot().bytes())
            return recordFileName(f);
    return {};
}

} // namespace movrek::test
