// The whole database: import, check and export of four arbitrary text files.
//
// The input holds RKT.TXT, SKT.TXT, TKT.TXT and MKT.TXT in this order,
// separated by the four bytes FF FF FF FF (a byte no Shift-JIS text holds);
// with fewer parts the files after the last part are missing. Checked:
// - a missing file: the import raises IoError 2 and check reports the file as
//   unreadable with the same code, and only the missing ones;
// - for every file, the import and check agree on where the import stops: the
//   import's failing line is the first line check reports, with the same fault,
//   and the records before it are in the record file; when no line fails, the
//   import counted the lines check counted and every line is a record;
// - one of the files (chosen by the input's size) imported again through
//   windows of a few lines gives the same lines, failing line and records;
// - when no import stopped, the export writes the files unless check names a
//   match whose event or fighter is past the end of its file or a text field
//   holds a CR, an LF or a ^Z (then it refuses, naming the problems, or raises
//   IoError 100 for the missing record); and the written text files imported
//   into a new DataStore of the folder give the same records, field for field.

#include "core/base/ioerror.h"
#include "core/base/parallel.h"
#include "core/store/check.h"
#include "core/store/datastore.h"
#include "core/store/export.h"
#include "core/store/textimport.h"
#include "fuzz/support.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace movrek;
using namespace Qt::StringLiterals;

namespace {

constexpr std::string_view kSeparator("\xFF\xFF\xFF\xFF", 4);

struct Records {
    std::vector<TTarsaRec> rk;
    std::vector<TBatlerRec> sk;
    std::vector<TTaikaiRec> tk;
    std::vector<TMatchRec> mk;
    friend bool operator==(const Records &, const Records &) = default;

    bool holdLineBreak() const
    {
        auto any = [](const auto &v) {
            return std::any_of(v.begin(), v.end(), [](const auto &r) { return fuzz::holdsLineBreak(r); });
        };
        return any(rk) || any(sk) || any(tk) || any(mk);
    }
};

template <class R>
std::vector<R> recordsOf(DataStore &store)
{
    const RecordImage image = store.recordFile(TextFileOf<R>::value).snapshot();
    std::vector<R> out(static_cast<std::size_t>(image.count()));
    for (std::size_t n = 0; n < out.size(); ++n)
        image.read(static_cast<std::int64_t>(n), out[n]);
    return out;
}

Records recordsOf(DataStore &store)
{
    return {recordsOf<TTarsaRec>(store), recordsOf<TBatlerRec>(store), recordsOf<TTaikaiRec>(store),
            recordsOf<TMatchRec>(store)};
}

std::string name(TextFile f)
{
    return textFileName(f).toStdString();
}

std::string shown(const std::optional<LineFailure> &f)
{
    return f ? describe(*f).toStdString() : std::string("none");
}

// The first mismatch between two sets of records, for the message.
template <class R>
std::string firstDifference(const char *file, const std::vector<R> &a, const std::vector<R> &b)
{
    if (a.size() != b.size())
        return std::string(file) + ": " + std::to_string(a.size()) + " records, then " + std::to_string(b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i]))
            return std::string(file) + " record " + std::to_string(i) + " differs";
    return {};
}

