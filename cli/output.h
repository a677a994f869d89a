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
    Output(std::FILE *stream, bool sjis) : stream_(stream), sjis_(sjis) { buf_.reserve(1 << 16); }
    ~Output() { flush(); }
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    bool sjis() const { return sjis_; }

    // Text of the program's own.
    Output &text(const QString &s);
    // Shift-JIS bytes from the database: passed through with --sjis, shown as
    // UTF-8 otherwise.
    Output &bytes(std::string_view sjisBytes);
    Output &raw(std::string_view ascii) { buf_.append(ascii); spill(); return *this; }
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

private:
    void spill()
    {
        if (buf_.size() >= (1 << 16))
            flush();
    }
    std::FILE *stream_;
    bool sjis_;
    std::string buf_;
};

} // namespace movrek::cli
