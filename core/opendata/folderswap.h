#pragma once
// Replaces a folder's set of files as one: the new files are written into a
// folder made beside it (".NAME.XXXXXX"), which then takes the folder's place
// in one rename (renameat2 RENAME_EXCHANGE when the folder is there, so that
// there is no moment without it), and the old folder is removed. Until then
// the old set is whole; after it the new set is. A failure on the way removes
// the new folder again.
//
// Only a folder that holds nothing but files of the set (and the temporary
// files a killed write of one of them left) is replaced: the swap would take
// any other file away with the old folder. A name of the set may lie in a
// folder of its own ("events/12.html"): such folders are part of the set,
// and what they hold is judged by the same rule.

#include "core/base/ioerror.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace movrek::opendata {

// The mode of a newly made file (0666) or folder (0777) under the process's
// umask.
mode_t newMode(mode_t full);

// fsync of a folder, which puts its entries (a rename into it) on disk: 0 or
// the errno.
int syncFolder(const QString &folder);

// A folder that holds something beside the set: nothing was written.
class ForeignEntries : public MessageError {
public:
    using MessageError::MessageError;
};

class FolderSwap {
public:
    // Checks the folder (made when it is missing; its parent must be there)
    // and makes the new folder beside it, with the old folder's permissions.
    // ForeignEntries when the folder holds anything but the files `names`,
    // MessageError when it is a mount point;
    // IoError when it may not be replaced: not a folder, read-only, one of
    // `names` read-only or a folder, or the new folder cannot be made.
    FolderSwap(const QString &folder, QStringList names);
    ~FolderSwap();
    FolderSwap(const FolderSwap &) = delete;
    FolderSwap &operator=(const FolderSwap &) = delete;

    // Where the file `name` of the set is to be written now.
    QString stagedPath(const QString &name) const;
    // The file that a path under the new folder will be once swapped in (for
    // the messages); any other path as it is.
    QString finalPath(const QString &path) const;
    // The folder as it is replaced (symbolic links followed).
    const QString &folder() const { return folder_; }
    bool existed() const { return existed_; }

    // Puts the new folder in place of the old one and removes the old one.
    // The new files must be whole on disk (fdatasync) by then; the new
    // folder's entries and the swap itself are made durable here. An
    // IoError before the swap leaves the old set; one after it (the sync of
    // the parent folder) means the new set is in place but may not be on
    // disk yet: replaced() tells which.
    void commit();
    bool replaced() const { return replaced_; }

private:
    // The names of the set and the folders they lie in, relative to the top.
    struct Set {
        explicit Set(const QStringList &names);
        QSet<QString> files;
        QSet<QString> folders;
        // Whether `entry` of the folder `inside` (relative, "" for the top)
        // belongs to the set: a file of it, a temporary file of one, or a
        // folder of it.
        bool isOurs(const QString &folder, const QString &inside, const QString &entry) const;
        // What does not belong, relative to the top, at any depth.
        void foreignIn(const QString &folder, const QString &inside, QStringList &out) const;
        // Removes what belongs, then the folder; true when it is gone.
        bool remove(const QString &folder, const QString &inside) const;
    };

    void removeStaged() noexcept;

    QString folder_;
    QString parent_;
    QString staged_;
    QStringList names_;
    Set set_;
    mode_t mode_ = 0;
    bool existed_ = false;
    bool replaced_ = false;
};

} // namespace movrek::opendata
