#pragma once
// Databases for the tests of the CSV and SQLite exports: the sample imported
// as the program imports it, or records made in memory with any bytes in
// them; and the rows every table must have, made from the records.

#include "core/base/codec.h"
#include "core/opendata/opendata.h"
#include "core/views/resultgrids.h"
#include "tests/support/tablereaders.h"
#include "tests/support/testutil.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace movrek::test {

// Records of each kind, in memory.
struct MemoryDb {
    std::vector<TTarsaRec> rk;
    std::vector<TBatlerRec> sk;
    std::vector<TTaikaiRec> tk;
    std::vector<TMatchRec> mk;
    opendata::Source source() const { return {named(rk), named(sk), named(tk), named(mk)}; }
    // In memory, named as its record file.
    template <class R>
    static RecordImage named(const std::vector<R> &records)
    {
        return imageOf(records, recordFileName(TextFileOf<R>::value));
    }
};

// One affiliation, two fighters, one event, one match between them; the
// fields to be tried are set by the test.
inline MemoryDb smallDb(QStringView secondFighter = u"Mike Thunder")
{
    MemoryDb db;
    TTarsaRec t;
    t.Name.assign(sj(u"フリー"));
    db.rk.push_back(t);
    TBatlerRec a;
    a.NipName.assign(sj(u"山田　太郎"));
    a.IndexName.assign(sj(u"やまだ"));
    // Starts as a copy, so both fighters share the index name and differ only in NipName.
    TBatlerRec b = a;
    b.NipName.assign(sj(secondFighter));
    db.sk = {a, b};
    TTaikaiRec e;
    e.Year = 2021, e.Month = 3, e.Day = 5;
    e.ShortName.assign(sj(u"新春"));
    db.tk.push_back(e);
    TMatchRec m;
    // 0 and 1 are positions in db.sk, so the fighters must stay in that order. The match has a
    // limit of 30 minutes and ends at 5:03.
    m.BatlerA = 0, m.BatlerB = 1, m.MatchMin = 30, m.FinMin = 5, m.FinSec = 3;
    db.mk.push_back(m);
    return db;
}

// The sample database imported into a folder of its own.
struct SampleDb {
    // dir must stay above store, which is built from its path; on destruction the store goes first
    // and the folder is removed after it.
    QTemporaryDir dir;
    DataStore store{dir.path()};
    SampleDb()
    {
        // The order is fixed: the import needs the copied files, and openAll() needs what the
        // import made.
        copySample(dir.path());
        importAll(store, ImportMode::Startup);
        store.openAll();
    }
    opendata::Source source() { return opendata::Source::of(store); }
    QString path(const QString &name) const { return dir.filePath(name); }
};

// The files an export left behind it: those whose names begin with a dot.
inline QStringList leftovers(const QString &dir)
{
    // Without QDir::Hidden the listing would leave out dot files on Unix, and the result would be
    // empty whatever was left. Subfolders are not listed.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression(QStringLiteral("^\\.")));
}

// A data row per table, in the column "table".
inline void addTableRows()
{
    QTest::addColumn<opendata::Table>("table");
    // Call this from a test's _data function; the row is named after the table, so a failure tells
    // which one it was.
    for (const opendata::Table t : opendata::AllTables)
        QTest::newRow(qPrintable(opendata::tableName(t))) << t;
}

inline QString text(std::string_view sjis)
{
    return codec::toDisplay(sjis);
}
inline QString num(std::int64_t v)
{
    return QString::number(v);
}

// A day as ISO 8601 when the fields make one, else `none`.
inline QString isoDay(int y, int m, int d, const QString &none)
{
    const QDate date(y, m, d);
    return y >= 1 && y <= 9999 && date.isValid() ? date.toString(Qt::ISODate) : none;
}

// The seconds from the start of a match to its end and the round it ended
// in, as the match detail reckons them; `none` where no end is recorded.
inline QStringList finish(const TMatchRec &m, const QString &none)
{
    if (m.RoundSys == 0) {
        const int s = m.FinMin * 60 + m.FinSec;
        return {s > 0 ? QString::number(s) : none, none};
    }
    const int s = (m.FinRound - 1) * m.RoundMin * 60 + m.FinRoundMin * 60 + m.FinRoundSec;
    if (m.FinRound == 0 || s <= 0)
        return {none, none};
    return {QString::number(s), QString::number(m.FinRound)};
}

