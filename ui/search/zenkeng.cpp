#include "search/zenkeng.h"

#include "search/gridmodel.h"
#include "search/gridwindow.h"

#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace movrek::ui {

namespace {
// The hidden cells of a row.
} // namespace

TfmZenkenG::TfmZenkenG(Registry &forms) : GridForm(forms)
{
    setObjectName(u"fmZenkenG"_s);
    setWindowTitle(u"全試合検索"_s);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(designedFont());

    bbMatch = bitmapButton(this, Glyph::Match, u"試合内容(&M)"_s, u"試合の内容を表示します"_s);
    bbTaikai = bitmapButton(this, Glyph::Event, u"大会(&T)"_s, u"大会の内容を表示します"_s);
    bbBatlerA = bitmapButton(this, Glyph::Fighter, u"選手A(&A)"_s, u"選手Aの戦績を表示します"_s);
    bbBatlerB = bitmapButton(this, Glyph::Fighter, u"選手B(&B)"_s, u"選手Bの戦績を表示します"_s);
    bbMatch->setObjectName(u"bbMatch"_s);
    bbTaikai->setObjectName(u"bbTaikai"_s);
    bbBatlerA->setObjectName(u"bbBatlerA"_s);
    bbBatlerB->setObjectName(u"bbBatlerB"_s);

    stackVertically(this, {sg01, buttonPanel(this, {bbMatch, bbTaikai, bbBatlerA, bbBatlerB})}, sg01);

    addCommand(popup, this, u"試合内容"_s, [this] { bbMatchClick(); });
    addCommand(popup, this, u"大会"_s, [this] { bbTaikaiClick(); });
    addCommand(popup, this, u"選手A"_s, [this] { bbBatlerAClick(); });
    addCommand(popup, this, u"選手B"_s, [this] { bbBatlerBClick(); });
    popup->addSeparator();
    addCommand(popup, this, u"閉じる"_s, [this] { close(); });

    onClick(bbMatch, this, [this] { bbMatchClick(); });
    onClick(bbTaikai, this, [this] { bbTaikaiClick(); });
    onClick(bbBatlerA, this, [this] { bbBatlerAClick(); });
    onClick(bbBatlerB, this, [this] { bbBatlerBClick(); });
    onDoubleClick(sg01, this, [this] { sg01DblClick(); });

    restorePlace(u"fmZenkenG", true, {177, 134, 459, 304});
}

TfmZenkenG::~TfmZenkenG()
{
    guarded(nullptr, [this] { savePlace(); });
}

void TfmZenkenG::DataSet()
{
    showFill(ZenkenGrid::fill(GridSource::of(forms().store())));
}

void TfmZenkenG::FormActivate()
{
    const UserSettings &s = forms().settings();
    applyListFont({s.ZTaikai, s.ZTime, s.ZWinCD});
}

void TfmZenkenG::bbMatchClick()
{
    if (const auto m = current(ZenkenGrid::HMatch))
        forms().openMatch(*m);
}

void TfmZenkenG::bbTaikaiClick()
{
    if (const auto t = current(ZenkenGrid::HTaikai)) {
        forms().openEventResults(*t);
        forms().openEventDetail(*t);
    }
}

void TfmZenkenG::bbBatlerAClick()
{
    if (const auto n = current(ZenkenGrid::HBatlerA)) {
        forms().openFighter(*n);
    }
}

void TfmZenkenG::bbBatlerBClick()
{
    if (const auto n = current(ZenkenGrid::HBatlerB)) {
        forms().openFighter(*n);
    }
}

void TfmZenkenG::sg01DblClick()
{
    switch (currentColumn()) {
    case -1: break;
    case 0: bbTaikaiClick(); break;
    case 2: bbBatlerAClick(); break;
    case 4: bbBatlerBClick(); break;
    default: bbMatchClick(); break;
    }
}

} // namespace movrek::ui
