/*
 * Builds and fills a fixed-size window for one event: date and venue on top, the name on a navy
 * band, and buttons for the notes and for a correction. DataSet reads an EventDetail first, then
 * sets the number, the texts and the font size that comes with the name. event_ is what the
 * buttons pass on to the form registry. The place on screen is restored at the end of construction
 * and saved in the destructor.
 */
#include "ui/detail/taikaid.h"

#include "core/views/details.h"
#include "ui/detail/detailparts.h"
#include "ui/kit/buttons.h"
#include "ui/kit/fonts.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace movrek::ui {

using namespace detailparts;

namespace {
constexpr int kClientWidth = 472;
constexpr int kClientHeight = 98;
constexpr int kPanelTop = 38;
constexpr int kPanelHeight = 34;
constexpr int kCorrectWidth = 60;
} // namespace

TfmTaikaiD::TfmTaikaiD(Registry &forms) : Form(forms)
{
    setObjectName(u"fmTaikaiD"_s);
    setupDetailWindow(this, u"大会データ詳細"_s, kClientWidth, kClientHeight, 16);

    laDate = fixedLabel(this, QString(), {8, 9, 170, 18});
    // Ends at 436, 7 pixels before the notes button at 443; DataSet gives shareLine the same end,
    // 472 - 36.
    laKaijo = fixedLabel(this, QString(), {kClientWidth / 2, 9, 200, 18});
    SpeedButton1 = reviewButton(this, {kClientWidth - 29, 5, 25, 25});
    // Under the name, at the right.
    bbCorrect = bitmapButton(this, std::nullopt, u"修正(&C)"_s, u"この大会のデータを修正します"_s,
                             {kClientWidth - 8 - kCorrectWidth, kPanelTop + kPanelHeight + 3, kCorrectWidth, 21});
    bbCorrect->setFont(pixelFont(kFormFace, 12));

    Panel1 = new QFrame(this);
    Panel1->setGeometry(0, kPanelTop, kClientWidth, kPanelHeight);
    Panel1->setFrameShape(QFrame::NoFrame);
    setBackground(Panel1, QColor(0, 0, 128)); // clNavy

    // A child of the panel, so its place counts from the panel's corner; it takes 32 of the
    // panel's 34 pixels in height.
    laTaikaiName = fixedLabel(Panel1, QString(), {8, 1, kClientWidth - 16, kPanelHeight - 2});
    // The longest names still fit on two lines at the smallest size.
    laTaikaiName->setWordWrap(true);
    // Replaces the black text colour inherited from the window, which would hardly show on navy.
    QPalette p = laTaikaiName->palette();
    p.setColor(QPalette::WindowText, QColor(255, 255, 0)); // clYellow
    laTaikaiName->setPalette(p);
    // Works on laTaikaiName, so it must follow the label's creation; 14 holds until DataSet sets
    // the size for the event.
    setNameFont(14);

    laDate->setObjectName(u"laDate"_s);
    laKaijo->setObjectName(u"laKaijo"_s);
    SpeedButton1->setObjectName(u"SpeedButton1"_s);
    bbCorrect->setObjectName(u"bbCorrect"_s);
    Panel1->setObjectName(u"Panel1"_s);
    laTaikaiName->setObjectName(u"laTaikaiName"_s);

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { guarded(this, [this] { SpeedButton1Click(); }); });
    onClick(bbCorrect, this, [this] { bbCorrectClick(); });

    restorePlace(u"fmTaikaiD", false, {.left = 149, .top = 6, .width = width(), .height = height()});
}

TfmTaikaiD::~TfmTaikaiD()
{
    guarded(nullptr, [this] { savePlace(); });
}

void TfmTaikaiD::setNameFont(int points)
{
    QFont f = pointFont(kFormFace, points, this);
    f.setBold(true);
    laTaikaiName->setFont(f);
}

void TfmTaikaiD::DataSet(int t)
{
    // The event is read first: one that cannot be read leaves the window as
    // it was.
    const EventDetail d = eventDetail(forms().store().TK().snapshot(), t);
    event_ = t;
    setSjisText(laDate, d.laDate);
    setSjisText(laKaijo, d.laKaijo);
    // A long venue moves towards the date as far as the date leaves room.
    shareLine(laDate, laKaijo, 8, kClientWidth / 2, kClientWidth - 36, 8);
    // Set on each load, since the size left by the last event may not suit this name.
    setNameFont(d.nameFontPoints);
    setSjisText(laTaikaiName, d.laTaikaiName);
    showInFront(this);
}

void TfmTaikaiD::SpeedButton1Click()
{
    forms().openNotes(event_, NoteKind::Event);
}

void TfmTaikaiD::bbCorrectClick()
{
    if (event_ >= 0)
        forms().editEvent(event_);
}

void TfmTaikaiD::FormClose()
{
    forms().closeEventResults();
}

} // namespace movrek::ui
