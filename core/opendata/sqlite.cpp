#include "core/opendata/sqlite.h"

#include "core/base/codec.h"
#include "core/base/ioerror.h"
#include "core/base/parallel.h"
#include "core/base/savefile.h"
#include "core/opendata/folderswap.h"
#include "core/version.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace movrek::opendata {

namespace {

// One connection to the database being built; every failure raises the
// error of the file it is for.
class Connection {
public:
    Connection(const QByteArray &path, QString shownAs) : shown_(std::move(shownAs))
    {
        // Connections on several threads at once: SQLite's count of the
        // memory it holds would have them all wait on one lock at every
        // allocation. Set before the library is first used (else refused, and
        // it keeps counting).
        static const bool uncounted = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }();
        static_cast<void>(uncounted);
        errno = 0;
        const int rc = sqlite3_open_v2(path.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK)
            fail(rc);
        sqlite3_extended_result_codes(db_, 1);
    }
    ~Connection()
    {
        if (db_)
            sqlite3_close_v2(db_);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void exec(const std::string &sql)
    {
        errno = 0;
        if (const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK)
            fail(rc);
    }

    struct Finalize {
        void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
    };
    using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;
    Statement prepare(const std::string &sql)
    {
        sqlite3_stmt *s = nullptr;
        errno = 0;
        if (const int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                              &s, nullptr);
            rc != SQLITE_OK)
            fail(rc);
        return Statement(s);
    }
    void step(sqlite3_stmt *s)
    {
        errno = 0;
        if (const int rc = sqlite3_step(s); rc != SQLITE_DONE)
            fail(rc);
        sqlite3_reset(s);
    }
    void bind(int rc)
    {
        if (rc != SQLITE_OK)
            fail(rc);
    }

    // Closes the connection; every statement must be finalized by then.
    void close()
    {
        errno = 0;
        const int rc = sqlite3_close(db_);
        if (rc != SQLITE_OK)
            fail(rc);
        db_ = nullptr;
    }

    // The error of a call that returned rc. Each call starts with errno at 0,
    // so that what it holds afterwards is that call's: SQLite does not keep
    // the system's error of every failed write (sqlite3_system_errno).
    [[noreturn]] void fail(int rc) const
    {
        const int callErrno = errno;
        switch (rc & 0xFF) {
        case SQLITE_FULL: throw IoError(iocode::DiskFull, shown_);
        case SQLITE_NOMEM: throw IoError(iocode::OutOfMemory, shown_);
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_PERM:
            if (const int err = db_ ? sqlite3_system_errno(db_) : 0; err != 0)
                throwErrno(err, shown_);
            if (callErrno != 0)
                throwErrno(callErrno, shown_);
            throw IoError(iocode::DeviceError, shown_);
        default: break;
        }
        const char *why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        throw MessageError(u"%1: SQLite のエラー %2（%3）"_s.arg(shown_).arg(rc).arg(QString::fromUtf8(why)));
    }

private:
    QString shown_;
    sqlite3 *db_ = nullptr;
};

// The fields of one row bound to an INSERT's parameters, for visitRow(); what
// was written as U+FFFD is noted against the record and column.
struct BindSink {
    Connection &db;
    sqlite3_stmt *st;
    std::vector<std::string> &texts;
    Replacements &replaced;
    TextFile file;
    std::int64_t record;
    int index = 0;

    void number(std::int64_t v) { db.bind(sqlite3_bind_int64(st, ++index, v)); }
    void text(int column, std::string_view sjis)
    {
        std::string &t = texts[static_cast<std::size_t>(++index)];
        t.clear();
        replaced.add(file, record, column, codec::appendUtf8Text(t, sjis));
        // The text stays where it is until the row is stepped.
        db.bind(sqlite3_bind_text(st, index, t.data(), static_cast<int>(t.size()), SQLITE_STATIC));
    }
    // A derived text (a date); NULL for none.
    void derived(std::string_view ascii)
    {
        std::string &t = texts[static_cast<std::size_t>(++index)];
        t.assign(ascii);
        db.bind(t.empty() ? sqlite3_bind_null(st, index)
                          : sqlite3_bind_text(st, index, t.data(), static_cast<int>(t.size()), SQLITE_STATIC));
    }
};

