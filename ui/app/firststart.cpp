#include "ui/app/firststart.h"

#include "core/base/error.h"
#include "core/store/folderlock.h"
#include "core/store/textfiles.h"
#include "ui/app/places.h"
#include "ui/kit/messages.h"

#include <QDir>
#include <QFile>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace movrek::ui {

namespace {
constexpr int kLockWaitMs = 3000;

// Makes the four text files, each from its sample file or empty; on a failure
// removes the ones it made and returns what went wrong.
QString fill(const QString &dataFolder, const QString &sampleFolder)
{
    const QDir to(dataFolder);
    QStringList made;
    QString problem;
    for (const TextFile f : AllTextFiles) {
        const QString target = to.filePath(textFileName(f));
        if (!sampleFolder.isEmpty()) {
            QFile from(QDir(sampleFolder).filePath(textFileName(f)));
            // QFile::copy refuses a target that exists, so a file already in the folder ends the
            // run with a problem and is not replaced.
            if (!from.copy(target)) {
                problem = from.fileName() + u": "_s + from.errorString();
                break;
            }
            // Noted only after this call has made the file, so the clean-up cannot remove one that
            // was there before.
            made << target;
            // The shipped file may be read-only; the user's copy is theirs to change.
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        } else {
            QFile empty(target);
            // NewOnly makes the open fail on an existing file, which WriteOnly alone would cut to
            // nothing.
            if (!empty.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                problem = target + u": "_s + empty.errorString();
                break;
            }
            made << target;
        }
    }
    // All four or none: if the third file fails, the first two go again. A part left behind would
    // make the next start see a text file and answer NotFirst.
    if (!problem.isEmpty())
        for (const QString &p : made)
            QFile::remove(p);
    return problem;
}
} // namespace

QString firstStartText(const QString &dataFolder, bool offerSample)
{
    QString s =
        u"Movrek のデータベースは、次のデータフォルダにあります。\n\n%1\n\n"
        u"このフォルダには、まだテキストファイル（RKT.TXT・SKT.TXT・TKT.TXT・MKT.TXT）がありません。\n\n"
        u"今あるデータベースを使うときは、「終了」で Movrek を終了してから、四つのテキストファイルと Review フォルダ"
        u"（あれば movrek.INI も）をこのフォルダへコピーしてください。"
        u"別のフォルダにあるデータベースは、「movrek フォルダ名」と起動すれば、そのまま使えます。"_s.arg(
            QDir::toNativeSeparators(dataFolder));
    s += u"\n"_s;
    if (offerSample)
        s += u"\nサンプルで始める: 添付のサンプルをこのフォルダにコピーして始めます"_s;
    s += u"\n空で始める: 空のテキストファイルを作って、空のデータベースで始めます\n"
         u"終了: 何も作らずに終了します"_s;
    return s;
}

QStringList firstStartButtons(bool offerSample)
{
    QStringList b{u"空で始める(&E)"_s, u"終了(&X)"_s};
    if (offerSample)
        b.prepend(u"サンプルで始める(&S)"_s);
    return b;
}

FirstStart startFirstTime(QWidget *parent, const QString &dataFolder, const QString &sampleFolder)
{
    if (!holdsNoTextFile(dataFolder))
        return FirstStart::NotFirst;
    const bool haveSample = holdsDatabase(sampleFolder);
    const QStringList buttons = firstStartButtons(haveSample);
    // The first button starts (from the sample when there is one); the last
    // quits, and so do Escape and the close box.
    const int quit = static_cast<int>(buttons.size()) - 1;
    const int answer = msg::choose(parent, firstStartText(dataFolder, haveSample), buttons, 0, quit);
    if (answer == quit)
        return FirstStart::Quit;
    const bool sample = haveSample && answer == 0;
    try {
        // No import or export of another process runs while the files are made.
        FolderLock lock(dataFolder);
        if (!lock.lock(FolderLock::Exclusive, kLockWaitMs))
            throw MessageError(FolderLock::busyText(dataFolder));
        if (!holdsNoTextFile(dataFolder))
            return FirstStart::NotFirst;
        const QString problem = fill(dataFolder, sample ? sampleFolder : QString());
        if (!problem.isEmpty())
            throw MessageError(u"データフォルダ %1 にテキストファイルを作れません。\n%2"_s.arg(
                QDir::toNativeSeparators(dataFolder), problem));
    } catch (const Error &e) {
        msg::error(parent, e.text());
        return FirstStart::Failed;
    }
    return sample ? FirstStart::Sample : FirstStart::Empty;
}

} // namespace movrek::ui
