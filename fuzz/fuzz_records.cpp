// The byte layouts of the four records, and look-ups in a record image.
//
// The input is the bytes of a record file. For each record type, checked:
// - store() of a loaded record writes every byte of the layout, and loading
//   what it wrote gives the same record; storing that again gives the same bytes;
// - a RecordImage over the bytes holds size / Size records; a look-up of one of
//   them gives the record loaded from its bytes, a 16-bit field its two bytes,
//   and a look-up outside them raises IoError 131 (negative) or 100 (at or
//   past the end).

#include "core/base/byteimage.h"
#include "core/base/ioerror.h"
#include "core/base/records.h"
#include "core/store/recordfile.h"
#include "fuzz/support.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

using namespace movrek;
using namespace Qt::StringLiterals;

namespace {

template <class R>
void roundTrip(const std::uint8_t *bytes)
{
    R rec;
    load(rec, bytes);
    // Two buffers of different filling: a byte that store() leaves alone shows.
    std::array<std::uint8_t, R::Size> zeros{};
    std::array<std::uint8_t, R::Size> ones;
    ones.fill(0xFF);
    store(rec, zeros.data());
    store(rec, ones.data());
    FUZZ_CHECK_MSG(zeros == ones, "store() leaves bytes unwritten, record size " + std::to_string(R::Size));
    R again;
    load(again, zeros.data());
    FUZZ_CHECK(again == rec);
    std::array<std::uint8_t, R::Size> twice{};
    store(again, twice.data());
    FUZZ_CHECK(twice == zeros);
}

template <class R>
void lookUps(const std::shared_ptr<const ByteImage> &image, const std::uint8_t *data, std::size_t size)
{
    const RecordImage records(image, R::Size, u"fuzz.Dat"_s);
    const auto count = static_cast<std::int64_t>(size / R::Size);
    FUZZ_CHECK(records.count() == count);
    // The ends, and a record and a field the input names in its first bytes.
    const std::int64_t named = size >= 2 ? static_cast<std::int16_t>(data[0] | data[1] << 8) : 0;
    const std::size_t offset = size >= 3 ? data[2] % (R::Size - 1) : 0;
    for (const std::int64_t n : {std::int64_t{-1}, std::int64_t{0}, count - 1, count, count + 1, named}) {
        if (n >= 0 && n < count) {
            FUZZ_CHECK(records.contains(n));
            const std::uint8_t *at = data + static_cast<std::size_t>(n) * R::Size;
            R direct;
            load(direct, at);
            FUZZ_CHECK(records.template at<R>(n) == direct);
            FUZZ_CHECK(records.raw(n) == image->data() + static_cast<std::size_t>(n) * R::Size);
            FUZZ_CHECK(records.u16(n, offset) == (at[offset] | at[offset + 1] << 8));
            continue;
        }
        FUZZ_CHECK(!records.contains(n));
        int code = 0;
        try {
            (void)records.template at<R>(n);
        } catch (const IoError &e) {
            code = e.code();
        }
        FUZZ_CHECK_MSG(code == (n < 0 ? iocode::NegativeSeek : iocode::ReadPastEnd),
                       "record " + std::to_string(n) + " of " + std::to_string(count) + ": code "
                           + std::to_string(code));
    }
}

template <class R>
void check(const std::shared_ptr<const ByteImage> &image, const std::uint8_t *data, std::size_t size)
{
    if (size >= R::Size) {
        roundTrip<R>(data);
        roundTrip<R>(data + size - R::Size);
    }
    lookUps<R>(image, data, size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    auto image = std::make_shared<ByteImage>();
    image->append(data, size);
    FUZZ_CHECK(image->view() == std::string_view(reinterpret_cast<const char *>(data), size));
    check<TTarsaRec>(image, data, size);
    check<TBatlerRec>(image, data, size);
    check<TTaikaiRec>(image, data, size);
    check<TMatchRec>(image, data, size);
    FUZZ_CHECK(RecordImage().count() == 0);
    return 0;
}
