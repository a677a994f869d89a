// movrek-cli add and set: records written into the master copy from lines read
// on standard input, as the program's forms write them.

#include "cli/cli.h"

#include "core/base/codec.h"
#include "core/store/entry.h"

#include <cstdio>

using namespace Qt::StringLiterals;

namespace movrek::cli {

namespace {

// The match ignores case, so rkt.txt finds the same file as RKT.TXT; a name that fits none of
// AllTextFiles gives nullopt, and entryCommand stops there before reading any input.
std::optional<TextFile> textFileNamed(const QString &name)
{
    for (const TextFile f : AllTextFiles)
        if (name.compare(textFileName(f), Qt::CaseInsensitive) == 0)
            return f;
    return std::nullopt;
}

std::string readStandardInput()
{
    std::string in;
    char buf[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, stdin)) > 0)
        in.append(buf, n);
    // fread returns 0 both at the end of the input and on an error, so only ferror tells them
    // apart. Without this test, input cut short by a read error would be entered as if it were
    // complete.
    if (std::ferror(stdin))
        throw IoError(iocode::DeviceError, u"標準入力"_s);
    return in;
}

// The lines read, each as a record of the file, or what is wrong with each.
struct ReadLines {
    std::vector<std::string> records; // stored, in the order of the lines
    QStringList problems;
};

// Takes one line through decoding, splitting and parseLine, which fills rec, then through the
// column checks. The record type R picks the file's rules through TextFileOf. rec is fit to store
// only when nullopt comes back.
template <class R>
std::optional<QString> lineProblem(std::string_view raw, bool sjis, R &rec)
{
    constexpr TextFile f = TextFileOf<R>::value;
    std::string scratch;
    std::string_view line;
    if (auto fault = decodeLine(sjis ? TextEncoding::ShiftJis : TextEncoding::Utf8, raw, scratch, &line)) {
        // These two faults get their own wording because the remedy is to add or drop --sjis; the
        // others use describe.
        if (fault->kind == LineFault::NotUtf8)
            return u"%1 バイト目から UTF-8 として読めないバイトがあります（Shift-JIS の行なら --sjis を付けてください）"_s
                .arg(fault->after);
        if (fault->kind == LineFault::Utf8Line)
            return u"UTF-8 の行です（UTF-8 で渡すときは --sjis を付けないでください）"_s;
        return describe(f, *fault);
    }
    text::Columns cols;
    cols.split(line);
    // What the import refuses, in its words; then what the entry checks beyond.
    if (auto fault = parseLine(cols, rec))
        return describe(f, *fault);
    // A fault in decoding or parsing ends the work on the line, but here the wrong columns are all
    // collected and joined, so one run shows them together. Column numbers in the message start at
    // 0.
    QStringList wrong;
    for (int c = 0; c < neededColumns(f); ++c)
        if (columnRead(f, c, cols))
            if (auto bad = checkColumn(f, c, cols[static_cast<std::size_t>(c)]))
                wrong << u"列%1（%2）は%3"_s.arg(c).arg(columnName(f, c)).arg(*bad);
    if (!wrong.isEmpty())
        return wrong.join(u"、"_s);
    return std::nullopt;
}

template <class R>
ReadLines readRecords(std::string_view input, bool sjis)
{
    ReadLines out;
    if (!sjis && input.starts_with(codec::Utf8Bom))
        input.remove_prefix(codec::Utf8Bom.size());
    LineReader lines(input);
    int n = 0;
    while (!lines.atEnd()) {
        const std::string_view raw = lines.next();
        ++n;
        R rec{};
        std::optional<QString> bad;
        if (lines.markLine())
            bad = describe(TextFileOf<R>::value, lines.markFault());
        else
            bad = lineProblem(raw, sjis, rec);
        if (bad) {
            out.problems << u"標準入力 %1行目: %2"_s.arg(n).arg(*bad);
            continue;
        }
        // The record is kept as R::Size bytes in its stored form, so one ReadLines type serves all
        // four files; put turns the bytes back into a typed record with load.
        std::string b(R::Size, '\0');
        store(rec, reinterpret_cast<std::uint8_t *>(b.data()));
        out.records.push_back(std::move(b));
    }
    return out;
}

// Chooses the record type from the file named at run time. The four cases must stay in step with
// those in put, which reads the same bytes back.
ReadLines readRecords(TextFile f, std::string_view input, bool sjis)
{
    switch (f) {
    case TextFile::RKT: return readRecords<TTarsaRec>(input, sjis);
    case TextFile::SKT: return readRecords<TBatlerRec>(input, sjis);
    case TextFile::TKT: return readRecords<TTaikaiRec>(input, sjis);
    case TextFile::MKT: return readRecords<TMatchRec>(input, sjis);
    }
    return {};
}

