#pragma once
// The database as one SQLite file: the tables affiliations, fighters, events
// and matches with the columns of the CSV files (id, the record number, the
// INTEGER PRIMARY KEY; the record numbers of other tables declared as foreign
// keys; matches indexed on its event and on each fighter; a derived value a
// row lacks is NULL) and the view results, which gives the rows of
// results.csv.

#include "opendata/opendata.h"

#include <QString>

namespace movrek::opendata {

// PRAGMA user_version is the form's major version (FormatMajor), which
// changes only when something a reader relies on does; the table meta (key,
// value) holds format_version ("1.1"), program_version and exported_at (ISO
// 8601, UTC); PRAGMA application_id is SqliteApplicationId.

// The SQL of the view results.
QString resultsViewSql();

// Writes the database to `file` in one transaction. It is built under a
// temporary name in the same folder (".NAME.XXXXXX") and renamed over `file`
// only once it is complete and on disk: a failure (IoError) leaves an old
// `file` as it was and nothing else behind. When a record number names no
// record, nothing is written and the result says which.
Written writeSqlite(const Source &src, const QString &file);

} // namespace movrek::opendata
