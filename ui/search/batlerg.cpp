/*
 * Shows one fighter's matches in a grid and opens the windows behind a row. DataSet fills the grid
 * and brings the window up; buttons, popup items and double-clicks share the same click methods.
 * The match, event and opponent methods read a record number from the hidden cells of the current
 * row and pass it to the registry, doing nothing on a blank row. Choosing the opponent refills
 * this very window from the opponent's side, so the user can walk from fighter to fighter.
 */
#include "ui/search/batlerg.h"

#include "ui/kit/gridmodel.h"
#include "ui/search/gridwindow.h"

#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace movrek::ui {

namespace {
// The hidden cells of a row.
} // namespace

TfmBatlerG::TfmBatlerG(Registry &forms) : GridForm(forms)
{
    setObjectName(u"fmBatlerG"_s);
    setWindowTitle(u"選手別戦績"_s);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(designedFont());

    bbMatch = bitmapButton(this, Glyph::Match, u"試合内容(&M)"_s, u"試合内容を検索します"_s);
    bbTaikai = bitmapButton(this, Glyph::Event, u"大会(&T)"_s, u"大会の内容を検索します"_s);
    bbBatlerB = bitmapButton(this, Glyph::Fighter, u"選手B(&B)"_s, u"対戦相手の戦績を検索します"_s);
    bbMatch->setObjectName(u"bbMatch"_s);
    bbTaikai->setObjectName(u"bbTaikai"_s);
    bbBatlerB->setObjectName(u"bbBatlerB"_s);
    bbAnalysis = bitmapButton(this, Glyph::Chart, u"分析(&A)"_s, u"この選手の戦績を分析します"_s);
    bbAnalysis->setObjectName(u"bbAnalysis"_s);

    stackVertically(this, {sg01, buttonPanel(this, {bbMatch, bbTaikai, bbBatlerB, bbAnalysis})}, sg01);

    addCommand(popup, this, u"大会(&T)"_s, [this] { bbTaikaiClick(); });
    addCommand(popup, this, u"試合(&M)"_s, [this] { bbMatchClick(); });
    addCommand(popup, this, u"対戦相手(&B)"_s, [this] { bbBatlerBClick(); });
    popup->addSeparator();
    addCommand(popup, this, u"閉じる(&C)"_s, [this] { closeClick(); });
    // Has to come after addSeparator: the item is moved to just before the first separator, and
    // without one it would stay at the end, below 閉じる.
    addHeadToHead(BatlerGrid::HFighter, BatlerGrid::HOpponent);

    onClick(bbMatch, this, [this] { bbMatchClick(); });
    onClick(bbTaikai, this, [this] { bbTaikaiClick(); });
    onClick(bbBatlerB, this, [this] { bbBatlerBClick(); });
    onClick(bbAnalysis, this, [this] { bbAnalysisClick(); });
    onDoubleClick(sg01, this, [this] { sg01DblClick(); });

    // Wide enough for its four buttons.
    restorePlace(u"fmBatlerG", true, {237, 162, 400, 283});
    restoreColumnWidths(forms.paths().settingsPath, u"fmBatlerG", this);
}

TfmBatlerG::~TfmBatlerG()
{
    guarded(nullptr, [this] {
        savePlace();
        saveColumnWidths(forms().paths().settingsPath, u"fmBatlerG", this);
    });
}

void TfmBatlerG::DataSet(int n, TSensekiRec &s)
{
    // The fill is complete before showFill swaps the rows in, so a read that throws leaves the old
    // rows standing.
    showFill(BatlerGrid::fill(GridSource::of(forms().store()), n, s));
}

void TfmBatlerG::FormActivate()
{
    const UserSettings &s = forms().settings();
    applyListFont({s.BTaikai, s.BTime, s.BWinCD});
}

void TfmBatlerG::bbMatchClick()
{
    if (const auto m = current(BatlerGrid::HMatch))
        forms().openMatch(*m);
}

void TfmBatlerG::bbTaikaiClick()
{
    if (const auto t = current(BatlerGrid::HTaikai)) {
        forms().openEventDetail(*t);
        forms().openEventResults(*t);
    }
}

void TfmBatlerG::bbBatlerBClick()
{
    if (const auto opponent = current(BatlerGrid::HOpponent)) {
        TSensekiRec s;
        // DataSet comes first because it counts the opponent's record into s, which the detail
        // window is then given. The optional holds its own copy of the number, so replacing the
        // row it came from does no harm.
        DataSet(*opponent, s);
        forms().openFighterDetail(*opponent, s);
    }
}

void TfmBatlerG::bbAnalysisClick()
{
    if (isVisible())
        forms().openAnalysis(grid().fighter());
}

void TfmBatlerG::closeClick()
{
    // The fighter detail closes this window as it closes.
    forms().closeFighterDetail();
}

void TfmBatlerG::sg01DblClick()
{
    // Columns count from 0: a double-click in column 1, say, falls to the default and opens the
    // match.
    switch (currentColumn()) {
    case -1: break;
    case 0: bbTaikaiClick(); break;
    case 2: bbBatlerBClick(); break;
    default: bbMatchClick(); break;
    }
}

} // namespace movrek::ui
