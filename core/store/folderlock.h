#pragma once
// The advisory lock on a data folder, so that only one writer works on its
// record and text files at a time. The program holds it shared while its
// record files are open and exclusive during its own import and export; the
// command-line tool's import and export take it exclusive, its views shared.
// It is a flock() on the folder itself: it goes with the process, so a killed
// one leaves no lock behind.

#include <QString>

namespace movrek {

class FolderLock {
public:
    enum Mode { None, Shared, Exclusive };

    explicit FolderLock(QString folder);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // Takes the lock in that mode (a held lock changes mode), waiting at most
    // waitMs; false when another process holds it in a mode that excludes this
    // one. A failed change of mode leaves the lock as it was held before
    // whenever that can be had again. IoError when the folder cannot be opened.
    bool lock(Mode mode, int waitMs = 0);
    void unlock();
    Mode mode() const { return mode_; }
    const QString &folder() const { return folder_; }

    // The message for a lock that could not be had.
    static QString busyText(const QString &folder);

private:
    bool tryOnce(Mode mode);

    QString folder_;
    int fd_ = -1;
    Mode mode_ = None;
};

// Holds a folder lock exclusive for a scope and gives back the mode held before.
class ExclusiveScope {
public:
    // MessageError (the busy text) when the lock cannot be had.
    explicit ExclusiveScope(FolderLock &lock, int waitMs);
    ~ExclusiveScope();
    ExclusiveScope(const ExclusiveScope &) = delete;
    ExclusiveScope &operator=(const ExclusiveScope &) = delete;

private:
    FolderLock &lock_;
    FolderLock::Mode before_;
};

} // namespace movrek
