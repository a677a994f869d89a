#pragma once
// The checks of what an entry gives for each field of a record: a value typed
// into a form, or a column of a line given to movrek-cli add and set.
//
// A value is checked as the import reads it and as the record holds it, in
// Shift-JIS bytes: a text must be characters of code page 932 (one that is not
// is named), hold no line break or Ctrl-Z (the text file could not be read
// back) and fit its field (a text too long says by how many bytes); a number
// must be an integer by the import's rule and fit its field (months 0 to 12,
// days 0 to 31 and seconds 0 to 59, with 0 for "not known" where the files
// allow it; the kind of a match 0 to 2); a mark is 0 or 1. Nothing is cut or
// wrapped as the import would: an entry is saved only when every field is
// right.
//
// The windows call checkField() as a field is typed and show the text it
// returns beside the field; setField() puts a typed value into the record
// being edited. Both take the column of the field in its text file (the
// column enums of core/store/textfiles.h), which is also what the messages
// name.

#include "core/base/records.h"
#include "core/store/textfiles.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>
#include <vector>

namespace movrek {

// What is wrong with the typed value of a field, or nothing.
std::optional<QString> checkField(RktColumn c, QStringView typed);
std::optional<QString> checkField(SktColumn c, QStringView typed);
std::optional<QString> checkField(TktColumn c, QStringView typed);
std::optional<QString> checkField(MktColumn c, QStringView typed);

// The typed value into its field of the record, or what is wrong with it
// (and the record as it was). For a match, the timing system's own fields
// only: setting RoundSys sets the other system's fields to 0, as the import
// stores them.
std::optional<QString> setField(TTarsaRec &r, RktColumn c, QStringView typed);
std::optional<QString> setField(TBatlerRec &r, SktColumn c, QStringView typed);
std::optional<QString> setField(TTaikaiRec &r, TktColumn c, QStringView typed);
std::optional<QString> setField(TMatchRec &r, MktColumn c, QStringView typed);

// The same check of a column given as Shift-JIS bytes (a line's column, as
// the column rules split it). The text, without the field's name, for a
// message that names the column as the import's do: "列2（氏名）は…".
std::optional<QString> checkColumn(TextFile f, int column, std::string_view sjis);

// Every field of a record checked so (a record a window filled in itself):
// the columns with what is wrong with each, in column order.
struct FieldProblem {
    int column = 0;
    QString text;
};
std::vector<FieldProblem> checkRecord(const TTarsaRec &r);
std::vector<FieldProblem> checkRecord(const TBatlerRec &r);
std::vector<FieldProblem> checkRecord(const TTaikaiRec &r);
std::vector<FieldProblem> checkRecord(const TMatchRec &r);

// The columns an import reads from a line of the file (for a match, the
// timing columns of its own system only): the ones a given line is checked in.
bool columnRead(TextFile f, int column, const text::Columns &cols);

} // namespace movrek
