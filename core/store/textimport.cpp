#include "core/store/textimport.h"

#include "core/base/codec.h"
#include "core/base/filereader.h"
#include "core/base/ioerror.h"
#include "core/base/parallel.h"
#include "core/base/wholefile.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include <sys/mman.h>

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

// The end of the part of a piece of text that holds whole lines: just past its
// last line end, unless that is a CR that the next piece may continue with LF.
std::size_t wholeLines(std::string_view text)
{
    std::size_t i = text.size();
    while (i > 0) {
        --i;
        if (!isLineEnd(text[i]))
            continue;
        if (text[i] == '\r' && i + 1 == text.size())
            continue; // its LF may be the next piece's first byte
        return pastLineEnd(text, i);
    }
    return 0;
}

// Bytes that grow without being cleared: whatever is read or parsed into them
// overwrites them, and clearing fresh memory first would cost as much again.
// They start in memory lent to them (a slot's part of the ring) and move to
// memory of their own only when that is too small.
class Bytes {
public:
    std::uint8_t *data() { return p_; }
    std::size_t capacity() const { return cap_; }
    void lend(std::uint8_t *p, std::size_t n)
    {
        own_.reset();
        p_ = p;
        cap_ = n;
    }
    // Room for n bytes; the first `keep` stay as they are.
    void reserve(std::size_t n, std::size_t keep)
    {
        if (n <= cap_)
            return;
        std::unique_ptr<std::uint8_t[]> grown(new std::uint8_t[n]);
        if (keep)
            std::memcpy(grown.get(), p_, keep);
        own_ = std::move(grown);
        p_ = own_.get();
        cap_ = n;
    }

private:
    std::unique_ptr<std::uint8_t[]> own_;
    std::uint8_t *p_ = nullptr;
    std::size_t cap_ = 0;
};

// The memory of all slots, taken from the system at once and given back at
// once; a large ring in huge pages. Buffers taken and freed one by one while
// other threads parse, and tens of thousands of small pages faulted in and
// freed again, cost page-table locks and TLB flushes on every core.
class Ring {
public:
    static constexpr std::size_t Huge = std::size_t{2} << 20;
    explicit Ring(std::size_t bytes)
        : huge_(bytes >= 4 * Huge),
          size_(huge_ ? (bytes + Huge - 1) / Huge * Huge + Huge : std::max<std::size_t>(bytes, 1))
    {
        void *m = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED)
            throw std::bad_alloc();
        map_ = data_ = static_cast<std::uint8_t *>(m);
        room_ = size_;
        if (huge_) {
            // Huge pages start at a multiple of their size.
            const auto at = reinterpret_cast<std::uintptr_t>(map_);
            data_ = map_ + ((at + Huge - 1) / Huge * Huge - at);
            room_ = size_ - Huge;
            ::madvise(data_, room_, MADV_HUGEPAGE);
        }
    }
    ~Ring() { ::munmap(map_, size_); }
    Ring(const Ring &) = delete;
    Ring &operator=(const Ring &) = delete;
    std::uint8_t *data() const { return data_; }
    std::size_t room() const { return room_; }

    // A ring of at least `bytes`, the one the last import gave back when it
    // is large enough. Memory the system hands out afresh is cleared first,
    // page by page (on a virtual machine the host may have to back it too):
    // a ring of its own for each of the four files cost the import more
    // than parsing the small ones. `reserve`: the size to map when a new ring
    // is needed, so that a later, larger file finds it large enough (only
    // the pages touched cost anything).
    static std::unique_ptr<Ring> take(std::size_t bytes, std::size_t reserve)
    {
        {
            const std::lock_guard<std::mutex> lock(keptLock_);
            if (kept_ && kept_->room() >= bytes)
                return std::move(kept_);
        }
        return std::make_unique<Ring>(std::max(bytes, reserve));
    }
    // Kept for the next import; until then the system may take its pages
    // back whenever it runs short of memory (their bytes count for nothing).
    static void giveBack(std::unique_ptr<Ring> ring)
    {
        ::madvise(ring->data_, ring->room_, MADV_FREE);
        const std::lock_guard<std::mutex> lock(keptLock_);
        if (!kept_ || kept_->room() < ring->room())
            kept_ = std::move(ring);
    }

