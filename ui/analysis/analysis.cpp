/*
 * Builds the window with one fighter's analysis and fills it. The constructor lays out empty tabs,
 * grids and charts; DataSet then computes one FighterAnalysis from the store and hands its tables
 * to the grids and its years to the bar chart. The ratings travel separately: DataSet asks for
 * them through whenReady, and ratingsReady fills the rating tab, either during that call or later.
 * fighter_ ties these parts together, since the buttons open windows for it and ratingsReady uses
 * it to drop results that come too late.
 */
#include "ui/analysis/analysis.h"

#include "core/base/codec.h"
#include "core/base/error.h"
#include "core/ratings/keeper.h"
#include "core/settings/inifile.h"
#include "core/store/datastore.h"
#include "core/views/analysis.h"
#include "ui/analysis/ratingchart.h"
#include "ui/analysis/textgrid.h"
#include "ui/analysis/yearchart.h"
#include "ui/kit/background.h"
#include "ui/kit/buttons.h"
#include "ui/kit/fittext.h"
#include "ui/kit/fonts.h"
#include "ui/kit/stringgrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace movrek::ui {

namespace {

QWidget *page(QTabWidget *tabs, const QString &name, const QString &caption, const QString &hint)
{
    auto *w = new QWidget(tabs);
    w->setObjectName(name);
    const int i = tabs->addTab(w, caption);
    tabs->setTabToolTip(i, hint);
    return w;
}

QVBoxLayout *column(QWidget *w, int margin = 4)
{
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(margin, margin, margin, margin);
    l->setSpacing(4);
    return l;
}

TTextGrid *grid(QWidget *parent, const QString &name, const QString &hint)
{
    auto *g = new TTextGrid(parent);
    g->setObjectName(name);
    g->setToolTip(hint);
    return g;
}

} // namespace

TfmAnalysis::TfmAnalysis(Registry &forms) : Form(forms)
{
    setObjectName(u"fmAnalysis"_s);
    setWindowTitle(u"選手分析"_s);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(designedFont());

    edNipName = new QLineEdit(this);
    edNipName->setObjectName(u"edNipName"_s);
    edNipName->setReadOnly(true);
    // Click focus keeps the read-only box out of the Tab order, while its text can still be
    // selected and copied with the mouse.
    edNipName->setFocusPolicy(Qt::ClickFocus);
    edNipName->setFont(pixelFont(u"ＭＳ Ｐゴシック"_s, 20));
    tipWhenCut(edNipName);
    laResult = new FitLabel(this);
    laResult->setObjectName(u"laResult"_s);
    // QLabel guesses the format by default, so text that looks like markup would otherwise be
    // drawn as rich text.
    laResult->setTextFormat(Qt::PlainText);

    pcAnalysis = new QTabWidget(this);
    pcAnalysis->setObjectName(u"pcAnalysis"_s);

    QWidget *summary = page(pcAnalysis, u"tsSummary"_s, u"概要(&S)"_s,
                            u"通算成績を試合の種別と形式で分け、連勝・連敗・無敗などを表示します"_s);
    sgSplit = grid(summary, u"sgSplit"_s, u"全体と、試合の種別・形式ごとの成績"_s);
    sgSummary =
        grid(summary, u"sgSummary"_s, u"現在の連続、最長の連勝・連敗・無敗、初戦と最終戦、1本勝負の勝ちの時間"_s);
    sgSplit->setFitRows(true);
    sgSummary->setFitRows(true);
    QVBoxLayout *s = column(summary);
    s->addWidget(sgSplit);
    s->addWidget(sgSummary);
    s->addStretch(1);

    QWidget *years = page(pcAnalysis, u"tsYear"_s, u"年度別(&Y)"_s, u"大会の年ごとの成績と、その棒グラフ"_s);
    sgYear = grid(years, u"sgYear"_s, u"大会の年ごとの成績"_s);
    chYear = new TYearChart(years);
    chYear->setObjectName(u"chYear"_s);
    chYear->setToolTip(u"年ごとの勝ち・負け・引き分けの数（青 勝、赤 敗、黄 分）"_s);
    QVBoxLayout *y = column(years);
    y->addWidget(sgYear, 2);
    y->addWidget(chYear, 3);

    QWidget *techniques =
        page(pcAnalysis, u"tsWinCD"_s, u"決め技別(&W)"_s, u"勝った決め技と負けた決め技の回数と割合"_s);
    sgWinCD = grid(techniques, u"sgWinCD"_s, u"勝った試合の決め技。割合は勝ち全体に対して"_s);
    sgLossCD = grid(techniques, u"sgLossCD"_s, u"負けた試合の決め技。割合は負け全体に対して"_s);
    auto *t = new QHBoxLayout(techniques);
    t->setContentsMargins(4, 4, 4, 4);
    t->addWidget(sgWinCD);
    t->addWidget(sgLossCD);

    QWidget *opponents = page(pcAnalysis, u"tsOpponent"_s, u"対戦相手別(&O)"_s,
                              u"対戦相手ごとの成績。ダブルクリックか Enter で対戦成績"_s);
    sgOpponent = grid(opponents, u"sgOpponent"_s, u"ダブルクリックか Enter で、この相手との対戦成績を表示します"_s);
    bbHeadToHead = bitmapButton(opponents, Glyph::Match, u"対戦成績(&H)"_s, u"この相手との全試合を表示します"_s);
    bbBatlerB = bitmapButton(opponents, Glyph::Fighter, u"対戦相手(&B)"_s, u"対戦相手の戦績を表示します"_s);
    bbHeadToHead->setObjectName(u"bbHeadToHead"_s);
    bbBatlerB->setObjectName(u"bbBatlerB"_s);
    QVBoxLayout *o = column(opponents, 0);
    o->setSpacing(0);
    o->addWidget(sgOpponent, 1);
    o->addWidget(buttonPanel(opponents, {bbHeadToHead, bbBatlerB}));

    QWidget *rating = page(pcAnalysis, u"tsRating"_s, u"格付け推移(&G)"_s,
                           u"全履歴レーティング（線と ± の帯）とイロレーティングの、試合の日ごとの移り変わり"_s);
    laRatingBest = new FitLabel(rating);
    laRatingBest->setObjectName(u"laRatingBest"_s);
    laRatingBest->setTextFormat(Qt::PlainText);
    chRating = new TRatingChart(rating);
    chRating->setObjectName(u"chRating"_s);
    chRating->setToolTip(u"試合の日ごとの格付け（青 全履歴レーティングと ±、青緑 イロレーティング）。点の上で、"
                         u"その日の試合と格付け"_s);
    QVBoxLayout *g = column(rating);
    g->addWidget(laRatingBest);
    g->addWidget(chRating, 1);

    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(6, 6, 6, 6);
    top->setSpacing(4);
    // Without this the layout would impose its own minimum size on the window, and the user could
    // not make it smaller than the contents ask for.
    top->setSizeConstraint(QLayout::SetNoConstraint);
    top->addWidget(edNipName);
    top->addWidget(laResult);
    top->addWidget(pcAnalysis, 1);

    onClick(bbHeadToHead, this, [this] { bbHeadToHeadClick(); });
    onClick(bbBatlerB, this, [this] { bbBatlerBClick(); });
    onDoubleClick(sgOpponent, this, [this] { bbHeadToHeadClick(); });

    restorePlace(u"fmAnalysis", true, {200, 110, 600, 460});
    restoreColumnWidths(forms.paths().settingsPath, u"fmAnalysis", this);
}