std::string name(Table t)
{
    return tableName(t).toStdString();
}

std::string sqlType(Type t)
{
    return t == Type::Integer || t == Type::Boolean ? " INTEGER" : " TEXT";
}

std::string createTableSql(Table t)
{
    std::string sql = "CREATE TABLE " + name(t) + " (\n";
    bool first = true;
    for (const Column &c : columns(t)) {
        if (!first)
            sql += ",\n";
        sql += "  ";
        sql += c.name;
        if (first)
            sql += " INTEGER PRIMARY KEY";
        else
            sql += sqlType(c.type) + (c.optional ? "" : " NOT NULL");
        if (c.hasRef)
            sql += " REFERENCES " + name(c.ref) + " (id)";
        first = false;
    }
    return sql + "\n)";
}

// An index for every record number of another table.
std::vector<std::string> createIndexSql(Table t)
{
    std::vector<std::string> out;
    for (const Column &c : columns(t))
        if (c.hasRef)
            out.push_back("CREATE INDEX " + name(t) + "_" + c.name + " ON " + name(t) + " (" + c.name + ")");
    return out;
}

// Records [from, to) as rows of the table, through one prepared INSERT.
template <class R>
void insertRows(Connection &db, Table t, const RecordImage &records, std::int64_t from, std::int64_t to,
                Replacements &replaced)
{
    const std::span<const Column> cols = columns(t);
    std::string sql = "INSERT INTO " + name(t) + " VALUES (";
    for (std::size_t i = 0; i < cols.size(); ++i)
        sql += i ? ",?" : "?";
    sql += ")";
    const Connection::Statement st = db.prepare(sql);
    std::vector<std::string> texts(cols.size() + 1);
    R rec{};
    for (std::int64_t n = from; n < to; ++n) {
        load(rec, records.raw(n));
        BindSink sink{db, st.get(), texts, replaced, TextFileOf<R>::value, n};
        visitRow(sink, n, rec);
        db.step(st.get());
    }
}

template <class R>
void insertAll(Connection &db, Table t, const RecordImage &records, Replacements &replaced)
{
    insertRows<R>(db, t, records, 0, records.count(), replaced);
}

// The table meta: what wrote the file, in which form, when.
void writeMeta(Connection &db)
{
    db.exec("CREATE TABLE meta (\n  key TEXT PRIMARY KEY,\n  value TEXT NOT NULL\n)");
    const Connection::Statement st = db.prepare("INSERT INTO meta VALUES (?, ?)");
    const std::pair<const char *, std::string> rows[] = {
        {"format_version", formatVersion().toStdString()},
        {"program_version", Version},
        {"exported_at", exportTime().toStdString()},
    };
    for (const auto &[key, value] : rows) {
        db.bind(sqlite3_bind_text(st.get(), 1, key, -1, SQLITE_STATIC));
        db.bind(sqlite3_bind_text(st.get(), 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC));
        db.step(st.get());
    }
}

// An SQL string literal of a text without quotes.
std::string quoted(std::string_view s)
{
    std::string q(1, '\'');
    q.append(s);
    q.push_back('\'');
    return q;
}

// The temporary file the database is built in; removed unless it was
// renamed over the target.
struct TempFile {
    QByteArray path;
    bool renamed = false;
    TempFile() = default;
    TempFile(TempFile &&o) noexcept : path(std::exchange(o.path, {})), renamed(o.renamed) {}
    TempFile &operator=(TempFile &&o) noexcept
    {
        std::swap(path, o.path);
        std::swap(renamed, o.renamed);
        return *this;
    }
    TempFile(const TempFile &) = delete;
    ~TempFile()
    {
        if (!renamed && !path.isEmpty())
            ::unlink(path.constData());
    }
    // Made beside `file`, named after it as removeLeftovers() knows the
    // names; IoError (for `file`) when it cannot be.
    static TempFile beside(const QString &file)
    {
        const QFileInfo info(file);
        TempFile t;
        t.path = QFile::encodeName(info.path() + u"/." + info.fileName() + u".XXXXXX");
        const int fd = ::mkstemp(t.path.data());
        if (fd < 0) {
            const int err = errno;
            t.path.clear();
            throwErrno(err, file);
        }
        ::close(fd);
        return t;
    }
};

