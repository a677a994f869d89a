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
    // Every line begins with this (standard error: "movrek-cli: ").
    void setLinePrefix(const QString &prefix);

    // Text of the program's own.
    Output &text(const QString &s);
    // Shift-JIS bytes from the database, as one field of a tab-separated line:
    // passed through with --sjis, shown as UTF-8 otherwise; a tab, CR or LF
    // in them is written as one blank, so that the line keeps its columns.
    Output &bytes(std::string_view sjisBytes);
    // A text made from the database (a name as a list shows it), as one field
    // in the same way.
    Output &field(const QString &s);
    // Bytes as they are: text already in the output's form.
    Output &raw(std::string_view bytes);
    Output &tab()
    {
        begin();
        buf_.push_back('\t');
        return *this;
    }
    Output &endl()
    {
        begin();
        buf_.push_back('\n');
        atLineStart_ = true;
        spill();
        return *this;
    }
    Output &line(const QString &s) { return text(s).endl(); }
    Output &lines(const QStringList &l)
    {
        for (const QString &s : l)
            line(s);
        return *this;
    }
    void flush();
    bool failed() const { return failed_; }
    // Shift-JIS bytes from the database in the output's form, appended to out
    // as a field (as bytes() writes them).
    void encode(std::string &out, std::string_view sjisBytes) const;

private:
    // Before anything is written: the prefix, at the start of a line.
    void begin()
    {
        if (atLineStart_ && !prefix_.empty())
            buf_.append(prefix_);
        atLineStart_ = false;
    }
    void appendText(const QString &s);
    void appendTo(std::string &out, QStringView s) const;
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
    std::string prefix_;
    bool atLineStart_ = true;
};

} // namespace movrek::cli
