// The main window's command that writes the organisation's results site:
// ファイル → Web サイト出力.

#include "ui/app/mainwindow.h"

#include "core/ratings/keeper.h"
#include "core/site/ranking.h"
#include "core/site/site.h"
#include "ui/kit/background.h"
#include "ui/kit/filedialogs.h"
#include "ui/kit/messages.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace movrek::ui {

void TfmMain::mnSiteClick()
{
    const QString dir = files::askFolder(this, u"Web サイトを書き出すフォルダ"_s, forms().paths().dataFolder);
    if (dir.isEmpty())
        return;
    opendata::refuseDatabaseFolder(forms().paths().dataFolder, dir);
    site::Options options;
    options.dataFolder = forms().paths().dataFolder;
    options.order = nameOrderOf(settings().NameOrder);
    options.locale = collationLocale();
    // The notes may be private: left out unless the person says so.
    options.notes = msg::confirm(
        this, u"観戦記もサイトに載せますか？\n（観戦記は公開するつもりのない私的なものかもしれません）"_s, false);
    // A complete import is asked for before the ratings are, which read the
    // records; asked for here, on the windows' thread, which the kept ratings
    // belong to.
    requireCompleteImport(store());
    const QFuture<std::shared_ptr<const Ratings>> ratings =
        app_.ratings().ratings(GridSource::of(store()), readRatingParams(IniFile(forms().paths().settingsPath)));
    site::Result r;
    runInBackground(this, u"Web サイトを書き出しています…"_s, [&](const ReportLine &line, const ReportStatus &status) {
        // The ranking as the ranking window shows it, by its parameters.
        status(u"格付けを計算しています"_s);
        site::setRanking(options, ratings.result());
        site::Progress progress;
        progress.step = line;
        progress.files = [&status](std::int64_t done, std::int64_t total) {
            status(u"ファイル %1 / %2"_s.arg(done).arg(total));
        };
        r = site::writeSite(opendata::Source::of(store()), dir, options, progress);
    });
    if (!r.wroteAnything())
        throw MessageError(opendata::problemLines(r.data).join(u'\n'));
    QStringList lines = site::countLines(r);
    if (const QStringList unshown = site::unshownLines(r); !unshown.isEmpty())
        lines << QString() << unshown;
    msg::info(this, u"Web サイトを次のフォルダに書き出しました（index.html がトップページです）:\n"_s
                        + QDir::toNativeSeparators(dir) + u"\n\n"_s + lines.join(u'\n'));
}

} // namespace movrek::ui
