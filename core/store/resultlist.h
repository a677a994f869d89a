#pragma once
// The result list, TARSA.TXT: one line per match with its event, fighters,
// marks and end time, as the export writes it beside the four text files.

#include "core/base/ioerror.h"
#include "core/store/exportwriter.h"
#include "core/store/recordfile.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace movrek {

class DataStore;

// Every fighter's full name as a column of the result list (quoted where the
// join rules want it), made once for all the matches that name them.
class NameColumns {
public:
    explicit NameColumns(const RecordImage &sk)
    {
        const std::int64_t n = sk.count();
        at_.reserve(static_cast<std::size_t>(n) + 1);
        bytes_.reserve(static_cast<std::size_t>(n) * 16);
        text::LineBuilder col;
        for (std::int64_t i = 0; i < n; ++i) {
            // The name straight from the record's bytes: a length byte, then the text.
            const std::uint8_t *p = sk.raw(i) + TBatlerRec::At::NipName;
            col.clear();
            col.text({reinterpret_cast<const char *>(p + 1),
                      std::min<std::size_t>(p[0], decltype(TBatlerRec::NipName)::Capacity)},
                     true);
            at_.push_back(bytes_.size());
            bytes_.append(col.view());
        }
        at_.push_back(bytes_.size());
        path_ = sk.path();
    }
    std::string_view operator[](std::int64_t n) const
    {
        if (n < 0 || n + 1 >= static_cast<std::int64_t>(at_.size()))
            throw IoError(iocode::ReadPastEnd, path_);
        const auto i = static_cast<std::size_t>(n);
        return std::string_view(bytes_).substr(at_[i], at_[i + 1] - at_[i]);
    }

private:
    std::string bytes_;
    std::vector<std::size_t> at_;
    QString path_;
};

// The record files the result list reads.
struct ResultListSource {
    RecordImage mk;
    RecordImage tk;
    RecordImage sk;
    std::optional<NameColumns> names;
};

// The record files the result list reads, taken from the store.
ResultListSource resultListSource(DataStore &store);
// Its rows, for the export's writer.
RowsFile resultListRows(QString path, const ResultListSource &src);

} // namespace movrek
