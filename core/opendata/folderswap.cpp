#include "core/opendata/folderswap.h"

#include "core/base/parallel.h"
#include "core/base/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace movrek::opendata {

mode_t newMode(mode_t full)
{
    // The umask can only be read by setting it, which must not race with
    // files being made on other threads: once.
    static const mode_t mask = [] {
        const mode_t old = ::umask(0);
        ::umask(old);
        return old;
    }();
    return full & ~mask;
}

namespace {

// Six characters of a name mkstemp or mkdtemp made.
bool isTempTail(QStringView tail)
{
    return tail.size() == 6 && std::all_of(tail.begin(), tail.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
           });
}

// The NAME of ".NAME.XXXXXX", what a write of NAME through a temporary file,
// or a swap of the folder NAME, makes beside it; nothing for another name.
QStringView tempOwner(const QString &entry)
{
    if (entry.size() < 9 || !entry.startsWith(u'.') || entry[entry.size() - 7] != u'.'
        || !isTempTail(QStringView(entry).right(6)))
        return {};
    return QStringView(entry).mid(1, entry.size() - 8);
}

bool isTempOf(const QString &entry, const QString &name)
{
    return tempOwner(entry) == name;
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Unsorted);
}

bool isKind(const QString &path, mode_t kind)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

QString under(const QString &inside, QStringView entry)
{
    return inside.isEmpty() ? entry.toString() : inside + u'/' + entry;
}

} // namespace

FolderSwap::Set::Set(const QStringList &names)
{
    files.reserve(names.size());
    for (const QString &name : names) {
        files.insert(name);
        for (qsizetype slash = name.indexOf(u'/'); slash > 0; slash = name.indexOf(u'/', slash + 1))
            folders.insert(name.left(slash));
    }
}

bool FolderSwap::Set::isOurs(const QString &folder, const QString &inside, const QString &entry) const
{
    const QString rel = under(inside, entry);
    const QString path = folder + u'/' + rel;
    if (folders.contains(rel))
        return isKind(path, S_IFDIR);
    bool named = files.contains(rel);
    if (!named) {
        const QStringView owner = tempOwner(entry);
        named = !owner.isEmpty() && files.contains(under(inside, owner));
    }
    return named && isKind(path, S_IFREG);
}

void FolderSwap::Set::foreignIn(const QString &folder, const QString &inside, QStringList &out) const
{
    QStringList subfolders;
    for (const QString &entry : entriesOf(inside.isEmpty() ? folder : folder + u'/' + inside)) {
        const QString rel = under(inside, entry);
        if (!isOurs(folder, inside, entry))
            out << rel;
        else if (folders.contains(rel))
            subfolders << rel;
    }
    // Side by side, as in remove().
    std::vector<QStringList> found(static_cast<std::size_t>(subfolders.size()));
    parallelFor(found.size(), [&](std::size_t i) {
        foreignIn(folder, std::as_const(subfolders)[static_cast<qsizetype>(i)], found[i]);
    });
    for (const QStringList &f : found)
        out << f;
    out.sort();
}

bool FolderSwap::Set::remove(const QString &folder, const QString &inside) const
{
    const QString here = inside.isEmpty() ? folder : folder + u'/' + inside;
    // The folders of the set are emptied side by side: a site's folders hold
    // tens of thousands of files each.
    QStringList subfolders;
    for (const QString &entry : entriesOf(here)) {
        if (!isOurs(folder, inside, entry))
            continue;
        const QString rel = under(inside, entry);
        if (folders.contains(rel))
            subfolders << rel;
        else
            ::unlink(QFile::encodeName(here + u'/' + entry).constData());
    }
    parallelFor(static_cast<std::size_t>(subfolders.size()),
                [&](std::size_t i) { remove(folder, std::as_const(subfolders)[static_cast<qsizetype>(i)]); });
    return ::rmdir(QFile::encodeName(here).constData()) == 0;
}

namespace {

// Files and folders are exchanged or renamed in one call; false when the
// file system does not know the flag.
bool renameWith(const QByteArray &from, const QByteArray &to, unsigned flags, int &err)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), flags) == 0)
        return true;
    err = errno;
    return false;
}

bool unsupported(int err)
{
    return err == EINVAL || err == ENOSYS;
}

} // namespace

int syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int err = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return err;
}

