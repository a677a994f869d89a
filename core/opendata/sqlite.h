#pragma once
// The database as one SQLite file: the tables affiliations, fighters, events
// and matches with the columns of the CSV files (id, the record number, the
// INTEGER PRIMARY KEY; the record numbers of other tables declared as foreign
// keys; matches indexed on its event and on each fighter; a derived value a
// row lacks is NULL) and the view results, which gives the rows of
// results.csv.

#include "core/opendata/opendata.h"

#include <QString>

#include <cstdint>

namespace movrek::opendata {

// PRAGMA user_version is the form's major version (FormatMajor), which
// changes only when something a reader relies on does; the table meta (key,
// value) holds format_version ("1.1"), program_version and exported_at (ISO
// 8601, UTC); PRAGMA application_id is SqliteApplicationId.

// The SQL of the view results.
QString resultsViewSql();

// What is at the place of the SQLite file, told from its first bytes (an
// SQLite file begins with "SQLite format 3\0" and holds its application_id
// big-endian at offset 68), without opening it as a database.
struct Occupant {
    enum Kind {
        Nothing, // no file there
        EmptyFile,
        OurExport,     // an SQLite file with our application_id
        OtherDatabase, // an SQLite file with another one
        Program,       // an executable (ELF, a Windows .exe) or a script (#!)
        OtherFile,
        Special, // a device, a FIFO, a socket
        Unreadable,
        Folder,
    };
    Kind kind = Nothing;
    std::uint32_t applicationId = 0; // OtherDatabase
    std::int64_t size = 0;
    // Whether the export may replace it unasked: nothing, an empty file or
    // an earlier export.
    bool replaceable() const { return kind == Nothing || kind == EmptyFile || kind == OurExport; }
    // What it is: "中身が SQLite のデータベースでないファイル（120 バイト）".
    QString describe() const;
    // "FILE は…で、このプログラムが書き出した SQLite ファイルではありません".
    QString notOurs(const QString &file) const;
};
Occupant occupantOf(const QString &file);

// A file the export will not replace without being told to.
class ForeignFile : public MessageError {
public:
    using MessageError::MessageError;
};

enum class Replace { OnlyOurs, Anything };

// Writes the database to `file` in one transaction. It is built under a
// temporary name in the same folder (".NAME.XXXXXX") and renamed over `file`
// only once it is complete and on disk: a failure (ExportFailed) leaves an
// old `file` as it was and nothing else behind. A file there that is not
// replaceable() is refused (ForeignFile) unless `replace` is Anything; a
// folder always is. When a record number names no record, nothing is
// written and the result says which.
Written writeSqlite(const Source &src, const QString &file, Replace replace = Replace::OnlyOurs);

} // namespace movrek::opendata
