// The build of the site: every page made on the worker pool, compared with
// what the old site holds, and the new set swapped in whole.
//
// Why a new folder with links rather than writing into the old one: a page
// rewritten in place would leave, after a failure half way, a site of old
// and new pages mixed. Here the old site stays as it is until the one
// rename that puts the new folder in its place. A page that did not change
// is a hard link to the old file, so it keeps its bytes and its
// modification time, and rsync (which looks at size and time) sends it not.

#include "core/site/site.h"

#include "core/base/hash.h"
#include "core/base/ioerror.h"
#include "core/base/parallel.h"
#include "core/opendata/folderswap.h"
#include "core/site/assets.h"
#include "core/site/html.h"
#include "core/site/pages.h"
#include "core/site/searchindex.h"
#include "core/site/sitedata.h"
#include "core/store/textfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace movrek::site {

namespace {

constexpr std::string_view kMarkerHead = "movrek-site 1\n";

// What the old site's marker says of one of its files.
struct Entry {
    std::int64_t size = 0;
    std::uint64_t hash = 0;
    std::int64_t mtimeNs = 0;
    std::uint64_t inode = 0;
};
using Manifest = std::unordered_map<std::string, Entry>;

std::int64_t nanos(const struct timespec &t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// "SIZE\tHASH\tMTIME\tINODE\tPATH" lines after the head and the comments.
std::optional<Manifest> parseMarker(const QByteArray &bytes)
{
    const std::string_view all(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (!all.starts_with(kMarkerHead))
        return std::nullopt;
    Manifest m;
    std::size_t at = kMarkerHead.size();
    while (at < all.size()) {
        std::size_t endl = all.find('\n', at);
        if (endl == std::string_view::npos)
            endl = all.size();
        const std::string_view line = all.substr(at, endl - at);
        at = endl + 1;
        if (line.empty() || line.front() == '#')
            continue;
        Entry e;
        const char *p = line.data();
        const char *end = line.data() + line.size();
        const auto field = [&](auto &v, int base) {
            const auto r = std::from_chars(p, end, v, base);
            if (r.ec != std::errc() || r.ptr == end || *r.ptr != '\t')
                return false;
            p = r.ptr + 1;
            return true;
        };
        if (!field(e.size, 10) || !field(e.hash, 16) || !field(e.mtimeNs, 10) || !field(e.inode, 10) || p == end)
            return std::nullopt;
        m.emplace(std::string(p, end), e);
    }
    return m;
}

std::string markerText(const std::vector<std::string> &paths, const std::vector<Entry> &entries)
{
    std::string s(kMarkerHead);
    s += "# Movrek の movrek-cli export-site（ファイル → Web サイト出力）が書き出したサイトです。\n"
         "# "
         "次の書き出しはこのフォルダを丸ごと置き換えます。ここにほかのファイルを置くと、書き出しはそれを知らせて止まり"
         "ます。\n"
         "# 大きさ\tチェックサム\t更新時刻（ナノ秒）\tinode\tファイル\n";
    static constexpr char hex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const Entry &e = entries[i];
        appendNumber(s, e.size);
        s.push_back('\t');
        for (int shift = 60; shift >= 0; shift -= 4)
            s.push_back(hex[(e.hash >> shift) & 15]);
        s.push_back('\t');
        appendNumber(s, e.mtimeNs);
        s.push_back('\t');
        appendNumber(s, static_cast<std::int64_t>(e.inode));
        s.push_back('\t');
        s += paths[i];
        s.push_back('\n');
    }
    return s;
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Unsorted);
}

// The old site's files as its marker lists them; nothing for a folder that
// is not there or is empty. NotASite for a folder with something in it and
// no marker that can be read.
Manifest oldSite(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.exists() || !info.isDir() || entriesOf(folder).isEmpty())
        return {};
    const QString marker = QDir(folder).filePath(markerName());
    QFile f(marker);
    if (!QFileInfo(marker).isFile())
        throw NotASite(u"%1 は export-site が書き出したサイトのフォルダではありません（%2 がありません）。"
                       u"書き出しはフォルダごと置き換えるので、空のフォルダ、まだないフォルダ、前に書き出したサイトの"
                       u"フォルダのどれかを指定してください"_s.arg(folder, markerName()));
    if (!f.open(QIODevice::ReadOnly))
        throwErrno(EACCES, marker);
    const std::optional<Manifest> m = parseMarker(f.readAll());
    if (!m)
        throw NotASite(u"%1 は export-site が書き出したサイトの印（%2）の形をしていません。"
                       u"前に書き出したサイトのフォルダか、空のフォルダを指定してください"_s.arg(marker, markerName()));
    return *m;
}

