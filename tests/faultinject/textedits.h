#pragma once
// Edits of a text file's bytes that the fault and kill tests make, as a user
// editing the master copy would.

#include <QByteArray>
#include <QList>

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

// A line like the last one of the LF text, under the next row number, with
// its LF: what an editor adds to a text file while an export runs.
inline QByteArray repeatedLastLine(const QByteArray &lf)
{
    const QList<QByteArray> lines = lf.trimmed().split('\n');
    const QByteArray &last = lines.back();
    return QByteArray::number(lines.size()) + last.mid(last.indexOf(',')) + '\n';
}

} // namespace movrek::test
