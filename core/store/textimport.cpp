#include "store/textimport.h"

#include "store/filereader.h"
#include "store/ioerror.h"
#include "store/parallel.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace movrek {

namespace {

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Past the line end that starts at `at`: CR LF counts as one.
std::size_t pastLineEnd(std::string_view text, std::size_t at)
{
    return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? at + 2 : at + 1;
}

// The end of the part of a window that holds whole lines: just past its last
// line end, unless that is a CR that the next window may continue with LF.
std::size_t wholeLines(std::string_view text)
{
    std::size_t i = text.size();
    while (i > 0) {
        --i;
        if (!isLineEnd(text[i]))
            continue;
        if (text[i] == '\r' && i + 1 == text.size())
            continue; // its LF may be the next window's first byte
        return pastLineEnd(text, i);
    }
    return 0;
}

// A chunk's lines turned into records.
struct Chunk {
    std::string_view text;
    bool markAtEnd = false;
    std::int64_t afterMark = 0;
    std::vector<std::uint8_t> records;
    std::size_t count = 0;               // records
    int lines = 0;                       // lines read, a failing one included
    std::optional<LineFault> fault;      // of line `lines`
};

template <class R>
void parseChunk(Chunk &c)
{
    c.count = 0;
    c.lines = 0;
    c.fault.reset();
    const std::size_t most = LineReader(c.text).lineEstimate() + 1;
    if (c.records.size() < most * R::Size)
        c.records.resize(most * R::Size);
    LineReader lines(c.text, c.markAtEnd, c.afterMark);
    text::Columns cols;
    R rec{};
    while (!lines.atEnd()) {
        const std::string_view line = lines.next();
        ++c.lines;
        if (lines.markLine()) {
            c.fault = lines.markFault();
            return;
        }
        cols.split(line);
        if (auto fault = parseLine(cols, rec)) {
            c.fault = std::move(fault);
            return;
        }
        if ((c.count + 1) * R::Size > c.records.size())
            c.records.resize(c.records.size() * 2);
        store(rec, c.records.data() + c.count * R::Size);
        ++c.count;
    }
}

// Cuts [0, text.size()) into up to n chunks that each end at a line end.
std::vector<std::string_view> cutAtLineEnds(std::string_view text, std::size_t n)
{
    std::vector<std::string_view> out;
    std::size_t from = 0;
    for (std::size_t k = 1; k <= n && from < text.size(); ++k) {
        std::size_t to = k == n ? text.size() : std::max(from, text.size() * k / n);
        while (to < text.size() && !isLineEnd(text[to]))
            ++to;
        if (to < text.size())
            to = pastLineEnd(text, to);
        out.push_back(text.substr(from, to - from));
        from = to;
    }
    if (out.empty())
        out.push_back(text.substr(0, 0));
    return out;
}

} // namespace