// A connection for a file that counts for nothing until it is renamed, and
// that a failure removes: no rollback journal, no syncs, pages of 16 KB and a
// cache that holds what goes in.
void buildingPragmas(Connection &db)
{
    db.exec("PRAGMA page_size = 16384; PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
            "PRAGMA locking_mode = EXCLUSIVE; PRAGMA cache_size = -262144");
}

// The rows of the matches, the one large table, are put in side by side: each
// range of them into a database file of its own, with a connection of its
// own on its own core. The ranges are then copied into the database in record
// order by SQLite's transfer of whole records (INSERT INTO t SELECT * FROM a
// table like t), which costs a fraction of the inserts.
constexpr std::int64_t kRowsPerPart = 65536;

struct MatchPart {
    TempFile file;
    std::int64_t from = 0, to = 0;
    Replacements replaced;
};

} // namespace

QString resultsViewSql()
{
    const std::string ymd = "printf('%04d-%02d-%02d', e.year, e.month, e.day)";
    // What appendIsoDate() writes.
    const std::string date = "CASE"
                             " WHEN e.year NOT BETWEEN 1 AND 9999 THEN ''"
                             " WHEN e.month = 0 AND e.day = 0 THEN printf('%04d', e.year)"
                             " WHEN e.month NOT BETWEEN 1 AND 12 THEN ''"
                             " WHEN e.day = 0 THEN printf('%04d-%02d', e.year, e.month)"
                             // date() keeps the day it is given; a modifier makes it count
                             // from the day before, so 31 April comes out as 1 May.
                             " WHEN date("
                             + ymd + ", '+0 days') IS " + ymd + " THEN " + ymd + " ELSE '' END";
    std::string kind = "CASE m.kind";
    for (int k = 0; !kindName(static_cast<std::uint8_t>(k)).empty(); ++k)
        kind += " WHEN " + std::to_string(k) + " THEN " + quoted(kindName(static_cast<std::uint8_t>(k)));
    kind += " ELSE '' END";
    const std::string timing =
        "CASE m.round_system WHEN 0 THEN " + quoted(timingName(0)) + " ELSE " + quoted(timingName(1)) + " END";
    // What appendShortFinish() writes.
    const std::string time = "CASE m.round_system WHEN 0 THEN printf('%02d:%02d', m.fin_minute, m.fin_second)"
                             " ELSE printf('%dR %d:%d', m.fin_round, m.fin_round_minute, m.fin_round_second) END";

    // What finishOf() gives.
    const std::string elapsed = "CASE m.round_system WHEN 0 THEN m.fin_minute * 60 + m.fin_second"
                                " ELSE (m.fin_round - 1) * m.round_minutes * 60 + m.fin_round_minute * 60"
                                " + m.fin_round_second END";
    const std::string ended = "(" + elapsed + ") > 0 AND (m.round_system = 0 OR m.fin_round > 0)";
    const std::string duration = "CASE WHEN " + ended + " THEN " + elapsed + " END";
    const std::string round = "CASE WHEN m.round_system <> 0 AND " + ended + " THEN m.fin_round END";

    std::array<std::string, static_cast<std::size_t>(ResultColumn::Count)> expr;
    auto at = [&](ResultColumn c) -> std::string & { return expr[static_cast<std::size_t>(c)]; };
    at(ResultColumn::Id) = "m.id";
    at(ResultColumn::Date) = date;
    at(ResultColumn::EventId) = "m.event_id";
    at(ResultColumn::EventShortName) = "e.short_name";
    at(ResultColumn::EventName) = "e.name";
    at(ResultColumn::Venue) = "e.venue";
    at(ResultColumn::WinnerId) = "m.fighter_a_id";
    at(ResultColumn::Winner) = "a.name";
    at(ResultColumn::LoserId) = "m.fighter_b_id";
    at(ResultColumn::Loser) = "b.name";
    at(ResultColumn::Draw) = "m.draw";
    at(ResultColumn::Kind) = kind;
    at(ResultColumn::Timing) = timing;
    at(ResultColumn::MatchTime) = time;
    at(ResultColumn::Technique) = "m.technique";
    at(ResultColumn::Remarks) = "m.remarks";
    at(ResultColumn::DurationSeconds) = duration;
    at(ResultColumn::Round) = round;

    std::string sql = "CREATE VIEW results AS SELECT\n";
    const std::span<const Column> cols = columns(Table::Results);
    for (std::size_t i = 0; i < cols.size(); ++i)
        sql += "  " + expr[i] + " AS " + cols[i].name + (i + 1 < cols.size() ? ",\n" : "\n");
    sql += "FROM matches AS m\n"
           "  JOIN events AS e ON e.id = m.event_id\n"
           "  JOIN fighters AS a ON a.id = m.fighter_a_id\n"
           "  JOIN fighters AS b ON b.id = m.fighter_b_id";
    return QString::fromStdString(sql);
}

