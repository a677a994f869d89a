/*
 * Shows one fighter's details and career results in a small fixed window. The constructor lays out
 * empty controls once; each DataSet call then has fighterDetail prepare the texts and gauges,
 * copies them in and brings the window to the front. The same controls serve fighter after
 * fighter, so DataSet must refill every one of them or the previous fighter's data would stay.
 */
#include "detail/batlerd.h"

#include "app/mainwindow.h"
#include "app/platform/fonts.h"
#include "detail/detailparts.h"
#include "detail/details.h"
#include "detail/gauge.h"
#include "search/batlerg.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace movrek::ui {

using namespace detailparts;

namespace {
constexpr int kClientWidth = 429;
constexpr int kClientHeight = 127;

TGauge *gauge(QWidget *parent, QRect r)
{
    auto *g = new TGauge(parent);
    g->setGeometry(r);
    return g;
}

// The width varies with the data while the height stays as the constructor set it. A gauge of
// width 0 is hidden, and shown again once a later record gives it a width.
void apply(TGauge *g, const Gauge &v)
{
    g->resize(v.width, g->height());
    g->setVisible(v.width > 0);
    g->setProgress(v.progress);
    g->setForeRgb(v.fore);
    g->setBackRgb(v.back);
}
} // namespace

TfmBatlerD::TfmBatlerD(Forms &forms) : Form(forms)
{
    setObjectName(u"fmBatlerD"_s);
    setupDetailWindow(this, u"選手データ詳細"_s, kClientWidth, kClientHeight, 15);

    // Captions on the left, values from one column on; the right half starts
    // at the affiliation.
    constexpr int values = 92;
    // The left column ends 8 pixels short of this: 8 + (216 - 16) = 208. The right one keeps the
    // same margin to the window's edge: 216 + (429 - 216 - 8) = 421.
    constexpr int right = 216;

    laAlpName = fixedLabel(this, QString(), {8, 1, right - 16, 17});
    laTarsa = fixedLabel(this, QString(), {right, 1, kClientWidth - right - 8, 17});

    edNipName = new QLineEdit(this);
    edNipName->setGeometry(8, 19, kClientWidth - 16, 30);
    edNipName->setReadOnly(true);
    edNipName->setFocusPolicy(Qt::ClickFocus);
    edNipName->setFont(pixelFont(kFormFace, 22));
    setBoxColors(edNipName, Qt::white, Qt::black);

    laSei = fixedLabel(this, QString(), {8, 51, right - 16, 17});
    laBiko = fixedLabel(this, QString(), {right, 51, kClientWidth - right - 8, 17});

    auto *Label10 = fixedLabel(this, u"通算成績"_s, {8, 70, values - 12, 18});
    Label10->setObjectName(u"Label10"_s);
    laResult = fixedLabel(this, QString(), {values, 70, 300, 18});
    setBackground(laResult, Qt::white);

    auto *Label1 = fixedLabel(this, u"勝率 全体"_s, {8, 90, values - 12, 17});
    Label1->setObjectName(u"Label1"_s);
    // The width here holds only until the first DataSet, which resizes the gauge.
    ggWin = gauge(this, {values, 92, 213, 13});
    ggWin->setForeColor(QColor(0, 128, 128)); // clTeal

    auto *Label2 = fixedLabel(this, u"ランキング戦"_s, {8, 109, values - 8, 17});
    Label2->setObjectName(u"Label2"_s);
    ggR = gauge(this, {values, 111, 100, 13});
    auto *Label3 = fixedLabel(this, u"トーナメント"_s, {right, 109, 76, 17});
    Label3->setObjectName(u"Label3"_s);
    ggT = gauge(this, {right + 80, 111, 100, 13});

    // Comes after setupDetailWindow, which fixes the size that width() and height() return here.
    restorePlace(u"fmBatlerD", false, {4, 161, width(), height()});
}

TfmBatlerD::~TfmBatlerD()
{
    // An exception leaving a destructor would end the program, hence the call through guarded.
    guarded(nullptr, [this] { savePlace(); });
}

void TfmBatlerD::DataSet(int n, const TSensekiRec &s)
{
    // Both records are read first: one that cannot be read leaves the window
    // as it was.
    DataStore &store = forms().fmMain->store();
    const FighterDetail d = fighterDetail(store.SK().snapshot(), store.RK().snapshot(), n, s);
    setSjisText(edNipName, d.edNipName);
    setSjisText(laAlpName, d.laAlpName);
    setSjisText(laTarsa, d.laTarsa);
    setSjisText(laSei, d.laSei);
    setSjisText(laBiko, d.laBiko);
    setSjisText(laResult, d.laResult);
    apply(ggWin, d.ggWin);
    apply(ggR, d.ggR);
    apply(ggT, d.ggT);
    showInFront(this);
}

void TfmBatlerD::FormClose()
{
    // fmBatlerG may not exist yet, so it is tested before it is closed along with this window.
    if (forms().fmBatlerG)
        forms().fmBatlerG->close();
}

} // namespace movrek::ui
