// An LD_PRELOAD library that counts, and on request fails, the file-system calls
// a run makes on the files of one folder: the calls through which a save can
// lose data.
//
//   MOVREK_FAULT_DIR    the folder; only calls on paths inside it, and on the
//                       descriptors opened on such paths, count. Without it
//                       every call passes straight through.
//   MOVREK_FAULT_LOG    a file (outside the folder) that gets one line per call
//                       that counts: kind, its number within the kind (from 1),
//                       the outcome and the path(s), separated by tabs. The
//                       outcome is "ok", "short" (a write made short),
//                       "inject:ENOSPC" (a failure made here, by its errno) or
//                       "failed:ENOENT" (the call itself failed).
//   MOVREK_FAULT_CALL   the kind whose call is to fail: create, write, sync,
//                       close or rename.
//   MOVREK_FAULT_AT     the number of that call within its kind (from 1).
//   MOVREK_FAULT_ERRNO  the errno it fails with, by name (ENOSPC, EIO, ...) or
//                       number; EIO when not given.
//   MOVREK_FAULT_SHORT  1: the write writes half of its bytes and returns that
//                       count, and the next write to the same descriptor fails
//                       with the errno (a disk filling up).
//
// An editor saving a file while the run works, at a chosen call:
//   MOVREK_EDIT_CALL    the kind of the call (as MOVREK_FAULT_CALL) ...
//   MOVREK_EDIT_AT      ... and its number within the kind (from 1);
//   MOVREK_EDIT_WHEN    "after" (the default): the edit is made once that call
//                       has returned; "before": just before it is made.
//   MOVREK_EDIT_FILE    the file the editor saves;
//   MOVREK_EDIT_FROM    a file holding the bytes it saves;
//   MOVREK_EDIT_HOW     "rename" (the default): the FROM file is renamed over
//                       FILE, as most editors save; "append": its bytes are
//                       appended to FILE in place.
// The edit's own calls are not counted; the log gets a line "edit", the call
// it came with, the outcome and FILE.
//
// The kinds: create is mkstemp and its kin, open/openat/creat with O_CREAT,
// O_TRUNC or O_TMPFILE; write is write, pwrite and writev; sync is fsync and
// fdatasync; close counts only descriptors that the run created or wrote to;
// rename is rename, renameat and renameat2 with either path inside the folder.
//
// A failed close still releases the descriptor, as on Linux. The library is
// not built with the sanitizers; under AddressSanitizer the child needs
// ASAN_OPTIONS=verify_asan_link_order=0, since the library comes first.

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

enum Kind { Create, Write, Sync, Close, Rename, KindCount };
const char *const kKindNames[KindCount] = {"create", "write", "sync", "close", "rename"};

struct ErrnoName {
    const char *name;
    int value;
};
const ErrnoName kErrnos[] = {
    {"ENOSPC", ENOSPC}, {"EIO", EIO},     {"EDQUOT", EDQUOT}, {"EFBIG", EFBIG},   {"EACCES", EACCES},
    {"EPERM", EPERM},   {"EROFS", EROFS}, {"EINTR", EINTR},   {"EMFILE", EMFILE}, {"ENFILE", ENFILE},
    {"EXDEV", EXDEV},   {"EBADF", EBADF}, {"ENOENT", ENOENT}, {"EBUSY", EBUSY},
};

const char *errnoName(int e)
{
    for (const ErrnoName &n : kErrnos)
        if (n.value == e)
            return n.name;
    return "E?";
}