// The rows a table must hold, header first, every value as text; a derived
// value that a row lacks as `none` (empty in CSV, NULL in SQLite).
inline Rows expectedRows(opendata::Table t, const opendata::Source &s, const QString &none = {})
{
    using opendata::Table;
    using namespace Qt::StringLiterals;
    Rows rows;
    switch (t) {
    case Table::Affiliations:
        rows << QStringList{u"id"_s, u"flag"_s, u"name"_s};
        for (std::int64_t i = 0; i < s.rk.count(); ++i) {
            const auto r = s.rk.at<TTarsaRec>(i);
            rows << QStringList{num(i), num(r.Flag), text(r.Name.view())};
        }
        break;
    case Table::Fighters:
        rows << QStringList{u"id"_s,         u"flag"_s,           u"name"_s,       u"index_name"_s,
                            u"latin_name"_s, u"affiliation_id"_s, u"birth_year"_s, u"birth_month"_s,
                            u"birth_day"_s,  u"flag2"_s,          u"remarks"_s,    u"birth_date"_s};
        for (std::int64_t i = 0; i < s.sk.count(); ++i) {
            const auto r = s.sk.at<TBatlerRec>(i);
            rows << QStringList{num(i),
                                num(r.Flag),
                                text(r.NipName.view()),
                                text(r.IndexName.view()),
                                text(r.AlpName.view()),
                                num(r.TarsaNo),
                                num(r.BirthYear),
                                num(r.BirthMonth),
                                num(r.BirthDay),
                                num(r.Flag2),
                                text(r.Biko.view()),
                                isoDay(r.BirthYear, r.BirthMonth, r.BirthDay, none)};
        }
        break;
    case Table::Events:
        rows << QStringList{u"id"_s,    u"flag"_s, u"year"_s,       u"month"_s, u"day"_s,
                            u"venue"_s, u"name"_s, u"short_name"_s, u"date"_s};
        for (std::int64_t i = 0; i < s.tk.count(); ++i) {
            const auto r = s.tk.at<TTaikaiRec>(i);
            rows << QStringList{num(i),
                                num(r.Flag),
                                num(r.Year),
                                num(r.Month),
                                num(r.Day),
                                text(r.Kaijo.view()),
                                text(r.TaikaiName.view()),
                                text(r.ShortName.view()),
                                isoDay(r.Year, r.Month, r.Day, none)};
        }
        break;
    case Table::Matches:
        rows << QStringList{u"id"_s,
                            u"flag"_s,
                            u"event_id"_s,
                            u"match_no"_s,
                            u"fighter_a_id"_s,
                            u"fighter_b_id"_s,
                            u"round_system"_s,
                            u"kind"_s,
                            u"match_minutes"_s,
                            u"round_minutes"_s,
                            u"rounds"_s,
                            u"technique"_s,
                            u"draw"_s,
                            u"fin_minute"_s,
                            u"fin_second"_s,
                            u"fin_round"_s,
                            u"fin_round_minute"_s,
                            u"fin_round_second"_s,
                            u"remarks"_s};
        for (std::int64_t i = 0; i < s.mk.count(); ++i) {
            const auto m = s.mk.at<TMatchRec>(i);
            rows << QStringList{
                num(i),          num(m.Flag),          num(m.TaikaiNo),    num(m.MatchNo),     num(m.BatlerA),
                num(m.BatlerB),  num(m.RoundSys),      num(m.MatchKind),   num(m.MatchMin),    num(m.RoundMin),
                num(m.Rounds),   text(m.WinCD.view()), num(m.Draw),        num(m.FinMin),      num(m.FinSec),
                num(m.FinRound), num(m.FinRoundMin),   num(m.FinRoundSec), text(m.Biko.view())};
        }
        break;
    case Table::Results: {
        rows << QStringList{u"id"_s,
                            u"date"_s,
                            u"event_id"_s,
                            u"event_short_name"_s,
                            u"event_name"_s,
                            u"venue"_s,
                            u"winner_id"_s,
                            u"winner"_s,
                            u"loser_id"_s,
                            u"loser"_s,
                            u"draw"_s,
                            u"kind"_s,
                            u"timing"_s,
                            u"match_time"_s,
                            u"technique"_s,
                            u"remarks"_s,
                            u"duration_seconds"_s,
                            u"round"_s};
        // The match time as the all-matches grid shows it.
        const ZenkenGrid grid = ZenkenGrid::fill({s.mk, s.tk, s.sk});
        const QStringList kinds{u"ordinary"_s, u"ranking"_s, u"tournament"_s};
        for (std::int64_t i = 0; i < s.mk.count(); ++i) {
            const auto m = s.mk.at<TMatchRec>(i);
            const auto e = s.tk.at<TTaikaiRec>(m.TaikaiNo);
            const QDate date(e.Year, e.Month, e.Day);
            rows << QStringList{num(i),
                                date.isValid() ? date.toString(Qt::ISODate) : u"?"_s,
                                num(m.TaikaiNo),
                                text(e.ShortName.view()),
                                text(e.TaikaiName.view()),
                                text(e.Kaijo.view()),
                                num(m.BatlerA),
                                text(s.sk.at<TBatlerRec>(m.BatlerA).NipName.view()),
                                num(m.BatlerB),
                                text(s.sk.at<TBatlerRec>(m.BatlerB).NipName.view()),
                                num(m.Draw),
                                m.MatchKind < kinds.size() ? kinds[m.MatchKind] : QString(),
                                m.RoundSys == 0 ? u"one_fall"_s : u"rounds"_s,
                                text(grid.cell(static_cast<int>(i), 5)),
                                text(m.WinCD.view()),
                                text(m.Biko.view())}
                        + finish(m, none);
        }
        break;
    }
    }
    return rows;
}

} // namespace movrek::test