bool sameBytes(const QString &path, std::string_view bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() != static_cast<qint64>(bytes.size()))
        return false;
    const QByteArray got = f.readAll();
    return std::string_view(got.constData(), static_cast<std::size_t>(got.size())) == bytes;
}

// Writes a new file; its size, time and inode into e.
void writeNew(const QString &path, std::string_view bytes, Entry &e, const struct timespec *keepTime = nullptr)
{
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, opendata::newMode(0666));
    if (fd < 0)
        throwErrno(errno, path);
    struct stat st {};
    int err = 0;
    if (const WriteResult w = writeAll(fd, bytes.data(), bytes.size()); w.error != 0)
        err = w.error;
    if (err == 0 && keepTime) {
        const struct timespec times[2] = {*keepTime, *keepTime};
        if (::futimens(fd, times) != 0)
            err = errno;
    }
    if (err == 0 && ::fstat(fd, &st) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0)
        throwErrno(err, path);
    e.size = static_cast<std::int64_t>(bytes.size());
    e.mtimeNs = nanos(st.st_mtim);
    e.inode = st.st_ino;
}

// A link cannot be made here (a file system without them, another device,
// too many links to one file): the file is copied instead.
bool linkUnsupported(int err)
{
    return err == EPERM || err == EXDEV || err == EMLINK || err == ENOTSUP || err == EOPNOTSUPP || err == ENOSYS;
}

struct Job {
    std::string path;
    std::optional<PageRef> page;
    std::string_view fixed; // an asset's bytes
    const std::string *made = nullptr;
};

} // namespace

QString Options::defaultTitle()
{
    return u"試合結果"_s;
}

QString markerName()
{
    return u"movrek-site.txt"_s;
}