// A chunk of DefaultChunkBytes is small enough that a window of one per core
// stays a few tens of megabytes, large enough to be worth a thread.
template <class R>
TextImport importTextFile(const QString &textPath, RecordFile &rf, bool keepImage, std::size_t chunkBytes)
{
    constexpr TextFile file = TextFileOf<R>::value;
    TextImport res;
    FileReader in(textPath);
    rf.rebuild(R::Size);

    std::shared_ptr<ByteImage> image;
    if (keepImage)
        image = std::make_shared<ByteImage>(static_cast<std::size_t>(in.sizeHint() / 16 + 1) * R::Size);
    ContentHash recordHash;
    const std::size_t workers = workerCount();
    // A window of a chunk per core; no more than the file needs.
    std::size_t room = std::max<std::size_t>(
        std::min<std::uint64_t>(workers * chunkBytes, std::max<std::uint64_t>(in.sizeHint() + 1, 1 << 16)), 2);
    std::unique_ptr<char[]> buf(new char[room]); // no need to clear what is read over
    std::vector<Chunk> chunks;
    std::size_t carry = 0;
    int linesBefore = 0;
    bool done = false;
    while (!done) {
        const std::size_t have = carry + in.read(buf.get() + carry, room - carry);
        bool last = in.atEnd();
        std::string_view window(buf.get(), have);
        // A Ctrl-Z ends the text; what follows decides whether it is the DOS
        // end of file or a mark that cuts the file short.
        bool mark = false;
        std::int64_t afterMark = 0;
        if (const void *z = std::memchr(buf.get() + carry, 0x1A, have - carry)) {
            const auto at = static_cast<std::size_t>(static_cast<const char *>(z) - buf.get());
            mark = in.restHasText(window.substr(at + 1), afterMark);
            window = window.substr(0, at);
            last = true;
        }
        const std::size_t cut = last ? window.size() : wholeLines(window);
        if (!last && cut == 0) {
            // A line longer than the buffer: read on with a larger one.
            std::unique_ptr<char[]> larger(new char[room * 2]);
            std::memcpy(larger.get(), buf.get(), have);
            buf = std::move(larger);
            room *= 2;
            carry = have;
            continue;
        }
        // A small text is not worth a thread per core.
        const std::size_t wanted = std::clamp<std::size_t>(cut / std::max<std::size_t>(chunkBytes, 1), 1, workers);
        const std::vector<std::string_view> parts = cutAtLineEnds(window.substr(0, cut), wanted);
        chunks.resize(std::max(chunks.size(), parts.size()));
        for (std::size_t i = 0; i < parts.size(); ++i) {
            chunks[i].text = parts[i];
            chunks[i].markAtEnd = last && mark && i + 1 == parts.size();
            chunks[i].afterMark = afterMark;
        }
        parallelFor(parts.size(), [&](std::size_t i) { parseChunk<R>(chunks[i]); });

        for (std::size_t i = 0; i < parts.size() && !done; ++i) {
            const Chunk &c = chunks[i];
            try {
                rf.writeRecords(c.records.data(), c.count);
            } catch (const IoError &e) {
                // Only the records that reached the disk whole stay; the first
                // one that did not is the failing line.
                const auto durable = static_cast<int>(rf.durableRecords());
                LineFault fault;
                fault.kind = LineFault::WriteFailed;
                fault.ioCode = e.code();
                res.failure = LineFailure{file, durable + 1, std::move(fault)};
                res.count = durable + 1;
                done = true;
                break;
            }
            const std::string_view bytes(reinterpret_cast<const char *>(c.records.data()), c.count * R::Size);
            recordHash.update(bytes);
            if (image)
                image->append(c.records.data(), bytes.size());
            if (c.fault) {
                res.failure = LineFailure{file, linesBefore + c.lines, *c.fault};
                res.count = linesBefore + c.lines;
                done = true;
                break;
            }
            linesBefore += c.lines;
        }
        if (last && !done) {
            res.count = linesBefore;
            done = true;
        }
        carry = have - cut;
        std::memmove(buf.get(), buf.get() + cut, carry);
    }
    if (res.failure && res.failure->fault.kind == LineFault::WriteFailed)
        image.reset();
    // Whatever stopped the import, the rest of the text still counts in its checksum.
    if (!in.atEnd()) {
        std::int64_t ignored = 0;
        in.restHasText({}, ignored);
    }
    res.source = in.state();
    try {
        rf.finishRebuild(std::move(image));
    } catch (const IoError &e) {
        if (!res.failure) {
            LineFault fault;
            fault.kind = LineFault::WriteFailed;
            fault.ioCode = e.code();
            res.failure = LineFailure{file, static_cast<int>(rf.durableRecords()) + 1, std::move(fault)};
            res.count = res.failure->line;
        }
    }
    res.recordBytes = static_cast<std::int64_t>(recordHash.bytes());
    res.recordHash = recordHash.digest();
    return res;
}

template TextImport importTextFile<TTarsaRec>(const QString &, RecordFile &, bool, std::size_t);
template TextImport importTextFile<TBatlerRec>(const QString &, RecordFile &, bool, std::size_t);
template TextImport importTextFile<TTaikaiRec>(const QString &, RecordFile &, bool, std::size_t);
template TextImport importTextFile<TMatchRec>(const QString &, RecordFile &, bool, std::size_t);

} // namespace movrek
