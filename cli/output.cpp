#include "output.h"

#include "store/codec.h"
#include "store/ioerror.h"

#include <cerrno>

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
    encode(buf_, sjisBytes);
    spill();
    return *this;
}

void Output::encode(std::string &out, std::string_view sjisBytes) const
{
    if (sjis_)
        out.append(sjisBytes);
    else
        codec::appendUtf8(out, sjisBytes);
}

Output &Output::raw(std::string_view bytes)
{
    if (bytes.size() < (1 << 16)) {
        buf_.append(bytes);
        spill();
        return *this;
    }
    // Large pieces go out as they are, after what is buffered.
    flush();
    if (!failed_ && std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) {
        failed_ = true;
        if (strict_)
            throwErrno(errno ? errno : EIO, name_);
    }
    return *this;
}

int Output::flushQuietly() noexcept
{
    int err = 0;
    if (!buf_.empty() && !failed_) {
        errno = 0;
        if (std::fwrite(buf_.data(), 1, buf_.size(), stream_) != buf_.size())
            err = errno ? errno : EIO;
    }
    buf_.clear();
    if (!failed_ && !err) {
        errno = 0;
        if (std::fflush(stream_) != 0)
            err = errno ? errno : EIO;
    }
    if (err)
        failed_ = true;
    return err;
}

void Output::flush()
{
    if (const int err = flushQuietly(); err && strict_)
        throwErrno(err, name_);
}

} // namespace movrek::cli
