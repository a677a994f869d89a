// The main window's commands that write the database for other programs:
// ファイル → CSV ファイル出力 and SQLite ファイル出力.

#include "ui/app/mainwindow.h"

#include "core/opendata/csv.h"
#include "core/opendata/sqlite.h"
#include "core/store/export.h"
#include "ui/kit/background.h"
#include "ui/kit/filedialogs.h"
#include "ui/kit/messages.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace movrek::ui {

void requireCompleteImport(DataStore &store)
{
    ExportReadiness r = exportReadiness(store);
    std::erase_if(r.issues, [](const ExportReadiness::Issue &i) {
        return i.kind != ExportReadiness::NoImport && i.kind != ExportReadiness::RecordsChanged;
    });
    if (!r.ready())
        throw MessageError(r.lines().join(u'\n')
                           + u"\n\nファイル → テキストファイル取り込みで取り込み直してから出力してください。"_s);
}

namespace {

// Runs the export off the window's thread and says what it wrote and where
// (`written`, a line naming the kind and the place), with the counts of the
// text export; record numbers that name no record stop it before anything is
// written.
template <class Write>
void writeOpenData(QWidget *window, DataStore &store, const QString &caption, const QString &written, Write &&write)
{
    opendata::Written w;
    runInBackground(window, caption, [&](const ReportLine &) {
        requireCompleteImport(store);
        w = write(opendata::Source::of(store));
    });
    if (!w.written())
        throw MessageError(opendata::problemLines(w).join(u'\n'));
    msg::info(window, written + u"\n\n"_s + opendata::messageLines(w).join(u'\n'));
}

} // namespace

void TfmMain::mnCsvClick()
{
    const QString dir = files::askFolder(this, u"CSV ファイルを書き出すフォルダ"_s, forms().paths().dataFolder);
    if (dir.isEmpty())
        return;
    opendata::refuseDatabaseFolder(forms().paths().dataFolder, dir);
    writeOpenData(this, store(), u"CSV ファイルを書き出しています…"_s,
                  u"CSV ファイル（5つの表と datapackage.json）を次のフォルダに書き出しました:\n"_s
                      + QDir::toNativeSeparators(dir),
                  [&](const opendata::Source &src) { return opendata::writeCsv(src, dir); });
}

void TfmMain::mnSqliteClick()
{
    const QString file = files::askSaveFile(this, u"SQLite ファイルの書き出し先"_s,
                                            QDir(forms().paths().dataFolder).filePath(u"movrek.sqlite"_s),
                                            u"SQLite データベース (*.sqlite *.sqlite3 *.db);;すべてのファイル (*)"_s);
    if (file.isEmpty())
        return;
    opendata::refuseDatabaseFile(forms().paths().dataFolder, file);
    // The dialog asked before replacing any file; a file that is not an
    // earlier export is named and asked about once more, No first.
    auto replace = opendata::Replace::OnlyOurs;
    if (const opendata::Occupant there = opendata::occupantOf(file);
        !there.replaceable() && there.kind != opendata::Occupant::Folder) {
        if (!msg::confirm(this, there.notOurs(file) + u"。\n置き換えると今の中身はなくなります。置き換えますか？"_s,
                          false))
            return;
        replace = opendata::Replace::Anything;
    }
    writeOpenData(this, store(), u"SQLite ファイルを書き出しています…"_s,
                  u"SQLite ファイルを書き出しました:\n"_s + QDir::toNativeSeparators(file),
                  [&](const opendata::Source &src) { return opendata::writeSqlite(src, file, replace); });
}

} // namespace movrek::ui
