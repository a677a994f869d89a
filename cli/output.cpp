#include "cli/output.h"

#include "core/base/codec.h"
#include "core/base/ioerror.h"

#include <cerrno>

namespace movrek::cli {

Output &Output::text(const QString &s)
{
    appendText(s);
    spill();
    return *this;
}

void Output::setLinePrefix(const QString &prefix)
{
    prefix_.clear();
    appendTo(prefix_, prefix);
}

void Output::appendText(const QString &s)
{
    if (prefix_.empty()) {
        begin();
        appendTo(buf_, s);
        return;
    }
    // A text of several lines: each of them begins with the prefix.
    qsizetype from = 0;
    while (from < s.size()) {
        const qsizetype nl = s.indexOf(u'\n', from);
        const qsizetype to = nl < 0 ? s.size() : nl;
        begin();
        appendTo(buf_, QStringView(s).mid(from, to - from));
        if (nl < 0)
            break;
        buf_.push_back('\n');
        atLineStart_ = true;
        from = nl + 1;
    }
}

void Output::appendTo(std::string &out, QStringView s) const
{
    if (sjis_) {
        // A message quoting the user's text may hold a character that Shift-JIS
        // lacks; it is written as "?" rather than lost with the rest of the line.
        QStringView rest(s);
        for (;;) {
            codec::Unmappable bad;
            if (const auto b = codec::fromDisplay(rest, &bad)) {
                out.append(*b);
                break;
            }
            out.append(codec::fromDisplay(rest.left(bad.index)).value_or(std::string()));
            out.push_back('?');
            rest = rest.mid(bad.index + (bad.codePoint > 0xFFFF ? 2 : 1));
        }
    } else {
        out.append(s.toUtf8().toStdString());
    }
}

Output &Output::bytes(std::string_view sjisBytes)
{
    begin();
    encode(buf_, sjisBytes);
    spill();
    return *this;
}

namespace {
// A tab, CR or LF from position `from` on made a blank. Neither a Shift-JIS
// trail byte nor a UTF-8 one is ever one of them, so bytes can be looked at
// one by one.
void blankSeparators(std::string &out, std::size_t from)
{
    for (std::size_t i = from; i < out.size(); ++i)
        if (out[i] == '\t' || out[i] == '\r' || out[i] == '\n')
            out[i] = ' ';
}
} // namespace

void Output::encode(std::string &out, std::string_view sjisBytes) const
{
    const std::size_t from = out.size();
    if (sjis_)
        out.append(sjisBytes);
    else
        codec::appendUtf8(out, sjisBytes);
    blankSeparators(out, from);
}

Output &Output::field(const QString &s)
{
    const std::size_t from = buf_.size();
    appendText(s);
    blankSeparators(buf_, from);
    spill();
    return *this;
}

Output &Output::raw(std::string_view bytes)
{
    begin();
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
