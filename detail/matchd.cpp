/*
 * Shows one match: event, opponents, result, end time and a bar for the time. The constructor lays
 * out the controls once, and DataSet fills them from a matchDetail result and remembers the match
 * number. The button later hands that number to the review log, so it must always belong to the
 * match on display.
 */
#include "detail/matchd.h"

#include "app/mainwindow.h"
#include "app/platform/fonts.h"
#include "detail/detailparts.h"
#include "detail/details.h"
#include "detail/reviewhook.h"
#include "search/resultgrids.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace movrek::ui {

using namespace detailparts;

namespace {
constexpr int kClientWidth = 495;
constexpr int kClientHeight = 114;
} // namespace

TfmMatchD::TfmMatchD(Forms &forms) : Form(forms)
{
    setObjectName(u"fmMatchD"_s);
    setupDetailWindow(this, u"試合内容"_s, kClientWidth, kClientHeight, 15);

    // The winner's side and the loser's side are columns of their own: the
    // name, the end time and the technique boxes line up under each other.
    constexpr int colA = 34;
    constexpr int colB = 264;
    // Column A ends at 34 + 196 = 230 and column B starts at 264. The VS label fills the 34 pixels
    // between, less 2 on each side: 30.
    constexpr int boxW = 196;

    laDate = fixedLabel(this, QString(), {8, 0, 94, 17});
    laKaijo = fixedLabel(this, QString(), {106, 0, 354, 17});
    SpeedButton1 = reviewButton(this, {kClientWidth - 29, 1, 25, 25});

    laMatchName = fixedLabel(this, QString(), {8, 17, 250, 17});
    laMatchTime = fixedLabel(this, QString(), {colB, 17, boxW, 17});

    const Qt::Alignment centred = Qt::AlignCenter;
    laWin = fixedLabel(this, u"○"_s, {6, 34, 26, 26}, centred);
    laWin->setFont(pixelFont(kFormFace, 23));
    edBatlerA = readOnlyEdit(this, {colA, 35, boxW, 22});
    Label1 = fixedLabel(this, u"VS"_s, {colA + boxW + 2, 35, colB - colA - boxW - 4, 23}, centred);
    Label1->setFont(pixelFont(kFormFace, 20));
    edBatlerB = readOnlyEdit(this, {colB, 35, boxW, 22});
    laLoss = fixedLabel(this, u"×"_s, {colB + boxW + 2, 34, 26, 26}, centred);
    laLoss->setFont(pixelFont(kFormFace, 23));

    edFinTime = readOnlyEdit(this, {colA, 58, boxW, 22});
    edWinName = readOnlyEdit(this, {colB, 58, boxW, 22});

    Label2 = fixedLabel(this, u"試合時間"_s, {8, 80, 64, 17});
    pbTime = new QProgressBar(this);
    // Placed from its right end, which lines up with the loser's boxes: 264 + 196 = 460, so the
    // bar starts at 75, just past the caption ending at 72.
    pbTime->setGeometry(colB + boxW - 385, 83, 385, 11);
    // QProgressBar ignores a value outside its range, so d.pbTime has to be within 0 to 100 or the
    // bar keeps the previous match's length.
    pbTime->setRange(0, 100);
    pbTime->setValue(0);
    pbTime->setTextVisible(false);

    laBiko = fixedLabel(this, QString(), {8, 97, 480, 17});

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { guarded(this, [this] { SpeedButton1Click(); }); });

    restorePlace(u"fmMatchD", false, {5, 260, width(), height()});
}

TfmMatchD::~TfmMatchD()
{
    guarded(nullptr, [this] { savePlace(); });
}

void TfmMatchD::DataSet(int n)
{
    // Everything is read and worded first: a record that cannot be read leaves
    // the window as it was.
    const MatchDetail d = matchDetail(GridSource::of(forms().fmMain->store()), n);
    // Set only once matchDetail has succeeded; after a failed read the button still opens the
    // notes of the match on show.
    match_ = n;
    setSjisText(laDate, d.laDate);
    setSjisText(laKaijo, d.laKaijo);
    setSjisText(laMatchName, d.laMatchName);
    setSjisText(laMatchTime, d.laMatchTime);
    setSjisText(laWin, d.laWin);
    setSjisText(laLoss, d.laLoss);
    setSjisText(edBatlerA, d.edBatlerA);
    setSjisText(edBatlerB, d.edBatlerB);
    setSjisText(edFinTime, d.edFinTime);
    setSjisText(edWinName, d.edWinName);
    setSjisText(laBiko, d.laBiko);
    pbTime->setValue(d.pbTime);
    setBoxColors(edBatlerA, Qt::white, Qt::black);
    // Both cases set the colours, because the box still has those of the match shown before. White
    // on black is the loser's normal look.
    if (d.loserWhite)
        setBoxColors(edBatlerB, Qt::white, Qt::black);
    else
        setBoxColors(edBatlerB, Qt::black, Qt::white);
    showInFront(this);
}

void TfmMatchD::SpeedButton1Click()
{
    // Depends on DataSet having set match_. Nothing happens while the review log window does not
    // exist.
    openReviewLog(forms(), match_, u'M');
}

} // namespace movrek::ui
