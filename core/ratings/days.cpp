/*
 * Converts between calendar dates and day numbers counted from 1970-01-01, and gives every event
 * record a day even where its own date fields are unusable. eventDays puts each record through
 * dayNumber and fills the gaps from dated neighbours. The conversions share kEpoch, so dayOfDate
 * and dateOfDay stay inverses of each other.
 */
#include "core/ratings/days.h"

#include "core/base/format.h"

#include <algorithm>

namespace movrek {

namespace {
// QDate's Julian day of 1970-01-01.
constexpr std::int64_t kEpoch = 2440588;
} // namespace

std::optional<std::int32_t> dayNumber(int year, int month, int day)
{
    // QDate takes negative years as BCE, so isValid alone would let them through.
    if (year <= 0)
        return std::nullopt;
    const QDate d(year, month == 0 ? 1 : month, day == 0 ? 1 : day);
    if (!d.isValid())
        return std::nullopt;
    return dayOfDate(d);
}

std::vector<std::int32_t> eventDays(const RecordImage &tk)
{
    const auto n = static_cast<std::size_t>(tk.count());
    std::vector<std::int32_t> days(n, 0);
    std::vector<bool> dated(n, false);
    std::optional<std::int32_t> before;
    for (std::size_t e = 0; e < n; ++e) {
        const std::uint8_t *p = tk.raw(static_cast<std::int64_t>(e));
        // Two bytes, low one first: 0xCF 0x07 gives 0x07CF, the year 1999.
        const int year = p[TTaikaiRec::At::Year] | p[TTaikaiRec::At::Year + 1] << 8;
        if (const auto d = dayNumber(year, p[TTaikaiRec::At::Month], p[TTaikaiRec::At::Day])) {
            days[e] = *d;
            dated[e] = true;
            before = d;
        } else if (before) {
            days[e] = *before;
        }
    }
    // The undated events before the first dated one take its day.
    std::size_t first = 0;
    while (first < n && !dated[first])
        ++first;
    // With no dated event, first equals n and days[first] would be out of range; the zeros stay.
    if (first < n)
        std::fill(days.begin(), days.begin() + static_cast<std::ptrdiff_t>(first), days[first]);
    return days;
}

QDate dateOfDay(std::int32_t day)
{
    return QDate::fromJulianDay(kEpoch + day);
}

std::int32_t dayOfDate(const QDate &date)
{
    return static_cast<std::int32_t>(date.toJulianDay() - kEpoch);
}

std::string dayText(std::int32_t day)
{
    const QDate d = dateOfDay(day);
    std::string s;
    fmt::appendZeroPad(s, d.year(), 4);
    s.push_back('/');
    fmt::appendZeroPad(s, d.month(), 2);
    s.push_back('/');
    fmt::appendZeroPad(s, d.day(), 2);
    return s;
}

} // namespace movrek
