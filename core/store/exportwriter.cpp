#include "core/store/exportwriter.h"

#include "core/base/ioerror.h"
#include "core/base/parallel.h"
#include "core/base/savefile.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace movrek {

namespace {

class ChunkWriter {
public:
    explicit ChunkWriter(std::vector<RowsFile> &files)
        : files_(files), out_(files.size()), end_(files.size()), written_(files.size()), sent_(files.size())
    {
        for (std::size_t f = 0; f < files_.size(); ++f) {
            for (std::int64_t from = 0; from < files_[f].rows; from += files_[f].chunkRows)
                chunks_.push_back({f, from, std::min(files_[f].rows, from + files_[f].chunkRows)});
            end_[f] = chunks_.size();
        }
        stop_ = 2 * chunks_.size() + 1;
        state_.assign(chunks_.size(), Waiting);
        window_ = std::min(chunks_.size(), workerCount());
        bufs_.resize(window_);
    }

    void run()
    {
        parallelFor(std::clamp<std::size_t>(chunks_.size(), 1, workerCount()), [this](std::size_t) { serve(); });
        if (error_)
            std::rethrow_exception(error_);
    }

private:
    struct Chunk {
        std::size_t file;
        std::int64_t from, to;
    };
    enum State : std::uint8_t { Waiting, Formatting, Formatted };
    // Written bytes are sent on to the disk in pieces of this size.
    static constexpr std::int64_t kSendBytes = std::int64_t{8} << 20;

    // The steps in the order a single thread would take them: the work on
    // chunk c is at 2c + 1, the commit of file f at 2 * end_[f]. A failure
    // stops everything at and after its step (stop_).
    static std::size_t chunkStep(std::size_t c) { return 2 * c + 1; }
    std::size_t commitStep(std::size_t f) const { return 2 * end_[f]; }
    // Chunks before this one are to be done.
    std::size_t chunkLimit() const { return std::min(chunks_.size(), stop_ / 2); }
    bool commitDue() const { return commitNext_ < files_.size() && commitStep(commitNext_) < stop_; }

    bool finished() const { return writeNext_ >= chunkLimit() && hashNext_ >= chunkLimit() && !commitDue(); }

    template <class Job>
    std::exception_ptr attempt(Job &&job)
    {
        try {
            job();
        } catch (...) {
            return std::current_exception();
        }
        return {};
    }

    void fail(std::size_t step, std::exception_ptr e)
    {
        if (step < stop_) {
            stop_ = step;
            error_ = std::move(e);
        }
    }

    // The file's turn has come: all before it are in place.
    bool canWrite() const
    {
        return !writing_ && writeNext_ < chunkLimit() && state_[writeNext_] == Formatted
               && chunks_[writeNext_].file == commitNext_;
    }
    bool canCommit() const
    {
        // Not while a part of it is being sent on: the commit closes it.
        return !writing_ && !sending_ && commitDue() && writeNext_ >= end_[commitNext_]
               && hashNext_ >= end_[commitNext_];
    }
    bool canHash() const { return !hashing_ && hashNext_ < writeNext_; }
    std::size_t formatRoom() const { return std::min(chunkLimit(), std::min(writeNext_, hashNext_) + window_); }

    // Under the lock, after a step: as many waiting threads are woken as
    // there are steps ready beyond the one the calling thread takes next
    // itself; at the end, all of them.
    void done()
    {
        if (finished()) {
            cv_.notify_all();
            return;
        }
        std::size_t ready = (canWrite() || canCommit() ? 1 : 0) + (canHash() ? 1 : 0);
        if (formatNext_ < formatRoom())
            ready += formatRoom() - formatNext_;
        for (std::size_t n = std::min(ready, waiting_ + 1); n > 1; --n)
            cv_.notify_one();
    }

    SaveFile &open(std::size_t f)
    {
        if (!out_[f]) {
            out_[f] = std::make_unique<SaveFile>(files_[f].path);
            if (files_[f].beforeReplace)
                out_[f]->beforeReplace(files_[f].beforeReplace);
            if (files_[f].checkReplaced)
                out_[f]->checkReplaced(files_[f].checkReplaced);
        }
        return *out_[f];
    }

