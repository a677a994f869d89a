#pragma once
// Edits of a text file's bytes that the fault and kill tests make, as a user
// editing the master copy would.

#include <QByteArray>

namespace movrek::test {

// The lines with LF ends in place of CR LF, as an editor may leave them.
inline QByteArray lfOnly(QByteArray crlf)
{
    return crlf.replace("\r\n", "\n");
}

// The CR LF lines with one more that repeats the last under the next row number.
inline QByteArray withAddedLine(const QByteArray &crlf)
{
    const qsizetype at = crlf.lastIndexOf("\r\n", crlf.size() - 3);
    const QByteArray last = crlf.mid(at < 0 ? 0 : at + 2);
    QByteArray edited = crlf;
    edited += QByteArray::number(crlf.count("\r\n"));
    edited += last.mid(last.indexOf(','));
    return edited;
}

} // namespace movrek::test
