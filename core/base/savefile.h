#pragma once
// Writes a whole file through a temporary file in the same folder that is renamed
// over the old file only when complete. Until commit() succeeds the old file
// stays as it was; a SaveFile dropped without commit removes its temporary file.
// The temporary file is named "." + the file's name + "." + six characters; one
// that a killed write left behind is removed by the next write of that file.
// A path that is a symbolic link is written through it, as editors do: the
// temporary file is made beside the file the link leads to and renamed over
// that file, so the link stays and keeps leading to the new content.

#include "core/base/hash.h"

#include <QString>

#include <functional>

#include <string>
#include <string_view>

namespace movrek {

class SaveFile {
public:
    // IoError when the file is there and may not be written (read-only), or
    // when the temporary file cannot be made.
    explicit SaveFile(QString path);
    ~SaveFile();
    SaveFile(const SaveFile &) = delete;
    SaveFile &operator=(const SaveFile &) = delete;

    void write(std::string_view bytes);
    // Buffer for callers that build their bytes in place; flushed as it grows.
    std::string &buffer() { return buf_; }
    void flushIfFull();
    void commit();
    // Called by commit() with what the new file holds, once it is whole on
    // disk and before it replaces the old one; an exception from it keeps the
    // old file.
    void beforeReplace(std::function<void(const FileState &)> hook) { beforeReplace_ = std::move(hook); }
    // Called by commit() with the file that the new one has just taken the
    // place of (size -1: there was none), as it then was: its size, times and
    // inode, and the path where it still lies, to be read if need be. The
    // two swap places in one step (renameat2 RENAME_EXCHANGE), so a file an
    // editor saved at the last moment comes back here rather than being lost
    // unseen. An exception from it puts that file back and keeps it.
    void checkReplaced(std::function<void(const FileState &old, const QString &where)> hook)
    {
        checkReplaced_ = std::move(hook);
    }

    // For a writer that checksums on another thread: bytes that go to the
    // file at once, unbuffered and not counted into the checksum, and the same
    // bytes counted into it, in file order. The two may run at the same time
    // on different threads, each on one thread at a time; neither is mixed
    // with write().
    void writeUnhashed(std::string_view bytes);
    void addToChecksum(std::string_view bytes) { hash_.update(bytes); }
    // Asks the system to start writing that part of the file to disk, so that
    // the fdatasync of commit() has less left to wait for; a failure is left
    // for the fdatasync to find. Safe beside writeUnhashed() on another thread.
    void startWriteback(std::int64_t offset, std::int64_t bytes) const;

    const QString &path() const { return path_; }
    // The file that is written: the path with its symbolic links followed.
    const QString &target() const { return target_; }
    // After commit(): what the file now holds.
    const FileState &state() const { return state_; }
    // The checksum of what was written, to go on with.
    const ContentHash &checksum() const { return hash_; }

private:
    // The exchange with the old file and the check of what came back; false
    // when the file system cannot exchange and the plain rename is to follow.
    bool exchangeChecked(const QByteArray &target);
    void flushBuffer();
    void discard() noexcept;

    QString path_;
    QString target_;
    QByteArray tempName_;
    int fd_ = -1;
    std::string buf_;
    ContentHash hash_;
    FileState state_;
    std::function<void(const FileState &)> beforeReplace_;
    std::function<void(const FileState &, const QString &)> checkReplaced_;
};

// IoError when the file is there and may not be written (read-only, or a
// folder of that name), as a plain write would find it.
void requireWritable(const QString &path);

// Removes the temporary files that killed writes of that file left behind.
void removeLeftovers(const QString &path);

// The file a write of the path lands on: the path with its symbolic links
// followed to the end of a chain, a relative link read from the link's own
// folder. A link whose target is missing gives that target, which a write then
// makes. The path itself when it is no link. IoError for a loop of links.
QString writeTarget(const QString &path);

// Makes the folder and every missing folder above it; IoError naming the
// folder and the cause (a file in its place, no permission, a full disk) when
// one cannot be made.
void makeFolders(const QString &folder);

} // namespace movrek
