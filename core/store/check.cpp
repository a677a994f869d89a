/*
 * Checks the four text files of a folder without changing them and words the result for the user.
 * Each file is scanned once, which records its line count, its bad lines and its encoding, and
 * collects the record numbers that point into another file. Once all four are scanned, these
 * numbers are compared with the line counts of their targets, then sorted and cut to a limit. The
 * report functions read only the finished report.
 */
#include "core/store/check.h"

#include "core/store/datastore.h"
#include "core/store/importstamp.h"

#include "core/base/ioerror.h"
#include "core/base/wholefile.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace movrek {

namespace {

// A record number found in one file that points into another; line and column say where it stands,
// so that the fault can be shown there.
struct Ref {
    int line;
    int column;
    unsigned value;
};

template <class R, class OnRecord>
void scan(const QString &folder, FileCheck &fc, bool wasUtf8, OnRecord onRecord)
{
    // Set before the reading, so that a file that cannot be read is still reported under its own
    // name.
    fc.file = TextFileOf<R>::value;
    ByteImage bytes;
    try {
        bytes = readWholeFile(QDir(folder).filePath(textFileName(fc.file)));
    } catch (const IoError &e) {
        fc.ioCode = e.code();
        return;
    }
    R rec{};
    fc.lines = readLines(
        bytes.view(), rec,
        [&](int line, const R &r) {
            onRecord(line, r);
            return true;
        },
        [&](LineFailure f) {
            // A file of nothing but bad lines must not fill the memory.
            if (fc.faults.size() < FileCheck::MaxFaultsKept)
                fc.faults.push_back(std::move(f));
            else
                ++fc.moreFaults;
            return true;
        },
        &fc.encoding, wasUtf8);
}

} // namespace

bool CheckReport::clean() const
{
    for (const FileCheck &f : files)
        if (f.ioCode != 0 || f.faultCount() != 0)
            return false;
    // The count of dropped references needs no test of its own: it is set only when the list
    // itself is filled to its limit.
    return references.empty();
}

bool CheckReport::unreadable() const
{
    // Narrower than a failed clean(): bad lines and dangling numbers do not count here, only files
    // that could not be read at all.
    for (const FileCheck &f : files)
        if (f.ioCode != 0)
            return true;
    return false;
}

CheckReport checkTextFiles(const QString &folder)
{
    CheckReport rep;
    std::vector<Ref> tarsaRefs;
    std::vector<Ref> eventRefs;
    std::vector<Ref> fighterRefs;
    // A file read as UTF-8 by the last import keeps its form, as the import reads it.
    std::array<bool, 4> wasUtf8{};
    // Without a stamp all four flags stay false.
    if (const auto stamp = readImportStamp(folder, false))
        for (const TextFile f : AllTextFiles)
            wasUtf8[static_cast<std::size_t>(f)] = (*stamp)[f].encoding == TextEncoding::Utf8;
    // The slot of each scan must be the TextFile value of its record type, because the flags above
    // and the targets in verify are indexed by that value.
    scan<TTarsaRec>(folder, rep.files[0], wasUtf8[0], [](int, const TTarsaRec &) {});
    scan<TBatlerRec>(folder, rep.files[1], wasUtf8[1], [&](int line, const TBatlerRec &r) {
        tarsaRefs.push_back({line, column(SktColumn::TarsaNo), r.TarsaNo});
    });
    scan<TTaikaiRec>(folder, rep.files[2], wasUtf8[2], [](int, const TTaikaiRec &) {});
    scan<TMatchRec>(folder, rep.files[3], wasUtf8[3], [&](int line, const TMatchRec &r) {
        eventRefs.push_back({line, column(MktColumn::TaikaiNo), r.TaikaiNo});
        fighterRefs.push_back({line, column(MktColumn::BatlerA), r.BatlerA});
        fighterRefs.push_back({line, column(MktColumn::BatlerB), r.BatlerB});
    });
    auto verify = [&](const std::vector<Ref> &refs, TextFile from, TextFile to) {
        const FileCheck &target = rep.files[static_cast<std::size_t>(to)];
        if (target.ioCode != 0)
            return; // already reported: the file could not be read
        // Record numbers count from 0, so a target of 3 lines has records 0 to 2: a 2 passes and a
        // 3 is a fault. With an empty target every reference is one.
        for (const Ref &r : refs)
            if (r.value >= static_cast<unsigned>(target.lines))
                rep.references.push_back({from, r.line, r.column, r.value, to, target.lines});
    };
    verify(tarsaRefs, TextFile::SKT, TextFile::RKT);
    verify(eventRefs, TextFile::MKT, TextFile::TKT);
    verify(fighterRefs, TextFile::MKT, TextFile::SKT);
    // In line order, as a reader goes through the file.
    std::stable_sort(rep.references.begin(), rep.references.end(), [](const auto &a, const auto &b) {
        // The two passes over MKT.TXT add all event faults before all fighter faults; sorting by
        // file, line and column brings the faults of one line together.
        return std::tie(a.file, a.line, a.column) < std::tie(b.file, b.line, b.column);
    });
    // Cut only after sorting, so the faults kept are the first ones in file and line order, and
    // the rest survive as a number.
    if (rep.references.size() > CheckReport::MaxReferencesKept) {
        rep.moreReferences = static_cast<int>(rep.references.size() - CheckReport::MaxReferencesKept);
        rep.references.resize(CheckReport::MaxReferencesKept);
    }
    return rep;
}

QString describe(const ReferenceFault &f)
{
    // An empty target has no valid range and would read as 0 to -1, so it gets its own wording; 3
    // lines give 0 to 2.
    const QString range =
        f.targetLines == 0
            ? u"%1 は空です"_s.arg(textFileName(f.target))
            : u"%1 は %2 行、番号は 0～%3"_s.arg(textFileName(f.target)).arg(f.targetLines).arg(f.targetLines - 1);
    return u"%1 %2行目: 列%3（%4）の %5 は %6 にありません（%7）"_s.arg(textFileName(f.file))
        .arg(f.line)
        .arg(f.column)
        .arg(columnName(f.file, f.column))
        .arg(f.value)
        .arg(textFileName(f.target), range);
}

QStringList reportLines(const CheckReport &report)
{
    QStringList out;
    for (const FileCheck &fc : report.files) {
        // An unreadable file gets its error as its only line here, since there is no line count or
        // fault list to show for it.
        if (fc.ioCode != 0) {
            out << u"%1: %2"_s.arg(textFileName(fc.file), ioErrorText(fc.ioCode));
            continue;
        }
        out << u"%1: %2行"_s.arg(textFileName(fc.file)).arg(fc.lines);
        for (const LineFailure &f : fc.faults)
            out << describe(f);
        if (fc.moreFaults)
            out << u"%1: ほかに %2 行が取り込めません"_s.arg(textFileName(fc.file)).arg(fc.moreFaults);
    }
    for (const ReferenceFault &r : report.references)
        out << describe(r);
    if (report.moreReferences)
        out << u"ほかに %1 か所、範囲を越えた番号があります"_s.arg(report.moreReferences);
    std::array<TextEncoding, 4> encodings{};
    // No encoding was found for a file that could not be read, so it is entered as Shift-JIS to
    // fill its place among the four.
    for (const FileCheck &fc : report.files)
        encodings[static_cast<std::size_t>(fc.file)] = fc.ioCode ? TextEncoding::ShiftJis : fc.encoding;
    out << encodingLines(encodings);
    return out;
}

} // namespace movrek
