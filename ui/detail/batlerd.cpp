/*
 * Builds a fixed-size window that shows one fighter's names, remark, totals and three win-rate
 * gauges. The constructor lays out empty controls at pixel positions; DataSet then turns a fighter
 * number and the counted totals into a FighterDetail of ready-worded texts and gauge values, and
 * copies it into the controls. fighter_ keeps the number for the two buttons, which hand it to the
 * form registry to open other windows. The place on screen is restored at the end of construction
 * and saved in the destructor.
 */
#include "ui/detail/batlerd.h"

#include "core/views/details.h"
#include "ui/detail/detailparts.h"
#include "ui/detail/gauge.h"
#include "ui/kit/buttons.h"
#include "ui/kit/fittext.h"
#include "ui/kit/fonts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace movrek::ui {

using namespace detailparts;

namespace {
constexpr int kClientWidth = 429;
constexpr int kClientHeight = 151;
// Captions on the left, values from one column on; the right half starts at
// the affiliation.
constexpr int kValues = 92;
// Leaves 8 pixels between the halves: a left label runs from 8 to 208 (216 - 16 wide), the right
// one from 216 to 421.
constexpr int kRight = 216;

TGauge *gauge(QWidget *parent, QRect r)
{
    auto *g = new TGauge(parent);
    g->setGeometry(r);
    return g;
}

// The width is data too: it comes from the detail, while the height stays as laid out. A width of
// 0 hides the gauge.
void apply(TGauge *g, const Gauge &v)
{
    g->resize(v.width, g->height());
    g->setVisible(v.width > 0);
    g->setProgress(v.progress);
    g->setForeRgb(v.fore);
    g->setBackRgb(v.back);
}
} // namespace

TfmBatlerD::TfmBatlerD(Registry &forms) : Form(forms)
{
    setObjectName(u"fmBatlerD"_s);
    setupDetailWindow(this, u"選手データ詳細"_s, kClientWidth, kClientHeight, 15);

    laAlpName = fixedLabel(this, QString(), {8, 1, kRight - 16, 17});
    laTarsa = fixedLabel(this, QString(), {kRight, 1, kClientWidth - kRight - 8, 17});

    // readOnlyEdit would give button-face colours, so this white box is set up by hand. Click
    // focus keeps it out of the Tab order while its text can still be selected and copied.
    edNipName = new QLineEdit(this);
    edNipName->setGeometry(8, 19, kClientWidth - 16, 30);
    edNipName->setReadOnly(true);
    edNipName->setFocusPolicy(Qt::ClickFocus);
    tipWhenCut(edNipName);
    edNipName->setFont(pixelFont(kFormFace, 22));
    setBoxColors(edNipName, Qt::white, Qt::black);

    laSei = fixedLabel(this, QString(), {8, 51, kRight - 16, 17});
    laBiko = fixedLabel(this, QString(), {kRight, 51, kClientWidth - kRight - 8, 17});

    auto *Label10 = fixedLabel(this, u"通算成績"_s, {8, 70, kValues - 12, 18});
    Label10->setObjectName(u"Label10"_s);
    laResult = fixedLabel(this, QString(), {kValues, 70, 240, 18});
    setBackground(laResult, Qt::white);

    auto *Label1 = fixedLabel(this, u"勝率 全体"_s, {8, 90, kValues - 12, 17});
    Label1->setObjectName(u"Label1"_s);
    ggWin = gauge(this, {kValues, 92, 213, 13});
    // Holds until the first DataSet, where apply sets both colours from the detail.
    ggWin->setForeColor(QColor(0, 128, 128)); // clTeal

    auto *Label2 = fixedLabel(this, u"ランキング戦"_s, {8, 109, kValues - 8, 17});
    Label2->setObjectName(u"Label2"_s);
    ggR = gauge(this, {kValues, 111, 100, 13});
    auto *Label3 = fixedLabel(this, u"トーナメント"_s, {kRight, 109, 76, 17});
    Label3->setObjectName(u"Label3"_s);
    ggT = gauge(this, {kRight + 80, 111, 100, 13});
    // Right of the totals, above the overall gauge at its widest.
    bbAnalysis = bitmapButton(this, Glyph::Chart, u"分析(&A)"_s, u"この選手の戦績を分析します"_s,
                              {kClientWidth - 8 - 84, 69, 84, 21});
    bbAnalysis->setFont(pixelFont(kFormFace, 12));
    onClick(bbAnalysis, this, [this] { bbAnalysisClick(); });
    // Under the gauges, below 分析.
    bbCorrect = bitmapButton(this, std::nullopt, u"修正(&C)"_s, u"この選手のデータを修正します"_s,
                             {kClientWidth - 8 - 84, 128, 84, 21});
    bbCorrect->setFont(pixelFont(kFormFace, 12));
    onClick(bbCorrect, this, [this] { bbCorrectClick(); });

    laAlpName->setObjectName(u"laAlpName"_s);
    laTarsa->setObjectName(u"laTarsa"_s);
    edNipName->setObjectName(u"edNipName"_s);
    laSei->setObjectName(u"laSei"_s);
    laBiko->setObjectName(u"laBiko"_s);
    laResult->setObjectName(u"laResult"_s);
    ggWin->setObjectName(u"ggWin"_s);
    ggR->setObjectName(u"ggR"_s);
    ggT->setObjectName(u"ggT"_s);
    bbAnalysis->setObjectName(u"bbAnalysis"_s);
    bbCorrect->setObjectName(u"bbCorrect"_s);
    // setupDetailWindow has fixed the size by now, so width() and height() are 429 and 151.
    restorePlace(u"fmBatlerD", false, {.left = 161, .top = 4, .width = width(), .height = height()});
}

TfmBatlerD::~TfmBatlerD()
{
    // An exception must not leave a destructor, so the save runs inside guarded; it gets nullptr
    // because this window is already going away.
    guarded(nullptr, [this] { savePlace(); });
}

void TfmBatlerD::DataSet(int n, const TSensekiRec &s)
{
    // Both records are read first: one that cannot be read leaves the window
    // as it was.
    DataStore &store = forms().store();
    const FighterDetail d = fighterDetail(store.SK().snapshot(), store.RK().snapshot(), n, s);
    setSjisText(edNipName, d.edNipName);
    setSjisText(laAlpName, d.laAlpName);
    setSjisText(laTarsa, d.laTarsa);
    setSjisText(laSei, d.laSei);
    setSjisText(laBiko, d.laBiko);
    setSjisText(laResult, d.laResult);
    // A long Latin name, affiliation or remark takes the room its neighbour
    // on the line leaves.
    shareLine(laAlpName, laTarsa, 8, kRight, kClientWidth - 8, 8);
    shareLine(laSei, laBiko, 8, kRight, kClientWidth - 8, 8);
    apply(ggWin, d.ggWin);
    apply(ggR, d.ggR);
    apply(ggT, d.ggT);
    // Set after the texts and gauges, so the buttons keep the former number if a step before this
    // throws.
    fighter_ = n;
    showInFront(this);
}

void TfmBatlerD::bbAnalysisClick()
{
    // -1 means no fighter has been loaded yet; 0 is a number like the others, hence >= and not >.
    if (fighter_ >= 0)
        forms().openAnalysis(fighter_);
}

void TfmBatlerD::bbCorrectClick()
{
    if (fighter_ >= 0)
        forms().editFighter(fighter_);
}

void TfmBatlerD::FormClose()
{
    forms().closeFighterResults();
}

} // namespace movrek::ui