private:
    bool huge_;
    std::size_t size_;
    std::size_t room_ = 0;
    std::uint8_t *map_ = nullptr;
    std::uint8_t *data_ = nullptr;
    static inline std::mutex keptLock_;
    static inline std::unique_ptr<Ring> kept_;
};

// A piece of the text and its lines turned into records. The text is read
// in pieces of the same size, one after the other from its first byte; a
// piece's lines are those that end in it, the first one perhaps begun in the
// pieces before (the carry, set in front of the piece's own bytes).
struct Slot {
    enum State { Free, Fetching, Fetched, Cut, Parsing, Parsed, Written };
    std::atomic<int> state{Free};
    std::uint64_t seq = 0;       // the piece's place in the text, from 0
    Bytes text;                  // room for the carry, then the piece's bytes
    std::size_t fetched = 0;     // the bytes read ahead
    std::size_t mark = 0;        // where the first Ctrl-Z among them is, or `fetched`
    Bytes longLine;              // the text when the carry does not fit in front
    const char *lines = nullptr; // the whole lines
    std::size_t textLen = 0;
    bool last = false;      // the text ends with this piece
    bool markAtEnd = false; // ... at a Ctrl-Z with more text after it
    std::int64_t afterMark = 0;
    TextEncoding encoding = TextEncoding::ShiftJis; // how the lines are read, as decided by the time they were cut
    std::string scratch;                            // a line of a UTF-8 file, as Shift-JIS
    bool surelyUtf8 = false;                        // a line of a UTF-8 file was surely UTF-8
    Bytes records;
    std::size_t count = 0;          // records
    int lineCount = 0;              // lines read, a failing one included
    std::optional<LineFault> fault; // of line `lineCount`
};

template <class R>
void parseSlot(Slot &s)
{
    s.count = 0;
    s.lineCount = 0;
    s.fault.reset();
    s.surelyUtf8 = false;
    LineReader lines(std::string_view(s.lines, s.textLen), s.markAtEnd, s.afterMark);
    // The columns' room (some 64 KB) is made once for each thread.
    thread_local text::Columns cols;
    R rec{};
    while (!lines.atEnd()) {
        const std::string_view line = lines.next();
        ++s.lineCount;
        if (lines.markLine()) {
            s.fault = lines.markFault();
            return;
        }
        if (auto fault = readLine(s.encoding, line, cols, s.scratch, rec, &s.surelyUtf8)) {
            s.fault = std::move(fault);
            return;
        }
        if ((s.count + 1) * R::Size > s.records.capacity())
            s.records.reserve(std::max(s.records.capacity() * 2, 64 * R::Size), s.count * R::Size);
        store(rec, s.records.data() + s.count * R::Size);
        ++s.count;
    }
}

// The records go to the file in whole blocks of the file system: a block
// written in part is read from disk first when it is not in the cache, as the
// old record file's blocks are not when the cache has dropped them. What is
// short of a block waits for the next records, or for flush().
class BlockWriter {
public:
    static constexpr std::size_t Block = 4096;
    explicit BlockWriter(RecordFile &rf) : rf_(rf) {}

    void put(const std::uint8_t *p, std::size_t n)
    {
        if (held_ + n < Block) {
            std::memcpy(head_ + held_, p, n);
            held_ += n;
            return;
        }
        if (held_) {
            const std::size_t take = Block - held_;
            std::memcpy(head_ + held_, p, take);
            p += take;
            n -= take;
            held_ = 0;
            rf_.writeBytes(head_, Block);
        }
        const std::size_t whole = n / Block * Block;
        if (whole)
            rf_.writeBytes(p, whole);
        held_ = n - whole;
        std::memcpy(head_, p + whole, held_);
    }
    void flush()
    {
        if (held_)
            rf_.writeBytes(head_, held_);
        held_ = 0;
    }

private:
    RecordFile &rf_;
    std::uint8_t head_[Block];
    std::size_t held_ = 0;
};