Result writeSite(const opendata::Source &src, const QString &folder, const Options &options, const Progress &progress)
{
    const auto step = [&](const QString &s) {
        if (progress.step)
            progress.step(s);
    };
    Result r;
    r.data.problems = opendata::danglingReferences(src);
    if (!r.data.problems.empty())
        return r;
    const Manifest old = oldSite(folder);

    step(u"データを読んでいます…"_s);
    const SiteData d = SiteData::build(src, options, r.data.replaced);
    r.notesReplaced = d.notesReplaced;

    std::vector<Job> jobs;
    const std::vector<std::pair<std::string, std::string>> index = searchIndexFiles(d);
    jobs.push_back({"site.css", std::nullopt, assets::css, nullptr});
    jobs.push_back({"site.js", std::nullopt, assets::js, nullptr});
    for (const auto &[path, bytes] : index)
        jobs.push_back({path, std::nullopt, {}, &bytes});
    for (const PageRef &p : allPages(d))
        jobs.push_back({pagePath(p), p, {}, nullptr});

    QStringList names{markerName()};
    names.reserve(static_cast<qsizetype>(jobs.size() + old.size()) + 1);
    std::unordered_map<std::string_view, bool> fresh;
    for (const Job &j : jobs) {
        names << QString::fromStdString(j.path);
        fresh.emplace(j.path, true);
    }
    for (const auto &[path, e] : old)
        if (!fresh.contains(path)) {
            names << QString::fromStdString(path);
            ++r.removed;
        }

    std::optional<opendata::FolderSwap> swap;
    try {
        swap.emplace(folder, std::move(names));
        for (const std::string &sub : pageFolders()) {
            const QString path = swap->stagedPath(QString::fromStdString(sub));
            if (::mkdir(QFile::encodeName(path).constData(), opendata::newMode(0777)) != 0)
                throwErrno(errno, path);
        }
        const QString oldTop = swap->folder() + u'/';
        step(u"ページを書いています…"_s);
        std::vector<Entry> entries(jobs.size());
        std::atomic<std::int64_t> written{0}, kept{0}, bytes{0}, done{0};
        const auto total = static_cast<std::int64_t>(jobs.size());
        parallelPieces(
            jobs.size(), pieceCount(jobs.size(), 32, 16), [&](std::size_t, std::size_t from, std::size_t to) {
                std::string buf;
                for (std::size_t i = from; i < to; ++i) {
                    const Job &j = jobs[i];
                    std::string_view page;
                    if (j.page) {
                        buf.clear();
                        makePage(buf, d, *j.page);
                        page = buf;
                    } else {
                        page = j.made ? std::string_view(*j.made) : j.fixed;
                    }
                    Entry &e = entries[i];
                    e.hash = contentHash(page);
                    e.size = static_cast<std::int64_t>(page.size());
                    bytes += e.size;
                    const QString rel = QString::fromStdString(j.path);
                    const QString target = swap->stagedPath(rel);
                    bool same = false;
                    struct stat st {};
                    const QString before = oldTop + rel;
                    if (const auto o = old.find(j.path); o != old.end() && o->second.size == e.size
                                                         && o->second.hash == e.hash
                                                         && ::lstat(QFile::encodeName(before).constData(), &st) == 0
                                                         && S_ISREG(st.st_mode) && st.st_size == e.size) {
                        // Untouched since it was written (same size, time and
                        // inode), or holding the same bytes all the same.
                        same = (nanos(st.st_mtim) == o->second.mtimeNs && st.st_ino == o->second.inode)
                               || sameBytes(before, page);
                    }
                    if (same) {
                        if (::link(QFile::encodeName(before).constData(), QFile::encodeName(target).constData()) == 0) {
                            e.mtimeNs = nanos(st.st_mtim);
                            e.inode = st.st_ino;
                        } else if (const int err = errno; linkUnsupported(err)) {
                            writeNew(target, page, e, &st.st_mtim);
                        } else {
                            throwErrno(err, target);
                        }
                        ++kept;
                    } else {
                        writeNew(target, page, e);
                        ++written;
                    }
                    const std::int64_t n = ++done;
                    if (progress.files && (n % 2048 == 0 || n == total))
                        progress.files(n, total);
                }
            });
        r.written = written;
        r.kept = kept;
        r.bytes = bytes;

        std::vector<std::string> paths;
        paths.reserve(jobs.size());
        for (const Job &j : jobs)
            paths.push_back(j.path);
        Entry markerEntry;
        writeNew(swap->stagedPath(markerName()), markerText(paths, entries), markerEntry);

        step(u"ディスクに書き込んでいます…"_s);
        // Everything written on disk before the new folder takes the old
        // one's place: one syncfs rather than an fsync for each page.
        const int fd = ::open(QFile::encodeName(swap->stagedPath({})).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            throwErrno(errno, folder);
        const int synced = ::syncfs(fd) == 0 ? 0 : errno;
        ::close(fd);
        if (synced != 0)
            throwErrno(synced, folder);
        step(u"前のサイトと入れ替えています…"_s);
        swap->commit();
    } catch (const IoError &e) {
        using Left = opendata::ExportFailed::Left;
        const bool existed = swap ? swap->existed() : QFileInfo::exists(folder);
        const Left left = swap && swap->replaced() ? Left::Replaced : existed ? Left::Unchanged : Left::NothingMade;
        throw opendata::ExportFailed(e.code(), swap ? swap->finalPath(e.path()) : e.path(), left);
    }
    r.data.counts = src.counts();
    return r;
}

QStringList countLines(const Result &r)
{
    QStringList lines = exportMessageLines(r.data.counts);
    const auto mib = static_cast<double>(r.bytes) / (1024.0 * 1024.0);
    lines << u"サイトのファイル %1 個（%2 MiB）: 書いた %3・前と同じ %4・消した %5"_s.arg(r.written + r.kept)
                 .arg(mib, 0, 'f', 1)
                 .arg(r.written)
                 .arg(r.kept)
                 .arg(r.removed);
    return lines;
}

QStringList unshownLines(const Result &r)
{
    QStringList lines = opendata::replacementLines(r.data.replaced, u"（その文字列のあるページすべてで）"_s);
    if (!r.notesReplaced.isEmpty())
        lines << r.notesReplaced
              << u"観戦記 %1 件に Shift-JIS として読めない文字があり、U+FFFD（\uFFFD）で書きました"_s.arg(
                     r.notesReplaced.size());
    return lines;
}

} // namespace movrek::site