QString Occupant::describe() const
{
    switch (kind) {
    case Nothing: return u"ないファイル"_s;
    case EmptyFile: return u"空のファイル"_s;
    case OurExport: return u"このプログラムが書き出した SQLite ファイル"_s;
    case OtherDatabase:
        return u"ほかの SQLite データベース（application_id %1）"_s.arg(
            applicationId == 0 ? u"0"_s
                               : u"0x"_s + QString::number(applicationId, 16).toUpper().rightJustified(8, u'0'));
    case Program: return u"プログラム（実行ファイルかスクリプト）"_s;
    case OtherFile: return u"中身が SQLite のデータベースでないファイル（%1 バイト）"_s.arg(size);
    case Special: return u"ふつうのファイルではないもの（デバイスなど）"_s;
    case Unreadable: return u"中身を読めないファイル"_s;
    case Folder: return u"フォルダ"_s;
    }
    return {};
}

QString Occupant::notOurs(const QString &file) const
{
    return u"%1 は%2で、このプログラムが書き出した SQLite ファイルではありません"_s.arg(file, describe());
}

Occupant occupantOf(const QString &file)
{
    Occupant o;
    const QByteArray path = QFile::encodeName(file);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) {
        o.kind = errno == ENOENT || errno == ENOTDIR ? Occupant::Nothing : Occupant::Unreadable;
        return o;
    }
    o.size = static_cast<std::int64_t>(st.st_size);
    if (S_ISDIR(st.st_mode)) {
        o.kind = Occupant::Folder;
        return o;
    }
    if (!S_ISREG(st.st_mode)) {
        o.kind = Occupant::Special;
        return o;
    }
    if (o.size == 0) {
        o.kind = Occupant::EmptyFile;
        return o;
    }
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    unsigned char head[72] = {};
    const ReadResult r = fd >= 0 ? readAll(fd, head, sizeof head) : ReadResult{0, errno};
    if (fd >= 0)
        ::close(fd);
    if (r.error != 0) {
        o.kind = Occupant::Unreadable;
        return o;
    }
    const auto startsWith = [&](std::string_view magic) {
        return r.read >= magic.size() && std::memcmp(head, magic.data(), magic.size()) == 0;
    };
    using namespace std::string_view_literals;
    if (r.read == sizeof head && startsWith("SQLite format 3\0"sv)) {
        o.applicationId = std::uint32_t{head[68]} << 24 | std::uint32_t{head[69]} << 16 | std::uint32_t{head[70]} << 8
                          | std::uint32_t{head[71]};
        o.kind = o.applicationId == static_cast<std::uint32_t>(SqliteApplicationId) ? Occupant::OurExport
                                                                                    : Occupant::OtherDatabase;
    } else if (startsWith("\x7F"
                          "ELF"sv)
               || startsWith("MZ"sv) || startsWith("#!"sv)) {
        o.kind = Occupant::Program;
    } else {
        o.kind = Occupant::OtherFile;
    }
    return o;
}

namespace {

void build(const Source &src, const QString &file, Written &w);

} // namespace

Written writeSqlite(const Source &src, const QString &file, Replace replace)
{
    Written w;
    w.problems = danglingReferences(src);
    if (!w.problems.empty())
        return w;
    const Occupant there = occupantOf(file);
    if (!there.replaceable() && there.kind != Occupant::Folder && replace == Replace::OnlyOurs)
        throw ForeignFile(there.notOurs(file) + u"。置き換えずにやめました"_s);
    try {
        build(src, file, w);
    } catch (const IoError &e) {
        throw ExportFailed(e.code(), file,
                           there.kind == Occupant::Nothing ? ExportFailed::Left::NothingMade
                                                           : ExportFailed::Left::Unchanged);
    }
    // The rename on disk.
    if (const int err = syncFolder(QFileInfo(file).absolutePath()); err != 0)
        throw ExportFailed(ioCodeFromErrno(err), file, ExportFailed::Left::Replaced);
    w.counts = src.counts();
    return w;
}