// The import of one text file, in stages that overlap. The pieces of the text
// are read ahead on several threads at once; then, one after the other, each
// is counted into the text's checksum and cut after its last whole line
// (which is where a Ctrl-Z is found and the end of the text decided); the
// pieces are parsed on every core at once; their records are written to the
// file, then counted into its checksum, one piece after the other in the
// order of the text.
//
// Any thread does whichever job there is, so that one thread alone also gets
// through. A stage that goes in order is held by one thread at a time, which
// goes on with it for as long as it has work. Nothing is locked: a thread that
// waits for a lock may wait long for a core to wake on while the other cores
// parse, and the stage it holds waits with it. Threads with nothing to do
// sleep until the end of a job changes what there is to do.
template <class R>
class Pipeline {
public:
    Pipeline(FileReader &in, RecordFile &rf, ByteImage *image, std::size_t pieceBytes, std::size_t slotCount,
             std::size_t ringReserve, std::optional<TextEncoding> encoding, bool wasUtf8)
        : in_(in), rf_(rf), out_(rf), image_(image), piece_(std::max<std::size_t>(pieceBytes, 1)),
          textRoom_(round(CarryRoom + piece_)), recordRoom_(round((piece_ / LineGuess + 2) * R::Size)),
          ring_(Ring::take(slotCount * (textRoom_ + recordRoom_), ringReserve)), slots_(slotCount)
    {
        wasUtf8_ = wasUtf8;
        if (encoding) {
            decided_ = true;
            encoding_ = *encoding;
        }
        std::uint8_t *p = ring_->data();
        for (Slot &s : slots_) {
            s.text.lend(p, textRoom_);
            s.records.lend(p + textRoom_, recordRoom_);
            p += textRoom_ + recordRoom_;
        }
    }

    ~Pipeline()
    {
        slots_.clear();
        Ring::giveBack(std::move(ring_));
    }
    Pipeline(const Pipeline &) = delete;
    Pipeline &operator=(const Pipeline &) = delete;

    // The ring that pipelines of at most slotCount pieces of at most
    // pieceBytes need, for any of the four files.
    static std::size_t ringFor(std::size_t pieceBytes, std::size_t slotCount)
    {
        constexpr std::size_t largest =
            std::max({TTarsaRec::Size, TBatlerRec::Size, TTaikaiRec::Size, TMatchRec::Size});
        return slotCount * (round(CarryRoom + pieceBytes) + round((pieceBytes / LineGuess + 2) * largest));
    }

    void run(std::size_t threads)
    {
        parallelFor(threads, [this](std::size_t) { work(); });
        if (error_)
            std::rethrow_exception(error_);
    }

    int count() const { return count_; }
    TextEncoding encoding() const { return encoding_; }
    // A line written surely was UTF-8.
    bool surelyUtf8() const { return surelyUtf8_; }
    // Read as UTF-8 from the first line that is, before any line could say
    // the file is no UTF-8 as a whole.
    bool tentative() const { return tentative_; }
    std::optional<LineFailure> &failure() { return failure_; }
    int writeError() const { return writeError_; }
    const ContentHash &recordHash() const { return recordHash_; }

private:
    static constexpr std::uint64_t Never = std::numeric_limits<std::uint64_t>::max();
    static constexpr TextFile file = TextFileOf<R>::value;
    // Room in front of a piece for the line the piece before ended in.
    static constexpr std::size_t CarryRoom = std::size_t{1} << 14;
    // A slot has room for the records of lines of this many bytes; its room
    // grows when a piece has shorter ones.
    static constexpr std::size_t LineGuess = 48;
    // Pieces read ahead at once: enough to keep a disk busy.
    static constexpr std::size_t MostFetching = 4;
    static std::size_t round(std::size_t n) { return (n + 4095) / 4096 * 4096; }

    Slot &at(std::uint64_t seq) { return slots_[seq % slots_.size()]; }
    int state(std::uint64_t seq) { return at(seq).state.load(std::memory_order_acquire); }
    static void set(Slot &s, int state) { s.state.store(state, std::memory_order_release); }

    bool finished() const { return failed_.load() || (written_.load() && nextHash_.load() == writtenEnd_.load()); }