struct Real {
    int (*open)(const char *, int, ...);
    int (*open64)(const char *, int, ...);
    int (*openat)(int, const char *, int, ...);
    int (*openat64)(int, const char *, int, ...);
    int (*open_2)(const char *, int);
    int (*open64_2)(const char *, int);
    int (*openat_2)(int, const char *, int);
    int (*openat64_2)(int, const char *, int);
    int (*creat)(const char *, mode_t);
    int (*creat64)(const char *, mode_t);
    int (*mkstemp)(char *);
    int (*mkstemp64)(char *);
    int (*mkostemp)(char *, int);
    int (*mkostemp64)(char *, int);
    int (*mkstemps)(char *, int);
    int (*mkstemps64)(char *, int);
    int (*mkostemps)(char *, int, int);
    int (*mkostemps64)(char *, int, int);
    ssize_t (*write)(int, const void *, size_t);
    ssize_t (*pwrite)(int, const void *, size_t, off_t);
    ssize_t (*pwrite64)(int, const void *, size_t, off64_t);
    ssize_t (*writev)(int, const struct iovec *, int);
    int (*fsync)(int);
    int (*fdatasync)(int);
    int (*close)(int);
    int (*rename)(const char *, const char *);
    int (*renameat)(int, const char *, int, const char *);
    int (*renameat2)(int, const char *, int, const char *, unsigned);
};
Real real;

// Per descriptor: inside the folder, created or written by the run, the next
// write to fail (after a short one), and the path it was opened on.
constexpr int kMaxFd = 1 << 16;
struct FdInfo {
    bool inside;
    bool touched;
    bool failNext;
    char *path;
};
FdInfo fds[kMaxFd];
pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;

char folder[PATH_MAX];
size_t folderLen = 0;
int logFd = -1;
int failKind = -1;
long failAt = 0;
int failErrno = EIO;
bool failShort = false;
long counts[KindCount];

int editKind = -1;
long editAt = 0;
bool editAfter = true;
bool editAppend = false;
char editFile[PATH_MAX];
char editFrom[PATH_MAX];

