#include "cli/output.h"

#include "store/codec.h"

namespace movrek::cli {

Output &Output::text(const QString &s)
{
    if (sjis_) {
        // A message quoting the user's text may hold a character that Shift-JIS
        // lacks; it is written as "?" rather than lost with the rest of the line.
        QStringView rest(s);
        for (;;) {
            codec::Unmappable bad;
            if (const auto b = codec::fromDisplay(rest, &bad)) {
                buf_.append(*b);
                break;
            }
            buf_.append(codec::fromDisplay(rest.left(bad.index)).value_or(std::string()));
            buf_.push_back('?');
            rest = rest.mid(bad.index + (bad.codePoint > 0xFFFF ? 2 : 1));
        }
    } else {
        buf_.append(s.toStdString());
    }
    spill();
    return *this;
}

Output &Output::bytes(std::string_view sjisBytes)
{
    if (sjis_)
        buf_.append(sjisBytes);
    else
        codec::appendUtf8(buf_, sjisBytes);
    spill();
    return *this;
}

void Output::flush()
{
    if (!buf_.empty()) {
        std::fwrite(buf_.data(), 1, buf_.size(), stream_);
        buf_.clear();
    }
    std::fflush(stream_);
}

} // namespace movrek::cli