TfmAnalysis::~TfmAnalysis()
{
    // The grids still exist here, as Qt deletes child widgets only in the base class destructor.
    // An exception must not leave a destructor, so the saving runs inside guarded.
    guarded(nullptr, [this] {
        savePlace();
        saveColumnWidths(forms().paths().settingsPath, u"fmAnalysis", this);
    });
}

void TfmAnalysis::DataSet(int n)
{
    // Everything is read first: a record that cannot be read leaves the window as it was.
    const FighterAnalysis a = analyseFighter(GridSource::of(forms().store()), n);
    const std::string name = a.fullName();
    // Set only after the analysis and the name have been obtained, so a failed call leaves the
    // buttons on the old fighter. It must also come before whenReady below, whose callback may run
    // at once and compares its number with fighter_.
    fighter_ = n;
    edNipName->setText(codec::toDisplay(name));
    edNipName->setCursorPosition(0);
    laResult->setText(codec::toDisplay(a.headline()));
    sgSplit->setTable(a.splitTable());
    sgSummary->setTable(a.summaryTable());
    sgYear->setTable(a.yearTable());
    chYear->setYears(a.years);
    sgWinCD->setTable(a.techniqueTable(Outcome::Win));
    sgLossCD->setTable(a.techniqueTable(Outcome::Loss));
    sgOpponent->setTable(a.opponentTable());
    // The ratings come when they are ready: at once when they are kept.
    const RatingParams params = readRatingParams(IniFile(forms().paths().settingsPath));
    // A false result means that the callback has still to run, so the previous fighter's curve is
    // cleared and a waiting text takes its place. Clearing after a callback that already ran would
    // wipe the new curve.
    if (!whenReady(this, forms().ratings().ratings(GridSource::of(forms().store()), params),
                   [this, n](const QFuture<std::shared_ptr<const Ratings>> &done) { ratingsReady(done, n); })) {
        chRating->setCurve(nullptr);
        laRatingBest->setText(u"格付けを計算しています…"_s);
    }
    showInFront(this);
    FormActivate();
}

void TfmAnalysis::ratingsReady(const QFuture<std::shared_ptr<const Ratings>> &done, int fighter)
{
    // With DataSet(7) followed by DataSet(12) before the ratings are ready, fighter_ is 12 and the
    // callback that carries 7 ends here, leaving the tab to the one for 12.
    if (fighter != fighter_)
        return; // another fighter is shown by now
    // QFuture::result throws the exception the calculation ended with, so a failure there reaches
    // the same handler as one in building the curve.
    try {
        auto curve = std::make_shared<const FighterRatings>(FighterRatings::of(done.result(), fighter));
        // Read before the next line moves the pointer away and leaves curve null.
        laRatingBest->setText(curve->bestText());
        chRating->setCurve(std::move(curve));
    } catch (const Error &e) {
        // The rest of the analysis stands; the tab says why it has no curve.
        chRating->setCurve(nullptr);
        laRatingBest->setText(u"格付けを計算できませんでした: "_s + e.text());
    }
}

void TfmAnalysis::FormActivate()
{
    // The charts take the list font too; the rating chart measures its margins and labels with it.
    const QFont font = listFont(forms(), this);
    for (TTextGrid *g : {sgSplit, sgSummary, sgYear, sgWinCD, sgLossCD, sgOpponent})
        g->applyListFont(font);
    chYear->setFont(font);
    chRating->setFont(font);
}

void TfmAnalysis::bbHeadToHeadClick()
{
    // Without a current row there is no opponent number, and the click does nothing.
    if (const auto opponent = sgOpponent->current())
        forms().openHeadToHead(fighter_, static_cast<int>(*opponent));
}

void TfmAnalysis::bbBatlerBClick()
{
    if (const auto opponent = sgOpponent->current())
        forms().openFighter(static_cast<int>(*opponent));
}

} // namespace movrek::ui
