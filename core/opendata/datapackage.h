#pragma once
// datapackage.json beside the CSV files: what they hold, told in the
// Frictionless Data Package standard (v1: Tabular Data Package, Table Schema,
// CSV Dialect), so that frictionless-py, R's frictionless, pandas and other
// tools read every column with its type and meaning without being told.
//
// Each of the five files is a resource: its path, format csv, encoding
// "utf-8", the dialect (comma, double quotes doubled, CR LF, a header row)
// and its schema: the fields in the order of the header, each with its type
// (integer; boolean as 1 / 0; string; date as YYYY-MM-DD) and its meaning,
// the primary key id and the foreign keys. The encoding is "utf-8", the
// standard's name, although the files begin with a byte-order mark: the
// Unicode standard allows the mark in UTF-8, the readers the package is for
// take it away by themselves (frictionless-py reads "utf-8" with a mark as
// utf-8-sig; pandas and readr drop it), and "utf-8-sig" is a name only
// Python knows. A raw column keeps its 0 for "not known" as a value (no
// missingValues but the empty text, the standard's default); the derived
// columns are empty where they have no value.

#include <QByteArray>
#include <QString>

namespace movrek::opendata {

// "datapackage.json".
QString dataPackageFileName();

// The descriptor, as UTF-8 JSON; `created` is the export's time (exportTime()).
QByteArray dataPackageJson(const QString &created);

} // namespace movrek::opendata
