#pragma once
// Standard output and error of the command-line tool: UTF-8, or with --sjis the
// Shift-JIS bytes themselves.

#include <QString>
#include <QStringList>

#include <cstdio>
#include <string>
#include <string_view>

namespace movrek::cli {

class Output {
public:
    // strict: a failed write (a full disk, a closed pipe) raises an IoError
    // naming the stream, so that the command ends with it; standard error is
    // not strict, having no one left to tell.
    Output(std::FILE *stream, bool sjis, bool strict = false, QString name = {})
        : stream_(stream), sjis_(sjis), strict_(strict), name_(std::move(name))
    {
        buf_.reserve(1 << 16);
    }
    ~Output() { flushQuietly(); }
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    bool sjis() const { return sjis_; }

    // Text of the program's own.
    Output &text(const QString &s);
    // Shift-JIS bytes from the database: passed through with --sjis, shown as
    // UTF-8 otherwise.
    Output &bytes(std::string_view sjisBytes);
    // Bytes as they are: text already in the output's form.
    Output &raw(std::string_view bytes);
    Output &tab() { buf_.push_back('\t'); return *this; }
    Output &endl() { buf_.push_back('\n'); spill(); return *this; }
    Output &line(const QString &s) { return text(s).endl(); }
    Output &lines(const QStringList &l)
    {
        for (const QString &s : l)
            line(s);
        return *this;
    }
    void flush();
    bool failed() const { return failed_; }
    // Shift-JIS bytes from the database in the output's form, appended to out.
    void encode(std::string &out, std::string_view sjisBytes) const;

private:
    int flushQuietly() noexcept;
    void spill()
    {
        if (buf_.size() >= (1 << 16))
            flush();
    }
    std::FILE *stream_;
    bool sjis_;
    bool strict_;
    bool failed_ = false;
    QString name_;
    std::string buf_;
};

} // namespace movrek::cli