    void work()
    {
        while (!finished()) {
            const std::uint32_t seen = epoch_.load();
            try {
                if (step())
                    continue;
            } catch (...) {
                fail(std::current_exception());
                continue;
            }
            if (finished())
                break;
            idle_.fetch_add(1);
            epoch_.wait(seen);
            idle_.fetch_sub(1);
        }
    }

    // Something changed that may give a sleeping thread a job.
    void changed()
    {
        epoch_.fetch_add(1);
        if (finished())
            epoch_.notify_all();
        else if (idle_.load() > 0)
            epoch_.notify_one();
    }

    void fail(std::exception_ptr e)
    {
        {
            const std::lock_guard<std::mutex> lock(errorLock_);
            if (!error_)
                error_ = std::move(e);
        }
        failed_.store(true);
        changed();
    }

    // One job, or a run of them, when there is one; whether there was.
    bool step()
    {
        return serial(
                   cutting_, [this] { return canCut(); }, [this] { cutNext(); })
               || serial(
                   writing_, [this] { return canWrite(); }, [this] { writeNext(); })
               || serial(
                   hashing_, [this] { return canHash(); }, [this] { hashNext(); })
               || fetchOne() || parseOne();
    }

    // A stage that goes in order: the thread that takes it goes on with it.
    // Work that comes just as the thread gives the stage up is seen by its
    // look after that.
    template <class Can, class Next>
    bool serial(std::atomic<bool> &held, Can can, Next next)
    {
        bool did = false;
        while (can() && !held.exchange(true)) {
            while (can() && !failed_.load()) {
                next();
                did = true;
                changed();
            }
            held.store(false);
        }
        return did;
    }

    bool canCut()
    {
        const std::uint64_t c = nextCut_.load();
        return c < nextFetch_.load() && c <= stop_.load() && state(c) == Slot::Fetched && at(c).seq == c;
    }
    bool canWrite()
    {
        const std::uint64_t w = nextWrite_.load();
        return !written_.load() && w < nextCut_.load() && state(w) == Slot::Parsed;
    }
    bool canHash() { return nextHash_.load() < writtenEnd_.load(); }

    // Reads the next piece ahead, when a slot is free for it and not too many
    // are being read already.
    bool fetchOne()
    {
        if (fetching_.fetch_add(1) >= MostFetching) {
            fetching_.fetch_sub(1);
            return false;
        }
        std::uint64_t f = nextFetch_.load();
        for (;;) {
            // Past the end of the file as it was opened only the next piece
            // to cut is read, to see whether the file has grown since.
            const bool room = f <= stop_.load() && f < nextHash_.load() + slots_.size()
                              && (f * piece_ < in_.sizeHint() || f <= nextCut_.load());
            if (!room) {
                fetching_.fetch_sub(1);
                return false;
            }
            if (nextFetch_.compare_exchange_weak(f, f + 1))
                break;
        }
        Slot &s = at(f);
        s.seq = f;
        set(s, Slot::Fetching);
        try {
            fetch(s);
        } catch (...) {
            fetching_.fetch_sub(1);
            throw;
        }
        set(s, Slot::Fetched);
        fetching_.fetch_sub(1);
        changed();
        return true;
    }

    // Parses the first piece there is to parse.
    bool parseOne()
    {
        const std::uint64_t stop = stop_.load();
        const std::uint64_t end = std::min(nextCut_.load(), stop == Never ? Never : stop + 1);
        for (std::uint64_t seq = nextWrite_.load(); seq < end; ++seq) {
            Slot &s = at(seq);
            int expected = Slot::Cut;
            if (s.state.load() != Slot::Cut || !s.state.compare_exchange_strong(expected, Slot::Parsing))
                continue;
            parseSlot<R>(s);
            if (s.fault)
                lower(stop_, s.seq);
            set(s, Slot::Parsed);
            changed();
            return true;
        }
        return false;
    }

    static void lower(std::atomic<std::uint64_t> &v, std::uint64_t to)
    {
        std::uint64_t now = v.load();
        while (to < now && !v.compare_exchange_weak(now, to)) {}
    }

