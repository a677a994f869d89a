// Saves a picture of 変更履歴 for the documentation: the sample database
// with a change log of a few evenings of entries (a card added, a fighter
// corrected, an undo and its redo), a row chosen. Run under an X display:
//   xvfb-run -a changelog_screenshot docs/screenshots
#include "core/store/changelog.h"
#include "tests/support/screenshot.h"
#include "ui/entry/changelogwindow.h"

#include <QApplication>
#include <QTableView>

using namespace movrek;
using namespace movrek::ui;
using namespace Qt::StringLiterals;

namespace {

// The time keeps its instant but carries its UTC offset as a fixed one, no longer as the local
// zone of the machine that takes the picture.
ChangeLogEntry entry(QDateTime t, const QString &user, const QString &action, TextFile f, int record,
                     const QString &oldLine, const QString &newLine)
{
    return {t.toOffsetFromUtc(t.offsetFromUtc()), user, action, f, record, oldLine, newLine};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString out = test::setUpPictures(argc, argv);

    test::SampleWindows windows;
    Forms &forms = windows.forms;
    forms.adopt(forms.fmChangeLog, new TfmChangeLog(forms));

    const QDate day(2025, 1, 11);
    // Days count from `day` and the seconds are fixed at 5, so at(1, 9, 2) is 2025-01-12 09:02:05.
    const auto at = [&](int days, int h, int m) { return QDateTime(day.addDays(days), QTime(h, m, 5)); };
    std::vector<ChangeLogEntry> log = {
        entry(at(0, 20, 14), u"tanaka"_s, u"add"_s, TextFile::TKT, 40, {},
              u"40,0,2025,1,11,後楽園ホール,\"新春格闘祭2025\",新春25"_s),
        entry(at(0, 20, 31), u"tanaka"_s, u"add"_s, TextFile::SKT, 80, {},
              u"80,0,北村　蓮,きたむられん,\"KITAMURA Ren\",2,2003,4,2,0,"_s),
    };
    const QString moves[] = {u"腕ひしぎ逆十字固め"_s, u"判定"_s, u"チョークスリーパー"_s, u"ＫＯ"_s, u"判定"_s};
    // Each arg() fills the lowest place marker left, so the calls must stay in the order of the
    // numbers. For i = 4 the line is record 404, match 5, fighters 52 and 48, and 43 as the
    // seconds.
    for (int i = 0; i < 5; ++i)
        log.push_back(entry(at(0, 20, 40 + i), u"tanaka"_s, u"add"_s, TextFile::MKT, 400 + i, {},
                            u"%1,0,40,%2,%3,%4,0,0,5,3,0,%5,0,2,%6,0,0,0,"_s.arg(400 + i)
                                .arg(i + 1)
                                .arg(80 - i * 7)
                                .arg(12 + i * 9)
                                .arg(moves[i])
                                .arg(11 + i * 8)));
    log.push_back(entry(at(1, 9, 2), u"sato"_s, u"set"_s, TextFile::SKT, 3,
                        u"3,0,宮本　哲也,みやもとてつや,\"MIYAMOTO Tetsuya\",5,1997,7,13,0,"_s,
                        u"3,0,宮本　哲也,みやもとてつや,\"MIYAMOTO Tetsuya\",5,1997,7,13,0,2025年1月で引退"_s));
    // An undo is logged as the same change with its two lines swapped. entry() has built its value
    // before push_back can move the vector, so reading log.back() here is fine.
    log.push_back(entry(at(1, 9, 5), u"sato"_s, u"undo"_s, TextFile::SKT, 3, log.back().newLine, log.back().oldLine));
    // log.back() is now the undo, so the redo takes its lines from the correction itself: index 7,
    // after two adds and five matches. Entries put in before it shift that index.
    log.push_back(entry(at(1, 9, 6), u"sato"_s, u"redo"_s, TextFile::SKT, 3, log[7].oldLine, log[7].newLine));
    appendChangeLog(windows.dir.path(), log);

    forms.openChangeLog();
    TfmChangeLog *w = forms.fmChangeLog;
    // The newest entry stands on top: row 0 is the redo, row 1 the undo, row 2 the correction with
    // the remark added.
    w->sg01->setCurrentIndex(w->sg01->model()->index(2, 0));
    return test::savePicture(w, out + u"/changelog.png"_s) ? 0 : 1;
}