namespace {

void build(const Source &src, const QString &file, Written &w)
{
    const QFileInfo info(file);
    if (info.isDir())
        throwErrno(EISDIR, file);
    requireWritable(file);
    removeLeftovers(file);

    // The new file gets the old one's permissions, or those of a newly made file.
    TempFile temp = TempFile::beside(file);
    struct stat st {};
    ::chmod(temp.path.constData(),
            ::stat(QFile::encodeName(file).constData(), &st) == 0 ? (st.st_mode & 07777) : newMode(0666));

    std::vector<MatchPart> parts;
    for (std::int64_t from = 0; from < src.mk.count(); from += kRowsPerPart) {
        MatchPart &p = parts.emplace_back();
        p.file = TempFile::beside(file); // named as the database's own, so that a killed run's are removed too
        p.from = from;
        p.to = std::min(src.mk.count(), from + kRowsPerPart);
    }
    {
        Connection db(temp.path, file);
        buildingPragmas(db);
        // The small tables in the database itself, the ranges of the matches
        // in their own files, side by side.
        Replacements small;
        parallelFor(parts.size() + 1, [&](std::size_t i) {
            if (i == 0) {
                db.exec("BEGIN");
                db.exec("PRAGMA user_version = " + std::to_string(FormatMajor)
                        + "; PRAGMA application_id = " + std::to_string(SqliteApplicationId));
                writeMeta(db);
                for (const Table t : AllTables)
                    if (t != Table::Results)
                        db.exec(createTableSql(t));
                insertAll<TTarsaRec>(db, Table::Affiliations, src.rk, small);
                insertAll<TBatlerRec>(db, Table::Fighters, src.sk, small);
                insertAll<TTaikaiRec>(db, Table::Events, src.tk, small);
                db.exec("COMMIT");
                return;
            }
            MatchPart &p = parts[i - 1];
            Connection part(p.file.path, file);
            buildingPragmas(part);
            part.exec("BEGIN");
            part.exec(createTableSql(Table::Matches));
            insertRows<TMatchRec>(part, Table::Matches, src.mk, p.from, p.to, p.replaced);
            part.exec("COMMIT");
            part.close();
        });
        w.replaced.append(small);
        for (const MatchPart &p : parts)
            w.replaced.append(p.replaced);
        for (MatchPart &p : parts) {
            const Connection::Statement attach = db.prepare("ATTACH DATABASE ?1 AS part");
            db.bind(sqlite3_bind_text(attach.get(), 1, p.file.path.constData(), -1, SQLITE_STATIC));
            db.step(attach.get());
            db.exec("INSERT INTO matches SELECT * FROM part.matches");
            db.exec("DETACH DATABASE part");
            ::unlink(p.file.path.constData());
            p.file.path.clear();
        }
        db.exec("BEGIN");
        // Made after the rows: one sort instead of a million insertions. The
        // sorts run in runs of a few megabytes on several threads, merged
        // through temporary files (SQLite sorts on one thread in memory).
        db.exec("PRAGMA temp_store = FILE; PRAGMA cache_size = -4096; PRAGMA threads = "
                + std::to_string(std::min<std::size_t>(8, workerCount())));
        for (const Table t : AllTables)
            if (t != Table::Results)
                for (const std::string &sql : createIndexSql(t))
                    db.exec(sql);
        db.exec(resultsViewSql().toStdString());
        db.exec("COMMIT");
        db.close();
    }

    const int sync = ::open(temp.path.constData(), O_RDONLY | O_CLOEXEC);
    if (sync < 0)
        throwErrno(errno, file);
    if (::fdatasync(sync) != 0 && errno != EINVAL) {
        const int err = errno;
        ::close(sync);
        throwErrno(err, file);
    }
    ::close(sync);
    if (::rename(temp.path.constData(), QFile::encodeName(file).constData()) != 0)
        throwErrno(errno, file);
    temp.renamed = true;
}

} // namespace

} // namespace movrek::opendata