    void cutNext()
    {
        const std::uint64_t c = nextCut_.load();
        Slot &s = at(c);
        cut(s);
        if (s.last)
            lower(stop_, c);
        set(s, Slot::Cut);
        nextCut_.store(c + 1);
    }

    void writeNext()
    {
        const std::uint64_t w = nextWrite_.load();
        Slot &s = at(w);
        write(s);
        nextWrite_.store(w + 1);
        if (writeError_) {
            written_.store(true);
            return;
        }
        set(s, Slot::Written);
        surelyUtf8_ = surelyUtf8_ || s.surelyUtf8;
        writtenEnd_.store(w + 1);
        if (s.fault || s.last)
            written_.store(true);
    }

    void hashNext()
    {
        const std::uint64_t h = nextHash_.load();
        Slot &s = at(h);
        const std::size_t n = s.count * R::Size;
        recordHash_.update(s.records.data(), n);
        if (image_)
            image_->append(s.records.data(), n);
        // The pieces written are on their way to the disk; the blocks the
        // writer still holds short of a whole one are not, and wait.
        rf_.sendOn(recordHash_.bytes() / BlockWriter::Block * BlockWriter::Block);
        set(s, Slot::Free);
        nextHash_.store(h + 1);
    }

    char *fresh(Slot &s) { return reinterpret_cast<char *>(s.text.data()) + CarryRoom; }

    // Reads a piece ahead: the bytes of the text a piece's size from where the
    // piece before ends, as far as the file goes.
    void fetch(Slot &s)
    {
        const std::uint64_t from = s.seq * piece_;
        s.fetched = from < in_.sizeHint() ? in_.readAt(from, fresh(s), piece_) : 0;
        const void *z = std::memchr(fresh(s), 0x1A, s.fetched);
        s.mark = z ? static_cast<std::size_t>(static_cast<const char *>(z) - fresh(s)) : s.fetched;
    }

    // The piece as a reading from the first byte reads it: what was read
    // ahead, and what the file holds past that now, up to the piece's size or
    // the end of the file; of that, the whole lines, the carry in front.
    void cut(Slot &s)
    {
        char *bytes = fresh(s);
        std::size_t have = s.fetched;
        in_.take(bytes, have);
        std::size_t mark = s.mark;
        if (mark == have && have < piece_) {
            // Read ahead short of a piece: the file ends there, or was
            // shorter then.
            have += in_.read(bytes + have, piece_ - have);
            const void *z = std::memchr(bytes + mark, 0x1A, have - mark);
            mark = z ? static_cast<std::size_t>(static_cast<const char *>(z) - bytes) : have;
        }
        bool last = in_.atEnd();
        // A Ctrl-Z ends the text; what follows decides whether it is the DOS
        // end of file or a mark that cuts the file short.
        s.markAtEnd = false;
        s.afterMark = 0;
        if (mark < have) {
            s.markAtEnd = in_.restHasText(std::string_view(bytes + mark + 1, have - mark - 1), s.afterMark);
            have = mark;
            last = true;
        }
        char *text = nullptr;
        if (carry_.size() <= CarryRoom) {
            text = bytes - carry_.size();
        } else {
            s.longLine.reserve(carry_.size() + have, 0);
            text = reinterpret_cast<char *>(s.longLine.data());
            std::memcpy(text + carry_.size(), bytes, have);
        }
        std::memcpy(text, carry_.data(), carry_.size());
        const std::size_t all = carry_.size() + have;
        // A piece without a line end (inside a line longer than a piece) hands
        // all of it on to the next one.
        const std::size_t end = last ? all : wholeLines(std::string_view(text, all));
        s.lines = text;
        s.textLen = end;
        s.last = last;
        carry_.assign(text + end, all - end);
        if (!decided_)
            decide(s);
        s.encoding = encoding_;
    }