template <class F>
void resolve(F &fn, const char *name)
{
    fn = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The kind of that name, or -1.
int kindNamed(const char *name)
{
    for (int i = 0; name && i < KindCount; ++i)
        if (strcmp(name, kKindNames[i]) == 0)
            return i;
    return -1;
}

void init()
{
    resolve(real.open, "open");
    resolve(real.open64, "open64");
    resolve(real.openat, "openat");
    resolve(real.openat64, "openat64");
    resolve(real.open_2, "__open_2");
    resolve(real.open64_2, "__open64_2");
    resolve(real.openat_2, "__openat_2");
    resolve(real.openat64_2, "__openat64_2");
    resolve(real.creat, "creat");
    resolve(real.creat64, "creat64");
    resolve(real.mkstemp, "mkstemp");
    resolve(real.mkstemp64, "mkstemp64");
    resolve(real.mkostemp, "mkostemp");
    resolve(real.mkostemp64, "mkostemp64");
    resolve(real.mkstemps, "mkstemps");
    resolve(real.mkstemps64, "mkstemps64");
    resolve(real.mkostemps, "mkostemps");
    resolve(real.mkostemps64, "mkostemps64");
    resolve(real.write, "write");
    resolve(real.pwrite, "pwrite");
    resolve(real.pwrite64, "pwrite64");
    resolve(real.writev, "writev");
    resolve(real.fsync, "fsync");
    resolve(real.fdatasync, "fdatasync");
    resolve(real.close, "close");
    resolve(real.rename, "rename");
    resolve(real.renameat, "renameat");
    resolve(real.renameat2, "renameat2");

    if (const char *d = getenv("MOVREK_FAULT_DIR"); d && *d == '/' && strlen(d) < sizeof folder) {
        strcpy(folder, d);
        folderLen = strlen(folder);
        while (folderLen > 1 && folder[folderLen - 1] == '/')
            folder[--folderLen] = '\0';
    }
    if (const char *l = getenv("MOVREK_FAULT_LOG"); l && *l)
        logFd = real.open(l, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    failKind = kindNamed(getenv("MOVREK_FAULT_CALL"));
    if (const char *n = getenv("MOVREK_FAULT_AT"))
        failAt = strtol(n, nullptr, 10);
    if (const char *e = getenv("MOVREK_FAULT_ERRNO")) {
        failErrno = static_cast<int>(strtol(e, nullptr, 10));
        for (const ErrnoName &n : kErrnos)
            if (strcmp(e, n.name) == 0)
                failErrno = n.value;
        if (failErrno <= 0)
            failErrno = EIO;
    }
    if (const char *s = getenv("MOVREK_FAULT_SHORT"))
        failShort = strcmp(s, "1") == 0;
    editKind = kindNamed(getenv("MOVREK_EDIT_CALL"));
    if (const char *n = getenv("MOVREK_EDIT_AT"))
        editAt = strtol(n, nullptr, 10);
    if (const char *w = getenv("MOVREK_EDIT_WHEN"))
        editAfter = strcmp(w, "before") != 0;
    if (const char *h = getenv("MOVREK_EDIT_HOW"))
        editAppend = strcmp(h, "append") == 0;
    const char *file = getenv("MOVREK_EDIT_FILE");
    const char *from = getenv("MOVREK_EDIT_FROM");
    if (!file || !from || strlen(file) >= sizeof editFile || strlen(from) >= sizeof editFrom)
        editKind = -1;
    else {
        strcpy(editFile, file);
        strcpy(editFrom, from);
    }
}

pthread_once_t once = PTHREAD_ONCE_INIT;
void ensureInit()
{
    pthread_once(&once, init);
}

__attribute__((constructor)) void initAtLoad()
{
    ensureInit();
}

// The absolute form of a path given relative to a directory descriptor.
bool absolutePath(int dirfd, const char *path, char *out, size_t size)
{
    if (!path)
        return false;
    if (path[0] == '/')
        return static_cast<size_t>(snprintf(out, size, "%s", path)) < size;
    char base[PATH_MAX];
    if (dirfd == AT_FDCWD) {
        if (!getcwd(base, sizeof base))
            return false;
    } else {
        char link[64];
        snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
        const ssize_t n = readlink(link, base, sizeof base - 1);
        if (n <= 0)
            return false;
        base[n] = '\0';
    }
    return static_cast<size_t>(snprintf(out, size, "%s/%s", base, path)) < size;
}

bool insideFolder(const char *abs)
{
    return folderLen > 0 && strncmp(abs, folder, folderLen) == 0 && (abs[folderLen] == '/' || abs[folderLen] == '\0');
}

bool fdInside(int fd)
{
    return fd >= 0 && fd < kMaxFd && fds[fd].inside;
}

void logLine(Kind kind, long n, const char *outcome, const char *errName, const char *path, const char *path2)
{
    if (logFd < 0)
        return;
    char line[3 * PATH_MAX];
    int len = snprintf(line, sizeof line, "%s\t%ld\t%s%s\t%s%s%s\n", kKindNames[kind], n, outcome,
                       errName ? errName : "", path ? path : "", path2 ? "\t" : "", path2 ? path2 : "");
    if (len <= 0)
        return;
    if (static_cast<size_t>(len) >= sizeof line)
        len = sizeof line - 1;
    real.write(logFd, line, static_cast<size_t>(len));
}

void logInjected(Kind kind, long n, const char *path, const char *path2)
{
    logLine(kind, n, "inject:", errnoName(failErrno), path, path2);
}

void logResult(Kind kind, long n, bool ok, int err, const char *path, const char *path2 = nullptr)
{
    if (ok)
        logLine(kind, n, "ok", nullptr, path, path2);
    else
        logLine(kind, n, "failed:", errnoName(err), path, path2);
}

// The path a descriptor was opened on, copied out.
void fdPath(int fd, char *out, size_t size)
{
    pthread_mutex_lock(&lock);
    snprintf(out, size, "%s", fd >= 0 && fd < kMaxFd && fds[fd].path ? fds[fd].path : "");
    pthread_mutex_unlock(&lock);
}

// The editor's save, with calls that go straight through.
void edit(Kind kind, long n)
{
    bool ok = false;
    if (!editAppend) {
        ok = real.rename(editFrom, editFile) == 0;
    } else {
        const int in = real.open(editFrom, O_RDONLY | O_CLOEXEC);
        const int out = real.open(editFile, O_WRONLY | O_APPEND | O_CLOEXEC);
        ok = in >= 0 && out >= 0;
        char buf[1 << 14];
        for (ssize_t got = 0; ok && (got = read(in, buf, sizeof buf)) != 0;)
            ok = got > 0 && real.write(out, buf, static_cast<size_t>(got)) == got;
        if (in >= 0)
            real.close(in);
        if (out >= 0)
            ok = real.close(out) == 0 && ok;
    }
    if (logFd < 0)
        return;
    char line[PATH_MAX + 64];
    const int len =
        snprintf(line, sizeof line, "edit\t0\t%s\t%s\t%s#%ld\n", ok ? "ok" : "failed:", editFile, kKindNames[kind], n);
    if (len > 0 && static_cast<size_t>(len) < sizeof line)
        real.write(logFd, line, static_cast<size_t>(len));
}

// The edit made before or after a call, as the run asked for one.
void editBefore(Kind kind, long n)
{
    if (kind == editKind && n == editAt && !editAfter)
        edit(kind, n);
}
void editAfterCall(Kind kind, long n)
{
    if (kind == editKind && n == editAt && editAfter)
        edit(kind, n);
}

// Counts a call; true when it is the one to fail.
bool count(Kind kind, long &n)
{
    pthread_mutex_lock(&lock);
    n = ++counts[kind];
    pthread_mutex_unlock(&lock);
    editBefore(kind, n);
    return kind == failKind && n == failAt;
}

void remember(int fd, const char *abs, bool created)
{
    if (fd < 0 || fd >= kMaxFd)
        return;
    pthread_mutex_lock(&lock);
    FdInfo &f = fds[fd];
    free(f.path);
    f.inside = abs != nullptr;
    f.touched = created;
    f.failNext = false;
    f.path = abs ? strdup(abs) : nullptr;
    pthread_mutex_unlock(&lock);
}

void forget(int fd)
{
    if (fd < 0 || fd >= kMaxFd)
        return;
    pthread_mutex_lock(&lock);
    FdInfo &f = fds[fd];
    free(f.path);
    f = FdInfo{};
    pthread_mutex_unlock(&lock);
}

bool createsFile(int flags)
{
    return (flags & O_CREAT) || (flags & O_TRUNC) || (flags & O_TMPFILE) == O_TMPFILE;
}

bool needsMode(int flags)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
}

// Every open and creat ends here; `call` makes the real call.
template <class Call>
int openCommon(int dirfd, const char *path, int flags, Call call)
{
    ensureInit();
    char abs[PATH_MAX];
    const bool inside = folderLen > 0 && absolutePath(dirfd, path, abs, sizeof abs) && insideFolder(abs);
    const bool creates = inside && createsFile(flags);
    long n = 0;
    if (creates && count(Create, n)) {
        logInjected(Create, n, abs, nullptr);
        errno = failErrno;
        return -1;
    }
    const int fd = call();
    const int saved = errno;
    if (fd >= 0)
        remember(fd, inside ? abs : nullptr, creates);
    if (creates) {
        logResult(Create, n, fd >= 0, saved, abs);
        editAfterCall(Create, n);
    }
    errno = saved;
    return fd;
}

// The mkstemp family: the template names a file to be made in its folder.
template <class Call>
int mkstempCommon(char *templ, Call call)
{
    ensureInit();
    char abs[PATH_MAX];
    const bool inside = folderLen > 0 && templ && absolutePath(AT_FDCWD, templ, abs, sizeof abs) && insideFolder(abs);
    long n = 0;
    if (inside && count(Create, n)) {
        logInjected(Create, n, abs, nullptr);
        errno = failErrno;
        return -1;
    }
    const int fd = call();
    const int saved = errno;
    // The template now holds the name made.
    const bool named = inside && absolutePath(AT_FDCWD, templ, abs, sizeof abs);
    if (fd >= 0)
        remember(fd, named ? abs : nullptr, inside);
    if (inside) {
        logResult(Create, n, fd >= 0, saved, abs);
        editAfterCall(Create, n);
    }
    errno = saved;
    return fd;
}

// write, pwrite and writev; `call(limit)` writes at most limit bytes.
template <class Call>
ssize_t writeCommon(int fd, size_t bytes, Call call)
{
    ensureInit();
    if (!fdInside(fd))
        return call(bytes);
    long n = 0;
    const bool fail = count(Write, n);
    char path[PATH_MAX];
    fdPath(fd, path, sizeof path);
    pthread_mutex_lock(&lock);
    const bool failNow = fds[fd].failNext;
    fds[fd].failNext = false;
    fds[fd].touched = true;
    pthread_mutex_unlock(&lock);
    if (failNow || (fail && !(failShort && bytes > 1))) {
        logInjected(Write, n, path, nullptr);
        errno = failErrno;
        return -1;
    }
    const ssize_t done = call(fail ? bytes / 2 : bytes);
    const int saved = errno;
    if (fail && done >= 0) {
        pthread_mutex_lock(&lock);
        fds[fd].failNext = true;
        pthread_mutex_unlock(&lock);
        logLine(Write, n, "short", nullptr, path, nullptr);
    } else {
        logResult(Write, n, done >= 0, saved, path);
    }
    editAfterCall(Write, n);
    errno = saved;
    return done;
}

template <class Call>
int syncCommon(int fd, Call call)
{
    ensureInit();
    if (!fdInside(fd))
        return call();
    long n = 0;
    const bool fail = count(Sync, n);
    char path[PATH_MAX];
    fdPath(fd, path, sizeof path);
    if (fail) {
        logInjected(Sync, n, path, nullptr);
        errno = failErrno;
        return -1;
    }
    const int rc = call();
    const int saved = errno;
    logResult(Sync, n, rc == 0, saved, path);
    editAfterCall(Sync, n);
    errno = saved;
    return rc;
}

template <class Call>
int renameCommon(int olddirfd, const char *from, int newdirfd, const char *to, Call call)
{
    ensureInit();
    char a[PATH_MAX];
    char b[PATH_MAX];
    const bool haveA = folderLen > 0 && absolutePath(olddirfd, from, a, sizeof a);
    const bool haveB = folderLen > 0 && absolutePath(newdirfd, to, b, sizeof b);
    if (!((haveA && insideFolder(a)) || (haveB && insideFolder(b))))
        return call();
    long n = 0;
    const char *shownA = haveA ? a : from;
    const char *shownB = haveB ? b : to;
    if (count(Rename, n)) {
        logInjected(Rename, n, shownA, shownB);
        errno = failErrno;
        return -1;
    }
    const int rc = call();
    const int saved = errno;
    logResult(Rename, n, rc == 0, saved, shownA, shownB);
    editAfterCall(Rename, n);
    errno = saved;
    return rc;
}

mode_t modeArg(int flags, va_list ap)
{
    return needsMode(flags) ? static_cast<mode_t>(va_arg(ap, int)) : 0;
}

} // namespace