    void serve()
    {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            if (finished())
                return;
            if (canCommit()) {
                writing_ = true;
                const std::size_t f = commitNext_;
                lock.unlock();
                std::exception_ptr e = attempt([&] {
                    SaveFile &out = open(f);
                    out.commit();
                    if (files_[f].replaced)
                        files_[f].replaced(out);
                    out_[f].reset();
                });
                lock.lock();
                writing_ = false;
                if (e)
                    fail(commitStep(f), std::move(e));
                else
                    ++commitNext_;
                done();
                continue;
            }
            if (canWrite()) {
                writing_ = true;
                const std::size_t c = writeNext_;
                const Chunk &k = chunks_[c];
                lock.unlock();
                std::exception_ptr e = attempt([&] { open(k.file).writeUnhashed(bufs_[c % window_]); });
                lock.lock();
                writing_ = false;
                if (e) {
                    fail(chunkStep(c), std::move(e));
                } else {
                    written_[k.file] += static_cast<std::int64_t>(bufs_[c % window_].size());
                    ++writeNext_;
                }
                done();
                continue;
            }
            if (canHash()) {
                hashing_ = true;
                const std::size_t c = hashNext_;
                lock.unlock();
                out_[chunks_[c].file]->addToChecksum(bufs_[c % window_]);
                lock.lock();
                hashing_ = false;
                ++hashNext_;
                done();
                continue;
            }
            if (!sending_ && writeNext_ < chunks_.size()) {
                const std::size_t f = chunks_[writeNext_].file;
                if (written_[f] - sent_[f] >= kSendBytes) {
                    sending_ = true;
                    const std::int64_t from = sent_[f];
                    const std::int64_t bytes = written_[f] - from;
                    sent_[f] = written_[f];
                    SaveFile *out = out_[f].get();
                    lock.unlock();
                    out->startWriteback(from, bytes);
                    lock.lock();
                    sending_ = false;
                    done();
                    continue;
                }
            }
            if (formatNext_ < formatRoom()) {
                const std::size_t c = formatNext_++;
                state_[c] = Formatting;
                const Chunk &k = chunks_[c];
                lock.unlock();
                std::string &buf = bufs_[c % window_];
                std::exception_ptr e = attempt([&] {
                    buf.clear();
                    files_[k.file].format(k.from, k.to, buf);
                });
                lock.lock();
                if (e)
                    fail(chunkStep(c), std::move(e));
                else
                    state_[c] = Formatted;
                done();
                continue;
            }
            ++waiting_;
            cv_.wait(lock);
            --waiting_;
        }
    }

    std::vector<RowsFile> &files_;
    std::vector<std::unique_ptr<SaveFile>> out_; // the file being written
    std::vector<Chunk> chunks_;
    std::vector<std::size_t> end_; // each file's chunks end before end_[f]
    std::vector<State> state_;
    std::vector<std::string> bufs_; // chunk c is formatted into bufs_[c % window_]
    std::size_t window_ = 0;
    std::vector<std::int64_t> written_; // bytes written, by file
    std::vector<std::int64_t> sent_;    // of them, sent on to the disk
    std::size_t formatNext_ = 0;
    std::size_t writeNext_ = 0;
    std::size_t hashNext_ = 0; // never past writeNext_: a chunk is counted once written
    std::size_t commitNext_ = 0;
    bool writing_ = false; // writing a chunk or committing a file: the calls on the files, one at a time
    bool hashing_ = false;
    bool sending_ = false;
    std::size_t waiting_ = 0;
    std::size_t stop_ = 0; // the step of the first failure, or past the last
    std::exception_ptr error_;
    std::mutex m_;
    std::condition_variable cv_;
};

} // namespace

void writeFiles(std::vector<RowsFile> &files)
{
    ChunkWriter(files).run();
}

} // namespace movrek