    // The file's form, from the first bytes that tell it, in the order of the
    // file: a byte-order mark at its start, else the first line with a byte
    // above 0x7F. Lines before that are ASCII and read the same either way.
    // A file whose first such line is UTF-8 is read as UTF-8 for now; a later
    // line that is no UTF-8, or no line that is surely UTF-8, makes it
    // Shift-JIS after all, and the import is begun again (importTextFile).
    void decide(Slot &s)
    {
        const std::string_view text(s.lines, s.textLen);
        if (text.empty())
            return;
        if (!started_) {
            started_ = true;
            if (text.starts_with(codec::Utf8Bom)) {
                decided_ = true;
                encoding_ = TextEncoding::Utf8Bom;
                s.lines += codec::Utf8Bom.size();
                s.textLen -= codec::Utf8Bom.size();
                return;
            }
            if (wasUtf8_) {
                // UTF-8 before: UTF-8 still, unless a line is no UTF-8.
                decided_ = tentative_ = true;
                encoding_ = TextEncoding::Utf8;
                return;
            }
        }
        const std::size_t high = codec::firstHighByte(text);
        if (high == std::string_view::npos)
            return;
        std::size_t from = high;
        while (from > 0 && !isLineEnd(text[from - 1]))
            --from;
        std::size_t to = high;
        while (to < text.size() && !isLineEnd(text[to]))
            ++to;
        decided_ = true;
        tentative_ = codec::utf8Kind(text.substr(from, to - from)) == codec::Utf8Kind::Utf8;
        encoding_ = tentative_ ? TextEncoding::Utf8 : TextEncoding::ShiftJis;
    }

    void write(Slot &s)
    {
        try {
            out_.put(s.records.data(), s.count * R::Size);
            if (s.fault || s.last)
                out_.flush();
        } catch (const IoError &e) {
            // Only the records that reached the disk whole stay. No line is
            // to blame: the record file could not be written.
            count_ = static_cast<int>(rf_.durableRecords());
            writeError_ = e.code();
            return;
        }
        if (s.fault) {
            failure_ = LineFailure{file, linesBefore_ + s.lineCount, *s.fault};
            count_ = linesBefore_ + s.lineCount;
        } else {
            linesBefore_ += s.lineCount;
            if (s.last)
                count_ = linesBefore_;
        }
    }

    FileReader &in_;
    RecordFile &rf_;
    BlockWriter out_;
    ByteImage *image_;
    const std::size_t piece_;
    const std::size_t textRoom_, recordRoom_;
    std::unique_ptr<Ring> ring_;
    std::vector<Slot> slots_;

    std::atomic<std::uint32_t> epoch_{0}; // counts the changes of what there is to do
    std::atomic<int> idle_{0};            // threads asleep, or about to be
    std::atomic<bool> failed_{false};     // a job raised an error
    std::mutex errorLock_;
    std::exception_ptr error_; // the first one

    std::atomic<std::size_t> fetching_{0};                               // pieces being read ahead
    std::atomic<bool> cutting_{false}, writing_{false}, hashing_{false}; // the stages in order, held
    std::atomic<bool> written_{false};       // the last piece to write is written, or a write failed
    std::atomic<std::uint64_t> stop_{Never}; // the last piece to write: the text's last, or one with a failing line
    std::atomic<std::uint64_t> nextFetch_{0}, nextCut_{0}, nextWrite_{0}, nextHash_{0};
    std::atomic<std::uint64_t> writtenEnd_{0}; // the pieces before it are on disk

    bool wasUtf8_ = false; // the file was read as UTF-8 before
    // Only the stage that holds them touches these.
    bool decided_ = false;                           // cut: the file's form is known
    bool started_ = false;                           // cut: the first bytes of the text are cut
    bool tentative_ = false;                         // cut
    TextEncoding encoding_ = TextEncoding::ShiftJis; // cut
    std::string carry_;                              // cut: the start of the line the last piece ended in
    int writeError_ = 0;                             // write: the I/O code of a failed write
    int linesBefore_ = 0;                            // write: the lines of the pieces written
    int count_ = 0;                                  // write
    bool surelyUtf8_ = false;                        // write
    std::optional<LineFailure> failure_;             // write
    ContentHash recordHash_;                         // hash
};

} // namespace

