/*
 * Holds a flock() on the data folder through one descriptor, in shared or exclusive mode. lock()
 * opens the folder on first need and repeats tryOnce() until it succeeds or the time is up;
 * unlock() gives up both the lock and the descriptor. ExclusiveScope raises a FolderLock to
 * exclusive and asks for the earlier mode again when the scope ends.
 */
#include "core/store/folderlock.h"

#include "core/base/error.h"
#include "core/base/ioerror.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace movrek {

FolderLock::FolderLock(QString folder) : folder_(std::move(folder)) {}

FolderLock::~FolderLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QString FolderLock::busyText(const QString &folder)
{
    return u"データベースは使用中です（Movrek か別の movrek-cli が %1 を使っています）。"
           u"その取り込みか出力が終わってから、もう一度実行してください"_s.arg(folder);
}

bool FolderLock::tryOnce(Mode mode)
{
    const int op = (mode == Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    if (::flock(fd_, op) == 0)
        return true;
    // LOCK_NB makes a held lock fail with EWOULDBLOCK instead of blocking; a call broken off by a
    // signal counts the same, so lock() tries again while time is left.
    if (errno == EWOULDBLOCK || errno == EINTR)
        return false;
    // A file system without flock (some network mounts): there is nothing to
    // lock with, so the folder is used as it always was.
    return true;
}

bool FolderLock::lock(Mode mode, int waitMs)
{
    if (mode == None) {
        unlock();
        return true;
    }
    if (mode == mode_)
        return true;
    if (fd_ < 0) {
        const QByteArray p = QFile::encodeName(folder_.isEmpty() ? u"."_s : folder_);
        fd_ = ::open(p.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0)
            throwErrno(errno, folder_);
    }
    const Mode before = mode_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (tryOnce(mode)) {
            mode_ = mode;
            return true;
        }
        // Checked after the attempt, so waitMs 0 still tries once; waitMs 50 tries at about 0, 20,
        // 40 and 60 ms.
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Changing the mode of a flock() drops the old lock first; take it again.
    mode_ = None;
    if (before != None && tryOnce(before))
        mode_ = before;
    return false;
}

void FolderLock::unlock()
{
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
    }
    mode_ = None;
}

ExclusiveScope::ExclusiveScope(FolderLock &lock, int waitMs) : lock_(lock), before_(lock.mode())
{
    if (!lock_.lock(FolderLock::Exclusive, waitMs))
        throw MessageError(FolderLock::busyText(lock.folder()));
}

ExclusiveScope::~ExclusiveScope()
{
    // With before_ None this unlocks and closes the folder.
    lock_.lock(before_, 2000);
}

} // namespace movrek
