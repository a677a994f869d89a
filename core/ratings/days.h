#pragma once
// The days the ratings count in: an event's date as a day number (days since
// 1970-01-01 in the proleptic Gregorian calendar), with the rules for the
// dates the text files hold that are not whole.

#include "core/store/recordfile.h"

#include <QDate>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace movrek {

// The day of a date as an event holds it: a day of 0 counts as the 1st, a
// month of 0 as January. nullopt when that is still no day of the calendar
// (year 0, a month past 12, a day the month does not have).
std::optional<std::int32_t> dayNumber(int year, int month, int day);

// The day of every event of TK.Dat, in record order: its own date, or for an
// event whose fields are no date the day of the nearest event before it that
// has one (none before it: the first after it; none at all: day 0).
std::vector<std::int32_t> eventDays(const RecordImage &tk);

QDate dateOfDay(std::int32_t day);
std::int32_t dayOfDate(const QDate &date);
// "YYYY/MM/DD" of a day.
std::string dayText(std::int32_t day);

} // namespace movrek