namespace {

template <class R>
TextImport importOnce(const QString &textPath, RecordFile &rf, bool keepImage, std::size_t chunkBytes,
                      std::optional<TextEncoding> encoding, bool wasUtf8, bool &tentative, bool &surelyUtf8)
{
    TextImport res;
    FileReader in(textPath);
    rf.rebuild(R::Size);

    std::shared_ptr<ByteImage> image;
    if (keepImage)
        image = std::make_shared<ByteImage>(static_cast<std::size_t>(in.sizeHint() / 16 + 1) * R::Size);
    const std::size_t workers = workerCount();
    // Two pieces a core keep every core busy while pieces wait to be written
    // in order; a small text is read in smaller pieces, so that it too is
    // parsed on every core.
    const std::size_t most = std::max<std::size_t>(chunkBytes, 1);
    const std::size_t piece = std::clamp<std::size_t>(static_cast<std::size_t>(in.sizeHint() / (2 * workers) + 1),
                                                      std::min<std::size_t>(most, 1 << 16), most);
    // No more slots than the text has pieces, and one for the end.
    const auto pieces = static_cast<std::size_t>(std::min<std::uint64_t>(in.sizeHint() / piece + 2, 2 * workers));
    const auto slotCount = [](std::size_t n) { return std::clamp<std::size_t>(n, 4, 32); };
    {
        Pipeline<R> pipe(in, rf, image.get(), piece, slotCount(pieces),
                         Pipeline<R>::ringFor(most, slotCount(2 * workers)), encoding, wasUtf8);
        pipe.run(workers);
        res.encoding = pipe.encoding();
        tentative = pipe.tentative();
        surelyUtf8 = pipe.surelyUtf8();
        res.count = pipe.count();
        res.failure = std::move(pipe.failure());
        res.writeError = pipe.writeError();
        res.recordBytes = static_cast<std::int64_t>(pipe.recordHash().bytes());
        res.recordHash = pipe.recordHash().digest();
    }
    if (res.writeError)
        image.reset();
    // Whatever stopped the import, the rest of the text still counts in its checksum.
    if (!in.atEnd()) {
        std::int64_t ignored = 0;
        in.restHasText({}, ignored);
    }
    res.source = in.state();
    res.sourceSum = in.checksum();
    try {
        rf.finishRebuild(std::move(image));
    } catch (const IoError &e) {
        // The records written are not known to be on disk, also when a line
        // stopped the import before: that line is still the one to mend.
        if (!res.writeError) {
            res.writeError = e.code();
            res.count = static_cast<int>(rf.durableRecords());
        }
    }
    return res;
}

} // namespace

template <class R>
TextImport importTextFile(const QString &textPath, RecordFile &rf, bool keepImage, std::size_t chunkBytes, bool wasUtf8)
{
    bool tentative = false;
    bool sure = false;
    TextImport res = importOnce<R>(textPath, rf, keepImage, chunkBytes, std::nullopt, wasUtf8, tentative, sure);
    if (!tentative)
        return res;
    // Read as UTF-8 from its first line that was, the file is UTF-8 only if
    // no line is no UTF-8 and some line surely is (detectEncoding). Read to
    // its end, the import has seen all lines; stopped by a line, the rest of
    // the file is looked at. Shift-JIS after all: read again as such (the
    // bytes are in the cache).
    bool again = false;
    if (!res.failure)
        again = !sure && !wasUtf8;
    else if (res.failure->fault.kind == LineFault::NotUtf8)
        again = true;
    else if (!res.writeError)
        again = detectEncoding(readWholeFile(textPath).view(), wasUtf8) == TextEncoding::ShiftJis;
    if (!again)
        return res;
    return importOnce<R>(textPath, rf, keepImage, chunkBytes, TextEncoding::ShiftJis, false, tentative, sure);
}

template TextImport importTextFile<TTarsaRec>(const QString &, RecordFile &, bool, std::size_t, bool);
template TextImport importTextFile<TBatlerRec>(const QString &, RecordFile &, bool, std::size_t, bool);
template TextImport importTextFile<TTaikaiRec>(const QString &, RecordFile &, bool, std::size_t, bool);
template TextImport importTextFile<TMatchRec>(const QString &, RecordFile &, bool, std::size_t, bool);

} // namespace movrek
