/*
 * Shows the matches of one event and opens the match or either fighter behind the current row.
 * DataSet fills the grid and keeps the event number for eventNumber. Buttons, popup items and
 * double-clicks meet in the same click methods, while the closing item goes through the event
 * detail, which takes this window down with it.
 */
#include "ui/search/taikaig.h"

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

TfmTaikaiG::TfmTaikaiG(Registry &forms) : GridForm(forms)
{
    setObjectName(u"fmTaikaiG"_s);
    setWindowTitle(u"大会結果一覧"_s);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowContextHelpButtonHint);
    setFont(designedFont());

    bbMatch = bitmapButton(this, Glyph::Match, u"試合内容(&M)"_s, u"試合内容を表示します"_s);
    bbBatlerA = bitmapButton(this, Glyph::Fighter, u"選手A(&A)"_s, u"選手Aの戦績を表示します"_s);
    bbBatlerB = bitmapButton(this, Glyph::Fighter, u"選手B(&B)"_s, u"選手Bの戦績を表示します"_s);
    bbMatch->setObjectName(u"bbMatch"_s);
    bbBatlerA->setObjectName(u"bbBatlerA"_s);
    bbBatlerB->setObjectName(u"bbBatlerB"_s);

    stackVertically(this, {sg01, buttonPanel(this, {bbMatch, bbBatlerA, bbBatlerB})}, sg01);

    addCommand(popup, this, u"試合"_s, [this] { bbMatchClick(); });
    addCommand(popup, this, u"選手A"_s, [this] { bbBatlerAClick(); });
    addCommand(popup, this, u"選手B"_s, [this] { bbBatlerBClick(); });
    popup->addSeparator();
    addCommand(popup, this, u"閉じる"_s, [this] { closeClick(); });
    // Fighter A is given first, so the head-to-head is seen from A's side. The separator must
    // exist by now, as the item is placed before it.
    addHeadToHead(TaikaiGrid::HBatlerA, TaikaiGrid::HBatlerB);

    onClick(bbMatch, this, [this] { bbMatchClick(); });
    onClick(bbBatlerA, this, [this] { bbBatlerAClick(); });
    onClick(bbBatlerB, this, [this] { bbBatlerBClick(); });
    onDoubleClick(sg01, this, [this] { sg01DblClick(); });

    restorePlace(u"fmTaikaiG", true, {242, 133, 397, 304});
    restoreColumnWidths(forms.paths().settingsPath, u"fmTaikaiG", this);
}

TfmTaikaiG::~TfmTaikaiG()
{
    guarded(nullptr, [this] {
        savePlace();
        saveColumnWidths(forms().paths().settingsPath, u"fmTaikaiG", this);
    });
}

void TfmTaikaiG::DataSet(int t)
{
    showFill(TaikaiGrid::fill(GridSource::of(forms().store()), t));
    // Set last: if the fill throws, event_ still names the event whose rows are on show. While
    // showFill runs, and so in the FormActivate it calls, eventNumber gives the previous event, or
    // -1 on the first fill.
    event_ = t;
}

void TfmTaikaiG::FormActivate()
{
    const UserSettings &s = forms().settings();
    // The first switch, a user setting in the other two grids, is fixed to off here, since the
    // rows all belong to one event.
    applyListFont({false, s.TTime, s.TWinCD});
}

void TfmTaikaiG::bbMatchClick()
{
    if (const auto m = current(TaikaiGrid::HMatch))
        forms().openMatch(*m);
}

void TfmTaikaiG::bbBatlerAClick()
{
    if (const auto n = current(TaikaiGrid::HBatlerA)) {
        forms().openFighter(*n);
    }
}

void TfmTaikaiG::bbBatlerBClick()
{
    if (const auto n = current(TaikaiGrid::HBatlerB)) {
        forms().openFighter(*n);
    }
}

void TfmTaikaiG::closeClick()
{
    // The event detail closes this window as it closes.
    forms().closeEventDetail();
}

void TfmTaikaiG::sg01DblClick()
{
    switch (currentColumn()) {
    // -1 means there is no current cell. A double-click in column 0 or 2 falls to the default and
    // opens the match.
    case -1: break;
    case 1: bbBatlerAClick(); break;
    case 3: bbBatlerBClick(); break;
    default: bbMatchClick(); break;
    }
}

} // namespace movrek::ui
