// Saves pictures of the three detail windows on the sample database for the
// documentation. Run under an X display:
//   xvfb-run -a detail_screenshot docs/screenshots
#include "core/views/details.h"
#include "core/views/resultgrids.h"
#include "ui/app/forms.h"
#include "ui/app/mainwindow.h"
#include "ui/detail/batlerd.h"
#include "ui/detail/matchd.h"
#include "ui/detail/taikaid.h"
#include "ui/kit/fonts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <set>

using namespace movrek;
using namespace movrek::ui;
using namespace Qt::StringLiterals;

namespace {

// Expects a window that its DataSet has already shown. It is hidden again after the picture, so
// that the same window object can be filled and shown for the next one. Returns false when the
// window is not exposed in time or the picture can't be written.
bool save(QWidget *w, const QString &path)
{
    if (!QTest::qWaitForWindowExposed(w))
        return false;
    // Exposure only means that the window is on screen; the extra 100 ms let pending layout and
    // paint events run before the grab.
    QTest::qWait(100);
    const bool ok = w->grab().save(path);
    std::printf("%s %s\n", qPrintable(path), ok ? "saved" : "FAILED");
    w->hide();
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installFontSubstitutions();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();

    // Declared before forms, so it is destroyed after it and the directory outlives the windows
    // that use it.
    QTemporaryDir dir;
    for (const QString &name : {u"RKT.TXT"_s, u"SKT.TXT"_s, u"TKT.TXT"_s, u"MKT.TXT"_s})
        QFile::copy(QStringLiteral(MOVREK_SAMPLE_DIR) + u'/' + name, dir.filePath(name));
    Forms forms({dir.path(), dir.filePath(u"MOVREK.INI"_s), {}});
    forms.adopt(forms.fmMain, new TfmMain(forms))->FormCreate();
    auto *matchD = forms.adopt(forms.fmMatchD, new TfmMatchD(forms));
    auto *batlerD = forms.adopt(forms.fmBatlerD, new TfmBatlerD(forms));
    auto *taikaiD = forms.adopt(forms.fmTaikaiD, new TfmTaikaiD(forms));

    const GridSource src = GridSource::of(forms.fmMain->store());
    // The first tournament match with remarks, and the first draw.
    int tournament = -1, draw = -1;
    for (std::int64_t n = 0; n < src.mk.count(); ++n) {
        const TMatchRec m = src.mk.at<TMatchRec>(n);
        // Both searches share one pass and keep the first hit, as an index is set only while it is
        // still negative.
        if (tournament < 0 && m.MatchKind == 2 && !m.Biko.empty() && m.RoundSys != 0)
            tournament = static_cast<int>(n);
        if (draw < 0 && m.Draw)
            draw = static_cast<int>(n);
    }
    // The fighter whose three gauges show the most different colours, the
    // widest gauges among equals.
    int fighter = 0, bestScore = -1;
    TSensekiRec best;
    for (std::int64_t n = 0; n < src.sk.count(); ++n) {
        TSensekiRec s;
        BatlerGrid::fill(src, static_cast<int>(n), s);
        const FighterDetail d = fighterDetail(src.sk.at<TBatlerRec>(n), TTarsaRec{}, s);
        std::set<std::uint32_t> colours;
        int widths = 0;
        // A gauge without width or progress shows nothing of its fore colour, so it adds none to
        // the set.
        for (const Gauge &g : {d.ggWin, d.ggR, d.ggT}) {
            if (g.width > 0 && g.progress > 0)
                colours.insert(g.fore);
            widths += g.width;
        }
        // A colour weighs 1000, so that it counts for more than the widths: two colours with
        // widths 24 and 100 score 2124 and beat one colour with 400, which scores 1400. The strict
        // comparison below keeps the earlier fighter on a tie.
        const int score = static_cast<int>(colours.size()) * 1000 + widths;
        if (score > bestScore) {
            bestScore = score;
            fighter = static_cast<int>(n);
            best = s;
        }
    }
    // The event with the longest name.
    int event = 0;
    std::size_t longest = 0;
    for (std::int64_t n = 0; n < src.tk.count(); ++n) {
        const std::size_t len = src.tk.at<TTaikaiRec>(n).TaikaiName.view().size();
        if (len > longest) {
            longest = len;
            event = static_cast<int>(n);
        }
    }
    std::printf("match %d, draw %d, fighter %d, event %d (%zu bytes)\n", tournament, draw, fighter, event, longest);

    bool ok = true;
    matchD->DataSet(tournament);
    // The call stands before && so that it still runs after an earlier failure; one bad picture
    // doesn't stop the others.
    ok = save(matchD, out + u"/matchd.png"_s) && ok;
    matchD->DataSet(draw);
    ok = save(matchD, out + u"/matchd-draw.png"_s) && ok;
    batlerD->DataSet(fighter, best);
    ok = save(batlerD, out + u"/batlerd.png"_s) && ok;
    taikaiD->DataSet(event);
    ok = save(taikaiD, out + u"/taikaid.png"_s) && ok;
    taikaiD->DataSet(0);
    ok = save(taikaiD, out + u"/taikaid-short.png"_s) && ok;
    return ok ? 0 : 1;
}
