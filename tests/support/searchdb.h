/*
 * Collects rows in memory, one list of finished lines per text file; nothing reaches the disk
 * before write() or open(). Each adding method returns the row number it gave, and a test hands
 * that number to later rows that refer to it, as fighter() takes the number of a tarsa and a
 * MatchLine that of an event. Rows added after open() are not in the store it returned.
 */
#pragma once
// A small database for the search tests, written as the four text files in a
// temporary folder and imported as the program does at start-up.

#include "core/store/datastore.h"
#include "tests/support/testutil.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace movrek::test {

struct MatchLine {
    int taikai = 0;
    int a = 0;
    int b = 1;
    bool draw = false;
    int kind = 0; // 0 ordinary, 1 ranking, 2 tournament
    int matchNo = 1;
    QString winCD = QStringLiteral("KO");
    int finMin = 5;
    int finSec = 3;
};

class SearchDb {
public:
    // Deleted with its files when the SearchDb goes, so the SearchDb must outlive a store from
    // open().
    QTemporaryDir dir;

    QString path() const { return dir.path(); }

    int tarsa(QStringView name) { return add(rk_, "0," + quoted(name)); }
    int fighter(QStringView nip, QStringView index, int tarsa = 0, QStringView alp = {})
    {
        return add(sk_, "0," + quoted(nip) + ',' + quoted(index) + ',' + quoted(alp) + ',' + std::to_string(tarsa)
                            + ",1980,1,1,0,");
    }
    int event(int year, int month, int day, QStringView shortName, QStringView venue = u"Hall",
              QStringView name = u"Name")
    {
        return add(tk_, "0," + std::to_string(year) + ',' + std::to_string(month) + ',' + std::to_string(day) + ','
                            + quoted(venue) + ',' + quoted(name) + ',' + quoted(shortName));
    }
    int match(const MatchLine &m)
    {
        // One fall of 30 minutes, ended at finMin:finSec.
        return add(mk_, "0," + std::to_string(m.taikai) + ',' + std::to_string(m.matchNo) + ',' + std::to_string(m.a)
                            + ',' + std::to_string(m.b) + ",0," + std::to_string(m.kind) + ",30,0,0," + quoted(m.winCD)
                            + ',' + (m.draw ? "1" : "0") + ',' + std::to_string(m.finMin) + ','
                            + std::to_string(m.finSec) + ",0,0,0,");
    }

    // Writes the four text files.
    void write() const
    {
        writeFile(u"RKT.TXT", rk_);
        writeFile(u"SKT.TXT", sk_);
        writeFile(u"TKT.TXT", tk_);
        writeFile(u"MKT.TXT", mk_);
    }

    // Writes the files, imports them and opens the record files.
    std::unique_ptr<DataStore> open() const
    {
        write();
        auto store = std::make_unique<DataStore>(dir.path());
        const ImportAllResult r = importAll(*store, ImportMode::Startup);
        // A failed import ends the whole test program, since QVERIFY cannot be used in a function
        // that returns a value.
        if (r.stoppedEarly())
            qFatal("the test database does not import");
        store->openAll();
        return store;
    }

private:
    // Doubles a quote inside the text, so a"b is written as "a""b". Going byte by byte after the
    // encoding is sound: in Shift-JIS no second byte of a character is below 0x40, and the quote
    // is 0x22.
    static std::string quoted(QStringView text)
    {
        std::string out = "\"";
        for (const char c : sj(text)) {
            out += c;
            if (c == '"')
                out += '"';
        }
        return out + '"';
    }
    // Numbers the rows from 0 without gaps, by the count before the new line is added: the third
    // line begins with 2, and 2 is returned.
    static int add(std::vector<std::string> &lines, const std::string &fieldsAfterRow)
    {
        const int n = static_cast<int>(lines.size());
        lines.push_back(std::to_string(n) + ',' + fieldsAfterRow);
        return n;
    }
    void writeFile(QStringView name, const std::vector<std::string> &lines) const
    {
        std::string bytes;
        for (const std::string &l : lines)
            bytes += l + "\r\n";
        writeBytes(dir.filePath(name.toString()), bytes);
    }

    std::vector<std::string> rk_, sk_, tk_, mk_;
};

} // namespace movrek::test
