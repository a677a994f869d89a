/*
 * Builds and fills a fixed-size window for one match: date, venue, the two fighters side by side,
 * the finish, a time bar and a remark. DataSet gets everything already worded from matchDetail,
 * then copies it into the controls and sets the colours of the fighters' boxes. match_ holds the
 * number shown for the two buttons, which pass it to the form registry to open the notes or the
 * card of matches. The place on screen is restored as the last step of construction and saved on
 * destruction.
 */
#include "ui/detail/matchd.h"

#include "core/views/details.h"
#include "core/views/resultgrids.h"
#include "ui/detail/detailparts.h"
#include "ui/kit/buttons.h"
#include "ui/kit/fonts.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace movrek::ui {

using namespace detailparts;

namespace {
constexpr int kClientWidth = 495;
constexpr int kClientHeight = 114;
// The winner's side and the loser's side are columns of their own: the name,
// the end time and the technique boxes line up under each other.
constexpr int kColA = 34;
// Column A ends at 34 + 196 = 230; the 34 pixels up to column B hold the VS label, 30 wide with 2
// free on either side.
constexpr int kColB = 264;
constexpr int kBoxW = 196;
constexpr int kCorrectWidth = 60;
} // namespace

TfmMatchD::TfmMatchD(Registry &forms) : Form(forms)
{
    setObjectName(u"fmMatchD"_s);
    setupDetailWindow(this, u"試合内容"_s, kClientWidth, kClientHeight, 15);

    laDate = fixedLabel(this, QString(), {8, 0, 94, 17});
    // Ends at 460, 6 pixels short of the notes button at 466.
    laKaijo = fixedLabel(this, QString(), {106, 0, 354, 17});
    SpeedButton1 = reviewButton(this, {kClientWidth - 29, 1, 25, 25});

    laMatchName = fixedLabel(this, QString(), {8, 17, 250, 17});
    laMatchTime = fixedLabel(this, QString(), {kColB, 17, kBoxW, 17});

    const Qt::Alignment centred = Qt::AlignCenter;
    laWin = fixedLabel(this, u"○"_s, {6, 34, 26, 26}, centred);
    laWin->setFont(pixelFont(kFormFace, 23));
    edBatlerA = readOnlyEdit(this, {kColA, 35, kBoxW, 22});
    Label1 = fixedLabel(this, u"VS"_s, {kColA + kBoxW + 2, 35, kColB - kColA - kBoxW - 4, 23}, centred);
    Label1->setFont(pixelFont(kFormFace, 20));
    edBatlerB = readOnlyEdit(this, {kColB, 35, kBoxW, 22});
    laLoss = fixedLabel(this, u"×"_s, {kColB + kBoxW + 2, 34, 26, 26}, centred);
    laLoss->setFont(pixelFont(kFormFace, 23));

    edFinTime = readOnlyEdit(this, {kColA, 58, kBoxW, 22});
    edWinName = readOnlyEdit(this, {kColB, 58, kBoxW, 22});

    Label2 = fixedLabel(this, u"試合時間"_s, {8, 80, 64, 17});
    pbTime = new QProgressBar(this);
    // Right-aligned with column B: the bar runs from 75 to 460, clear of its caption, which ends
    // at 72.
    pbTime->setGeometry(kColB + kBoxW - 385, 83, 385, 11);
    pbTime->setRange(0, 100);
    pbTime->setValue(0);
    pbTime->setTextVisible(false);

    // The remark ends at 424 and the button starts at 428; the button's foot is at 96 + 18 = 114,
    // the client height.
    laBiko = fixedLabel(this, QString(), {8, 97, 480 - 4 - kCorrectWidth, 17});
    bbCorrect = bitmapButton(this, std::nullopt, u"修正(&C)"_s, u"この試合のデータを修正します"_s,
                             {8 + 480 - kCorrectWidth, 96, kCorrectWidth, 18});
    bbCorrect->setFont(pixelFont(kFormFace, 12));
    onClick(bbCorrect, this, [this] { bbCorrectClick(); });

    laDate->setObjectName(u"laDate"_s);
    laKaijo->setObjectName(u"laKaijo"_s);
    SpeedButton1->setObjectName(u"SpeedButton1"_s);
    laMatchName->setObjectName(u"laMatchName"_s);
    laMatchTime->setObjectName(u"laMatchTime"_s);
    laWin->setObjectName(u"laWin"_s);
    edBatlerA->setObjectName(u"edBatlerA"_s);
    Label1->setObjectName(u"Label1"_s);
    edBatlerB->setObjectName(u"edBatlerB"_s);
    laLoss->setObjectName(u"laLoss"_s);
    edFinTime->setObjectName(u"edFinTime"_s);
    edWinName->setObjectName(u"edWinName"_s);
    Label2->setObjectName(u"Label2"_s);
    pbTime->setObjectName(u"pbTime"_s);
    laBiko->setObjectName(u"laBiko"_s);
    bbCorrect->setObjectName(u"bbCorrect"_s);

    // An exception must not travel through Qt's signal dispatch, so the handler runs inside
    // guarded.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { guarded(this, [this] { SpeedButton1Click(); }); });

    restorePlace(u"fmMatchD", false, {.left = 260, .top = 5, .width = width(), .height = height()});
}

TfmMatchD::~TfmMatchD()
{
    guarded(nullptr, [this] { savePlace(); });
}

void TfmMatchD::DataSet(int n)
{
    // Everything is read and worded first: a record that cannot be read leaves
    // the window as it was.
    const MatchDetail d = matchDetail(GridSource::of(forms().store()), n);
    // The read has succeeded, so from here on the buttons act on the new match.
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
    // A long tournament remark in the match name takes room from the
    // scheduled time's side as far as that text leaves it.
    shareLine(laMatchName, laMatchTime, 8, kColB, kColB + kBoxW, 6);
    // QProgressBar ignores a value outside its range of 0 to 100 and would keep the bar of the
    // match before.
    pbTime->setValue(d.pbTime);
    // The window is reused, so both boxes are coloured on each load; otherwise a black loser's box
    // would carry over to a match with loserWhite set.
    setBoxColors(edBatlerA, Qt::white, Qt::black);
    if (d.loserWhite)
        setBoxColors(edBatlerB, Qt::white, Qt::black);
    else
        setBoxColors(edBatlerB, Qt::black, Qt::white);
    showInFront(this);
}

void TfmMatchD::bbCorrectClick()
{
    if (match_ >= 0)
        forms().editMatches(match_);
}

void TfmMatchD::SpeedButton1Click()
{
    forms().openNotes(match_, NoteKind::Match);
}

} // namespace movrek::ui
