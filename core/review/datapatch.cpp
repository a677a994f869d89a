#include "review/datapatch.h"

#include "store/codec.h"
#include "store/format.h"
#include "store/ioerror.h"
#include "store/savefile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace movrek {

int patchedNumber(int n)
{
    return n + (n > 241 ? 2 : n > 78 ? 1 : 0);
}

namespace {

QString folderName(int n)
{
    return QString::fromStdString(fmt::zeroPad(n, 4));
}

void patchFolder(const QDir &review, int i)
{
    QDir folder(review.filePath(folderName(i)));
    if (!folder.exists())
        return;
    // Taken once; the renames below do not change it. Only names of the note
    // scheme are notes: a backup such as M0100_00.TXT~ or a longer name such
    // as M0100_100.TXT stays as it is, and cannot take a note's new name.
    static const QRegularExpression scheme(QStringLiteral("^M[0-9]{4}_[0-9]{2}\\.TXT$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QStringList names =
        folder.entryList({QStringLiteral("M*")}, QDir::Files, QDir::Name | QDir::IgnoreCase).filter(scheme);
    for (qsizetype k = names.size() - 1; k >= 0; --k) {
        const QString &name = names[k];
        const int number = name.mid(1, 4).toInt();
        const int to = patchedNumber(number);
        if (to == number)
            continue;
        const QString newName = QStringLiteral("M") + folderName(to) + name.mid(5, 7);
        const QString target = review.filePath(folderName(to));
        if (!QDir().mkpath(target))
            continue;
        const QString dest = QDir(target).filePath(newName);
        if (QFileInfo::exists(dest))
            continue;
        QFile::rename(folder.filePath(name), dest);
    }
}

} // namespace

void DataPatch(const QString &programFolder)
{
    const QDir review(QDir(programFolder).filePath(QStringLiteral("Review")));
    if (!review.exists())
        return;
    // From the highest number down: a note moves up into a folder whose own
    // notes have already moved on.
    for (int i = 999; i >= 0; --i)
        patchFolder(review, i);
}

QString renumberMarkPath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("Review/renumbered-55.txt"));
}

bool renumberingDone(const QString &programFolder)
{
    return QFileInfo::exists(renumberMarkPath(programFolder));
}

bool markRenumbered(const QString &programFolder)
{
    const QString path = renumberMarkPath(programFolder);
    if (QFileInfo::exists(path))
        return true;
    try {
        if (!QDir().mkpath(QFileInfo(path).path()))
            return false;
        SaveFile out(path);
        out.write(codec::encodeLiteral(
            u"この観戦記フォルダの試合の観戦記は、Movrek 55 の試合番号になっています\r\n"
            u"（古い番号の試合79～241は1つ、242以上は2つ大きい番号へ付け替え済み）。\r\n"
            u"このファイルがある限り、付け替えは二度と行われません。消さないでください。\r\n"));
        out.commit();
        return true;
    } catch (const IoError &) {
        return false;
    }
}

} // namespace movrek
