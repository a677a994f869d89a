#pragma once
// A check of the four text files that writes nothing: every line that the
// import would refuse, and every reference that points past the end of its file.

#include "core/store/textfiles.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace movrek {

struct FileCheck {
    TextFile file = TextFile::RKT;
    int ioCode = 0; // not 0: the file could not be read
    int lines = 0;
    TextEncoding encoding = TextEncoding::ShiftJis; // the form it was read in
    std::vector<LineFailure> faults;                // the failing lines, in order, the first MaxFaultsKept
    int moreFaults = 0;                             // failing lines past those
    static constexpr std::size_t MaxFaultsKept = 200;
    int faultCount() const { return static_cast<int>(faults.size()) + moreFaults; }
};

// A record number in one file that names no line of another.
struct ReferenceFault {
    TextFile file = TextFile::RKT; // the file holding the reference
    int line = 0;                  // counted from 1
    int column = 0;
    unsigned value = 0;
    TextFile target = TextFile::RKT; // the file it points into
    int targetLines = 0;
};

struct CheckReport {
    std::array<FileCheck, 4> files;
    std::vector<ReferenceFault> references; // the first MaxReferencesKept, in line order
    int moreReferences = 0;
    static constexpr std::size_t MaxReferencesKept = 200;
    bool clean() const;
    bool unreadable() const;
};

// Reads RKT.TXT, SKT.TXT, TKT.TXT and MKT.TXT of the folder.
CheckReport checkTextFiles(const QString &dataFolder);

// "MKT.TXT 17行目: 列4（選手A番号）の 95 は SKT.TXT にありません（SKT.TXT は 80 行、番号は 0～79）"
QString describe(const ReferenceFault &f);

// The report as lines: per file its line count, then its faults; then the
// references; then which files were read as UTF-8.
QStringList reportLines(const CheckReport &report);

} // namespace movrek