// The import of one file again, read through windows of a few lines each
// (chunk is one of the input's bytes), against the import of the whole file.
template <class R>
void smallWindows(const QString &folder, DataStore &store, const ImportAllResult &imported, std::uint8_t chunk)
{
    constexpr TextFile f = TextFileOf<R>::value;
    const auto i = static_cast<std::size_t>(f);
    const QString text = QDir(folder).filePath(textFileName(f));
    const auto size = static_cast<std::size_t>(QFileInfo(text).size());
    // One to four windows of workerCount() chunks.
    const std::size_t chunkBytes = std::max<std::size_t>(1, size / (workerCount() * (1 + chunk % 4u)));
    RecordFile rf;
    rf.bind(fuzz::scratchPath(u"window.Dat"_s));
    const TextImport t = importTextFile<R>(text, rf, false, chunkBytes);
    const std::optional<LineFailure> &whole = imported.failures[i];
    FUZZ_CHECK_MSG(t.count == imported.counts[i] && t.failure.has_value() == whole.has_value()
                       && (!whole || describe(*t.failure) == describe(*whole)),
                   name(f) + " through windows of " + std::to_string(workerCount() * chunkBytes)
                       + " bytes: " + std::to_string(t.count) + " lines, stopped at " + shown(t.failure)
                       + "; whole: " + std::to_string(imported.counts[i]) + " lines, stopped at " + shown(whole));
    rf.open(R::Size);
    FUZZ_CHECK_MSG(rf.snapshot().bytes() == store.recordFile(f).snapshot().bytes(),
                   name(f) + " through windows of " + std::to_string(workerCount() * chunkBytes) + " bytes");
    rf.close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString folder = [] {
        const QString f = fuzz::scratchPath(u"db"_s);
        FUZZ_CHECK(QDir().mkpath(f));
        return f;
    }();
    const std::string_view input(reinterpret_cast<const char *>(data), size);

    std::array<bool, 4> present{};
    std::size_t pos = 0;
    for (const TextFile f : AllTextFiles) {
        const QString path = QDir(folder).filePath(textFileName(f));
        fuzz::removeFile(path);
        if (pos > input.size())
            continue;
        std::size_t end = input.find(kSeparator, pos);
        if (end == std::string_view::npos || f == TextFile::MKT)
            end = input.size();
        fuzz::writeFile(path, input.substr(pos, end - pos));
        present[static_cast<std::size_t>(f)] = true;
        pos = end + kSeparator.size();
    }

    const CheckReport report = checkTextFiles(folder);
    DataStore store(folder);

    if (std::find(present.begin(), present.end(), false) != present.end()) {
        int code = 0;
        try {
            importAll(store, ImportMode::Startup);
        } catch (const IoError &e) {
            code = e.code();
        }
        FUZZ_CHECK_MSG(code == iocode::FileNotFound, "import of a folder missing a file: code " + std::to_string(code));
        for (std::size_t i = 0; i < 4; ++i)
            FUZZ_CHECK_MSG(report.files[i].ioCode == (present[i] ? 0 : iocode::FileNotFound),
                           name(AllTextFiles[i]) + ": code " + std::to_string(report.files[i].ioCode));
        return 0;
    }

    const ImportAllResult imported = importAll(store, ImportMode::Startup);
    for (const TextFile f : AllTextFiles) {
        const auto i = static_cast<std::size_t>(f);
        const FileCheck &fc = report.files[i];
        const std::optional<LineFailure> &failure = imported.failures[i];
        auto where = [&] {
            return name(f) + ": import " + std::to_string(imported.counts[i]) + " lines, stopped at " + shown(failure)
                   + "; check " + std::to_string(fc.lines) + " lines, first fault "
                   + (fc.faults.empty() ? std::string("none") : describe(fc.faults.front()).toStdString());
        };
        FUZZ_CHECK_MSG(fc.ioCode == 0, where());
        const std::int64_t records = store.recordFile(f).recordCount();
        if (failure) {
            FUZZ_CHECK_MSG(!fc.faults.empty(), where());
            FUZZ_CHECK_MSG(fc.faults.front().line == failure->line, where());
            FUZZ_CHECK_MSG(describe(fc.faults.front()) == describe(*failure), where());
            FUZZ_CHECK_MSG(imported.counts[i] == failure->line, where());
            FUZZ_CHECK_MSG(fc.lines >= failure->line, where());
            FUZZ_CHECK_MSG(records == failure->line - 1, where() + "; records " + std::to_string(records));
        } else {
            FUZZ_CHECK_MSG(fc.faults.empty(), where());
            FUZZ_CHECK_MSG(imported.counts[i] == fc.lines, where());
            FUZZ_CHECK_MSG(records == imported.counts[i], where() + "; records " + std::to_string(records));
        }
    }
    const std::uint8_t chunk = size ? data[0] : 0;
    switch (AllTextFiles[size % 4]) {
    case TextFile::RKT: smallWindows<TTarsaRec>(folder, store, imported, chunk); break;
    case TextFile::SKT: smallWindows<TBatlerRec>(folder, store, imported, chunk); break;
    case TextFile::TKT: smallWindows<TTaikaiRec>(folder, store, imported, chunk); break;
    case TextFile::MKT: smallWindows<TMatchRec>(folder, store, imported, chunk); break;
    }
    if (imported.stoppedEarly())
        return 0;

    const Records first = recordsOf(store);
    const bool dangling = std::any_of(report.references.begin(), report.references.end(),
                                      [](const ReferenceFault &r) { return r.file == TextFile::MKT; });
    const bool unwritable = dangling || first.holdLineBreak();
    bool written = false;
    try {
        const ExportResult exported = exportAll(store);
        FUZZ_CHECK_MSG(exported.readiness.ready(), exported.readiness.lines().join(u'\n').toStdString());
        written = exported.written;
        FUZZ_CHECK_MSG(written == exported.problems.empty(), std::to_string(exported.problems.size()) + " problems");
        if (written) {
            for (std::size_t i = 0; i < 4; ++i)
                FUZZ_CHECK_MSG(exported.counts[i] == imported.counts[i],
                               name(AllTextFiles[i]) + " exported " + std::to_string(exported.counts[i]) + " of "
                                   + std::to_string(imported.counts[i]));
            FUZZ_CHECK(exported.counts[4] == imported.counts[3]);
        }
    } catch (const IoError &e) {
        // The result list cannot name a match's event or fighter that is not there.
        FUZZ_CHECK_MSG(dangling && e.code() == iocode::ReadPastEnd, "export: " + std::string(e.what()));
    }
    FUZZ_CHECK_MSG(written == !unwritable, std::string(written ? "written" : "refused")
                                               + (dangling ? "; a match points past the end of its file" : "")
                                               + (first.holdLineBreak() ? "; a text field holds a line break" : ""));
    if (!written)
        return 0;

    DataStore again(folder);
    const ImportAllResult second = importAll(again, ImportMode::Startup);
    for (std::size_t i = 0; i < 4; ++i)
        FUZZ_CHECK_MSG(!second.failures[i] && second.counts[i] == imported.counts[i],
                       name(AllTextFiles[i]) + " exported and imported again: " + std::to_string(second.counts[i])
                           + " lines of " + std::to_string(imported.counts[i]) + ", stopped at "
                           + shown(second.failures[i]));
    const Records back = recordsOf(again);
    FUZZ_CHECK_MSG(back == first,
                   firstDifference("RKT.TXT", first.rk, back.rk) + firstDifference("SKT.TXT", first.sk, back.sk)
                       + firstDifference("TKT.TXT", first.tk, back.tk) + firstDifference("MKT.TXT", first.mk, back.mk));
    return 0;
}
