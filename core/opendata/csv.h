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

#include "opendata/opendata.h"

#include <QString>

namespace movrek::opendata {

// "affiliations.csv" …
QString csvFileName(Table t);

// Writes the five files and datapackage.json into the folder, which is made
// when it is missing (its parent must be there). Each is written to a
// temporary file beside it; only when all six are whole on disk do they
// replace the old ones, so a failure (IoError) leaves every file of the
// folder as it was, and a folder made for them is removed again. When a
// record number names no record, nothing is written and the result says
// which.
Written writeCsv(const Source &src, const QString &folder);

} // namespace movrek::opendata