// Adds one record to the batch, or corrects the record numbered by `correct` when that is set. The
// bytes must come from readRecords for the same file f, since load reads them by the layout of the
// type chosen here.
void put(EntryBatch &batch, TextFile f, const std::string &bytes, std::optional<std::int64_t> correct)
{
    const auto *p = reinterpret_cast<const std::uint8_t *>(bytes.data());
    // The argument passed to go only carries the record type; load overwrites its contents before
    // the batch sees it.
    auto go = [&](auto rec) {
        load(rec, p);
        if (correct)
            batch.correct(*correct, rec);
        else
            batch.add(rec);
    };
    switch (f) {
    case TextFile::RKT: go(TTarsaRec{}); break;
    case TextFile::SKT: go(TBatlerRec{}); break;
    case TextFile::TKT: go(TTaikaiRec{}); break;
    case TextFile::MKT: go(TMatchRec{}); break;
    }
}

// add and set: the lines read, checked, and written as one entry.
int entryCommand(Context &c, bool replace)
{
    const std::optional<TextFile> file = textFileNamed(c.args.value(0));
    if (!file) {
        c.err.line(u"ファイルは RKT.TXT・SKT.TXT・TKT.TXT・MKT.TXT のどれかです: "_s + c.args.value(0));
        return Failed;
    }
    std::int64_t record = 0;
    if (replace) {
        bool ok = false;
        record = c.args.value(1).toLongLong(&ok);
        if (!ok || record < 0) {
            c.err.line(u"レコード番号は 0 からの整数です: "_s + c.args.value(1));
            return Failed;
        }
    }
    DataStore store(c.dataFolder);
    try {
        // Input is read and checked before the folder is locked, so waiting for standard input
        // doesn't hold the exclusive lock. The --sjis setting of the output also decides how the
        // input is decoded.
        const ReadLines read = readRecords(*file, readStandardInput(), c.out.sjis());
        // Refused lines count too: one good and one bad line given to set make 2, and set refuses
        // them for their number.
        const auto lines = static_cast<int>(read.records.size() + static_cast<std::size_t>(read.problems.size()));
        if (lines == 0) {
            c.err.line(u"標準入力に行がありません"_s);
            return Failed;
        }
        if (replace && lines != 1) {
            c.err.line(u"set は1行だけ読みます（標準入力に %1 行あります）"_s.arg(lines));
            return Failed;
        }
        // One refused line stops the whole entry, good lines included, before the lock is taken.
        // The result is Found here, not Failed.
        if (!read.problems.isEmpty()) {
            c.err.lines(read.problems);
            c.err.line(u"取り込めない行があるので、何も書き込んでいません"_s);
            return Found;
        }
        if (!lockFolder(c, store, FolderLock::Exclusive))
            return Failed;
        // Under the lock nobody else writes them: mapped, they cost nothing to open.
        store.setMapRecordFiles(true);
        store.openAll();
        EntryBatch batch(store);
        // The count before anything is added is the limit for set, and the base for turning new
        // record numbers back into input lines. With 3 records, set accepts 0 to 2.
        const std::int64_t first = store.recordFile(*file).recordCount();
        if (replace && record >= first) {
            c.err.line(u"%1 にレコード %2 はありません（%3 件、番号は 0～%4）"_s.arg(textFileName(*file))
                           .arg(record)
                           .arg(first)
                           .arg(first - 1));
            return Failed;
        }
        for (const std::string &b : read.records)
            put(batch, *file, b, replace ? std::optional<std::int64_t>(record) : std::nullopt);
        if (const std::vector<EntryProblem> problems = batch.problems(); !problems.empty()) {
            for (const EntryProblem &p : problems) {
                const std::int64_t line = p.isNew ? p.record - first + 1 : 1;
                c.err.line(u"標準入力 %1行目（%2）: %3"_s.arg(line).arg(
                    p.isNew ? u"%1 の新しいレコード %2"_s.arg(textFileName(p.file)).arg(p.record)
                            : u"%1 のレコード %2"_s.arg(textFileName(p.file)).arg(p.record),
                    p.text));
            }
            c.err.line(u"取り込めない行があるので、何も書き込んでいません"_s);
            return Found;
        }
        EntryHistory history(store);
        const EntryResult r = history.save(batch);
        // Standard output gets just the record numbers, one to a line, flushed before the warnings
        // go to standard error.
        for (const EntryResult::Record &rec : r.records)
            c.out.line(QString::number(rec.number));
        c.out.flush();
        c.err.lines(r.warnings);
        return Ok;
    } catch (const EntryRefused &e) {
        c.err.line(e.text());
        return Failed;
    } catch (const IoError &e) {
        report(c.err, e);
        return Failed;
    }
}

} // namespace

int addCommand(Context &c)
{
    return entryCommand(c, false);
}

int setCommand(Context &c)
{
    return entryCommand(c, true);
}

} // namespace movrek::cli