extern "C" {

int open(const char *path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArg(flags, ap);
    va_end(ap);
    return openCommon(AT_FDCWD, path, flags, [&] { return real.open(path, flags, mode); });
}

int open64(const char *path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArg(flags, ap);
    va_end(ap);
    return openCommon(AT_FDCWD, path, flags, [&] { return real.open64(path, flags, mode); });
}

int openat(int dirfd, const char *path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArg(flags, ap);
    va_end(ap);
    return openCommon(dirfd, path, flags, [&] { return real.openat(dirfd, path, flags, mode); });
}

int openat64(int dirfd, const char *path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArg(flags, ap);
    va_end(ap);
    return openCommon(dirfd, path, flags, [&] { return real.openat64(dirfd, path, flags, mode); });
}

int __open_2(const char *path, int flags)
{
    return openCommon(AT_FDCWD, path, flags, [&] { return real.open_2(path, flags); });
}

int __open64_2(const char *path, int flags)
{
    return openCommon(AT_FDCWD, path, flags, [&] { return real.open64_2(path, flags); });
}

int __openat_2(int dirfd, const char *path, int flags)
{
    return openCommon(dirfd, path, flags, [&] { return real.openat_2(dirfd, path, flags); });
}

int __openat64_2(int dirfd, const char *path, int flags)
{
    return openCommon(dirfd, path, flags, [&] { return real.openat64_2(dirfd, path, flags); });
}

int creat(const char *path, mode_t mode)
{
    return openCommon(AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, [&] { return real.creat(path, mode); });
}

int creat64(const char *path, mode_t mode)
{
    return openCommon(AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, [&] { return real.creat64(path, mode); });
}

int mkstemp(char *templ)
{
    return mkstempCommon(templ, [&] { return real.mkstemp(templ); });
}

int mkstemp64(char *templ)
{
    return mkstempCommon(templ, [&] { return real.mkstemp64(templ); });
}

int mkostemp(char *templ, int flags)
{
    return mkstempCommon(templ, [&] { return real.mkostemp(templ, flags); });
}

int mkostemp64(char *templ, int flags)
{
    return mkstempCommon(templ, [&] { return real.mkostemp64(templ, flags); });
}

int mkstemps(char *templ, int suffixLen)
{
    return mkstempCommon(templ, [&] { return real.mkstemps(templ, suffixLen); });
}

int mkstemps64(char *templ, int suffixLen)
{
    return mkstempCommon(templ, [&] { return real.mkstemps64(templ, suffixLen); });
}

int mkostemps(char *templ, int suffixLen, int flags)
{
    return mkstempCommon(templ, [&] { return real.mkostemps(templ, suffixLen, flags); });
}

int mkostemps64(char *templ, int suffixLen, int flags)
{
    return mkstempCommon(templ, [&] { return real.mkostemps64(templ, suffixLen, flags); });
}

ssize_t write(int fd, const void *buf, size_t count)
{
    return writeCommon(fd, count, [&](size_t limit) { return real.write(fd, buf, limit); });
}

ssize_t pwrite(int fd, const void *buf, size_t count, off_t offset)
{
    return writeCommon(fd, count, [&](size_t limit) { return real.pwrite(fd, buf, limit, offset); });
}

ssize_t pwrite64(int fd, const void *buf, size_t count, off64_t offset)
{
    return writeCommon(fd, count, [&](size_t limit) { return real.pwrite64(fd, buf, limit, offset); });
}

ssize_t writev(int fd, const struct iovec *iov, int iovcnt)
{
    size_t total = 0;
    for (int i = 0; i < iovcnt; ++i)
        total += iov[i].iov_len;
    // A short writev writes only the first buffer's first half.
    return writeCommon(fd, total, [&](size_t limit) {
        if (limit == total || iovcnt <= 0)
            return real.writev(fd, iov, iovcnt);
        struct iovec first = iov[0];
        if (first.iov_len > limit)
            first.iov_len = limit;
        return real.writev(fd, &first, 1);
    });
}

int fsync(int fd)
{
    return syncCommon(fd, [&] { return real.fsync(fd); });
}

int fdatasync(int fd)
{
    return syncCommon(fd, [&] { return real.fdatasync(fd); });
}

int close(int fd)
{
    ensureInit();
    bool counted = false;
    if (fd >= 0 && fd < kMaxFd) {
        pthread_mutex_lock(&lock);
        counted = fds[fd].inside && fds[fd].touched;
        pthread_mutex_unlock(&lock);
    }
    if (!counted) {
        forget(fd);
        return real.close(fd);
    }
    long n = 0;
    const bool fail = count(Close, n);
    char path[PATH_MAX];
    fdPath(fd, path, sizeof path);
    forget(fd);
    // The descriptor is released whatever close() says.
    const int rc = real.close(fd);
    const int saved = errno;
    if (fail) {
        logInjected(Close, n, path, nullptr);
        errno = failErrno;
        return -1;
    }
    logResult(Close, n, rc == 0, saved, path);
    editAfterCall(Close, n);
    errno = saved;
    return rc;
}

int rename(const char *from, const char *to)
{
    return renameCommon(AT_FDCWD, from, AT_FDCWD, to, [&] { return real.rename(from, to); });
}

int renameat(int olddirfd, const char *from, int newdirfd, const char *to)
{
    return renameCommon(olddirfd, from, newdirfd, to, [&] { return real.renameat(olddirfd, from, newdirfd, to); });
}

int renameat2(int olddirfd, const char *from, int newdirfd, const char *to, unsigned flags)
{
    return renameCommon(olddirfd, from, newdirfd, to,
                        [&] { return real.renameat2(olddirfd, from, newdirfd, to, flags); });
}

} // extern "C"
