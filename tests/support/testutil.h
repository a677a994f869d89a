#pragma once
// Small helpers shared by the tests.

#include "core/base/codec.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <string>

namespace movrek::test {

// Shift-JIS bytes of a text written in the source as UTF-8.
inline std::string sj(QStringView text)
{
    return codec::encodeLiteral(text);
}

inline void writeBytes(const QString &path, std::string_view bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

inline std::string readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    const QByteArray b = f.readAll();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// Everything in a folder, hidden entries too (without . and ..).
inline QStringList folderEntries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Copies the sample database's text files into dir.
inline void copySample(const QString &dir)
{
    for (const char16_t *name : {u"RKT.TXT", u"SKT.TXT", u"TKT.TXT", u"MKT.TXT"}) {
        const QString n = QString::fromUtf16(name);
        QFile::remove(dir + u'/' + n);
        QVERIFY2(QFile::copy(QStringLiteral(MOVREK_SAMPLE_DIR) + u'/' + n, dir + u'/' + n), qPrintable(n));
        QFile::setPermissions(dir + u'/' + n,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
}

} // namespace movrek::test

// Shift-JIS bytes shown readably when a comparison fails.
namespace QTest {
template <>
inline char *toString(const std::string &s)
{
    return QTest::toString(movrek::codec::toDisplay(s) + QStringLiteral("  [")
                           + QString::fromLatin1(QByteArray(s.data(), static_cast<qsizetype>(s.size())).toHex(' '))
                           + QStringLiteral("]"));
}
} // namespace QTest
