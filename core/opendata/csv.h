#pragma once
// The database as five CSV files, for spreadsheets, pandas, R and the like:
// affiliations.csv, fighters.csv, events.csv, matches.csv and results.csv,
// with datapackage.json (datapackage.h), which describes them.
//
// The form is that of RFC 4180 as Excel reads it: UTF-8 with a byte-order mark
// (without it Excel takes the bytes for the system's code page), a header
// row, CR LF after every row, a field in double quotes when it holds a comma,
// a double quote, CR or LF, each double quote in it doubled. Numbers are plain
// decimal, Booleans 0 or 1, strings the records' text.

#include "core/opendata/opendata.h"

#include <QString>

namespace movrek::opendata {

// "affiliations.csv" …
QString csvFileName(Table t);

// Writes the five files and datapackage.json into the folder, which is made
// when it is missing (its parent must be there). The six are written into a
// new folder beside it, which takes its place only when all six are whole on
// disk (FolderSwap): a failure leaves the old set whole, or no folder where
// there was none, and raises ExportFailed. A folder that holds anything but
// the six (and their temporary files) is not written into (ForeignEntries).
// When a record number names no record, nothing is written and the result
// says which.
Written writeCsv(const Source &src, const QString &folder);

} // namespace movrek::opendata