FolderSwap::FolderSwap(const QString &folder, QStringList names) : names_(std::move(names)), set_(names_)
{
    folder_ = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // A link to a folder: the folder it names is replaced, the link stays.
    if (const QString real = QFileInfo(folder_).canonicalFilePath(); !real.isEmpty())
        folder_ = real;
    const QFileInfo info(folder_);
    parent_ = info.absolutePath();
    const QString name = info.fileName();
    const QByteArray path = QFile::encodeName(folder_);

    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) {
        if (errno != ENOENT)
            throwErrno(errno, folder_);
        mode_ = newMode(0777);
    } else {
        if (!S_ISDIR(st.st_mode))
            throwErrno(ENOTDIR, folder_);
        existed_ = true;
        mode_ = st.st_mode & 07777;
        // The top of another file system (a USB stick, say) cannot be
        // renamed, nor another folder put in its place.
        if (struct stat up{}; ::stat(QFile::encodeName(parent_).constData(), &up) == 0 && up.st_dev != st.st_dev)
            throw MessageError(u"%1 はほかのファイルシステムの最上位のフォルダ（マウントポイント）なので、"
                               u"フォルダごとは置き換えられません。その中のフォルダを指定してください"_s.arg(folder_));
        for (const QString &entry : entriesOf(folder_))
            if (set_.files.contains(entry))
                requireWritable(folder_ + u'/' + entry);
        QStringList others;
        set_.foreignIn(folder_, {}, others);
        if (!others.isEmpty()) {
            QString shown = others.mid(0, 3).join(u'・');
            if (others.size() > 3)
                shown += u" ほか %1 個"_s.arg(others.size() - 3);
            throw ForeignEntries(
                u"%1 には書き出すファイルのほかに %2 があります。書き出しはフォルダごと置き換えるので、"
                u"空のフォルダ、前に書き出したフォルダ、まだないフォルダのどれかを指定してください"_s.arg(folder_,
                                                                                                          shown));
        }
        // A folder its owner made read-only is not replaced, as its files
        // would not be.
        if (::access(path.constData(), W_OK) != 0)
            throwErrno(errno, folder_);
    }
    if (name.isEmpty())
        throwErrno(EBUSY, folder_);

    // What killed exports left beside it: new folders not yet swapped in, old
    // ones not yet removed.
    for (const QString &entry : QDir(parent_).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (isTempOf(entry, name))
            set_.remove(parent_ + u'/' + entry, {});

    QByteArray templ = QFile::encodeName(parent_ + u"/." + name + u".XXXXXX");
    if (!::mkdtemp(templ.data()))
        throwErrno(errno, folder_);
    staged_ = QFile::decodeName(templ);
    if (existed_) {
        // The owner and group too where this process may give them (root,
        // or a group it is in).
        if (::chown(templ.constData(), st.st_uid, st.st_gid) != 0
            && ::chown(templ.constData(), static_cast<uid_t>(-1), st.st_gid) != 0) {}
    }
    if (::chmod(templ.constData(), mode_) != 0) {
        const int err = errno;
        removeStaged();
        throwErrno(err, folder_);
    }
}

FolderSwap::~FolderSwap()
{
    removeStaged();
}

void FolderSwap::removeStaged() noexcept
{
    if (staged_.isEmpty())
        return;
    set_.remove(staged_, {});
    staged_.clear();
}

QString FolderSwap::stagedPath(const QString &name) const
{
    return staged_ + u'/' + name;
}

QString FolderSwap::finalPath(const QString &path) const
{
    if (!staged_.isEmpty() && path.startsWith(staged_ + u'/'))
        return folder_ + path.mid(staged_.size());
    return path;
}

void FolderSwap::commit()
{
    // The new files keep the permissions of the old ones (looked at on
    // every core: a site has a hundred thousand files).
    // Read through a const list: the non-const operator[] of a list shared
    // with the caller's copy would detach it, on several threads at once.
    const QStringList &names = names_;
    const auto n = static_cast<std::size_t>(names.size());
    parallelPieces(n, pieceCount(n, 4096, 1), [&](std::size_t, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            const QString &name = names[static_cast<qsizetype>(i)];
            struct stat old {
            }, made{};
            if (::stat(QFile::encodeName(folder_ + u'/' + name).constData(), &old) == 0
                && ::stat(QFile::encodeName(stagedPath(name)).constData(), &made) == 0
                && (old.st_mode & 07777) != (made.st_mode & 07777))
                ::chmod(QFile::encodeName(stagedPath(name)).constData(), old.st_mode & 07777);
        }
    });
    if (const int err = syncFolder(staged_); err != 0)
        throwErrno(err, folder_);

    const QByteArray from = QFile::encodeName(staged_);
    const QByteArray to = QFile::encodeName(folder_);
    int err = 0;
    if (!existed_) {
        if (!renameWith(from, to, RENAME_NOREPLACE, err)) {
            if (!unsupported(err) || ::rename(from.constData(), to.constData()) != 0)
                throwErrno(unsupported(err) ? errno : err, folder_);
        }
        staged_.clear();
    } else if (!renameWith(from, to, RENAME_EXCHANGE, err)) {
        if (!unsupported(err))
            throwErrno(err, folder_);
        // A file system without the exchange: the old folder goes aside
        // (renamed over an empty folder made for it), the new one in its
        // place; the old one comes back when the second rename fails.
        QByteArray aside = QFile::encodeName(parent_ + u"/." + QFileInfo(folder_).fileName() + u".XXXXXX");
        if (!::mkdtemp(aside.data()))
            throwErrno(errno, folder_);
        if (::rename(to.constData(), aside.constData()) != 0) {
            err = errno;
            ::rmdir(aside.constData());
            throwErrno(err, folder_);
        }
        if (::rename(from.constData(), to.constData()) != 0) {
            err = errno;
            ::rename(aside.constData(), to.constData());
            throwErrno(err, folder_);
        }
        staged_ = QFile::decodeName(aside);
    }
    // staged_ now names the old folder, if there was one.
    replaced_ = true;
    err = syncFolder(parent_);
    removeStaged();
    if (err != 0)
        throwErrno(err, folder_);
}

} // namespace movrek::opendata
