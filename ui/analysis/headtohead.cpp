/*
 * Shows the matches between two fighters and opens related windows from the selected row. DataSet
 * builds a HeadToHeadGrid from the store and moves it into grid_, which the table displays through
 * model_. The match and event buttons, the menu and the double-click all go through current, which
 * reads the numbers hidden in the selected row. Swapping the sides is simply DataSet again with
 * the two fighters exchanged.
 */
#include "ui/analysis/headtohead.h"

#include "core/base/codec.h"
#include "core/store/datastore.h"
#include "ui/kit/buttons.h"
#include "ui/kit/fittext.h"
#include "ui/kit/fonts.h"
#include "ui/kit/gridmodel.h"
#include "ui/kit/stringgrid.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace movrek::ui {

namespace {

QLineEdit *nameBox(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    // Click focus leaves the box out of the Tab order but lets the name be selected with the
    // mouse.
    e->setFocusPolicy(Qt::ClickFocus);
    e->setAlignment(Qt::AlignCenter);
    e->setFont(pixelFont(u"ＭＳ Ｐゴシック"_s, 16));
    tipWhenCut(e);
    return e;
}

QLabel *score(QWidget *parent, const QString &name, const QString &hint)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(pixelFont(u"ＭＳ Ｐゴシック"_s, 18, true));
    l->setToolTip(hint);
    return l;
}

} // namespace

TfmHeadToHead::TfmHeadToHead(Registry &forms) : Form(forms)
{
    setObjectName(u"fmHeadToHead"_s);
    setWindowTitle(u"対戦成績"_s);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(designedFont());

    auto *top = new QWidget(this);
    edBatlerA = nameBox(top, u"edBatlerA"_s);
    edBatlerB = nameBox(top, u"edBatlerB"_s);
    auto *vs = new QLabel(u"VS"_s, top);
    vs->setAlignment(Qt::AlignCenter);
    vs->setFont(pixelFont(u"ＭＳ Ｐゴシック"_s, 16, true));
    laWinsA = score(top, u"laWinsA"_s, u"左の選手の勝ち"_s);
    laDraws = score(top, u"laDraws"_s, u"引き分け"_s);
    laWinsB = score(top, u"laWinsB"_s, u"右の選手の勝ち"_s);
    auto *g = new QGridLayout(top);
    g->setContentsMargins(8, 6, 8, 4);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(2);
    g->addWidget(edBatlerA, 0, 0);
    g->addWidget(vs, 0, 1);
    g->addWidget(edBatlerB, 0, 2);
    g->addWidget(laWinsA, 1, 0);
    g->addWidget(laDraws, 1, 1);
    g->addWidget(laWinsB, 1, 2);
    // Only the outer columns stretch, and equally, so spare width goes to the two names and the
    // middle stays as narrow as its contents.
    g->setColumnStretch(0, 1);
    g->setColumnStretch(2, 1);

    // The model is made once over the member grid_; DataSet later assigns new contents to that
    // same member instead of making another model.
    model_ = new GridModel(GridModel::over(grid_), this);
    sg01 = stringGrid(this, model_);
    sg01->setObjectName(u"sg01"_s);
    popup = new QMenu(this);
    popup->setObjectName(u"popup"_s);
    attachPopup(sg01, popup);

    bbMatch = bitmapButton(this, Glyph::Match, u"試合内容(&M)"_s, u"試合の内容を表示します"_s);
    bbTaikai = bitmapButton(this, Glyph::Event, u"大会(&T)"_s, u"大会の内容を表示します"_s);
    bbSwap = bitmapButton(this, Glyph::Next, u"入れ替え(&S)"_s, u"もう一方の選手から見た対戦成績にします"_s);
    bbMatch->setObjectName(u"bbMatch"_s);
    bbTaikai->setObjectName(u"bbTaikai"_s);
    bbSwap->setObjectName(u"bbSwap"_s);

    stackVertically(this, {top, sg01, buttonPanel(this, {bbMatch, bbTaikai, bbSwap})}, sg01);

    addCommand(popup, this, u"試合(&M)"_s, [this] { bbMatchClick(); });
    addCommand(popup, this, u"大会(&T)"_s, [this] { bbTaikaiClick(); });
    popup->addSeparator();
    addCommand(popup, this, u"閉じる(&C)"_s, [this] { closeClick(); });

    onClick(bbMatch, this, [this] { bbMatchClick(); });
    onClick(bbTaikai, this, [this] { bbTaikaiClick(); });
    onClick(bbSwap, this, [this] { bbSwapClick(); });
    onDoubleClick(sg01, this, [this] { sg01DblClick(); });

    restorePlace(u"fmHeadToHead", true, {260, 150, 420, 320});
    restoreColumnWidths(forms.paths().settingsPath, u"fmHeadToHead", this);
}

TfmHeadToHead::~TfmHeadToHead()
{
    // Runs inside guarded because an exception must not leave a destructor; the table still exists
    // at this point.
    guarded(nullptr, [this] {
        savePlace();
        saveColumnWidths(forms().paths().settingsPath, u"fmHeadToHead", this);
    });
}

void TfmHeadToHead::DataSet(int a, int b)
{
    // Filled into a local first, so an exception here leaves grid_ and the widgets untouched. The
    // names are copied out before the local is moved from in refill.
    HeadToHeadGrid filled = HeadToHeadGrid::fill(GridSource::of(forms().store()), a, b);
    const std::string nameA = filled.fullName(0);
    const std::string nameB = filled.fullName(1);
    refill(sg01, model_, [&] { grid_ = std::move(filled); });
    filled_ = true;
    edBatlerA->setText(codec::toDisplay(nameA));
    edBatlerB->setText(codec::toDisplay(nameB));
    edBatlerA->setCursorPosition(0);
    edBatlerB->setCursorPosition(0);
    laWinsA->setText(grid_.scoreText(Outcome::Win));
    laDraws->setText(grid_.scoreText(Outcome::Draw));
    // Results are counted from the first fighter's side, so a loss there is a win for the fighter
    // on the right.
    laWinsB->setText(grid_.scoreText(Outcome::Loss));
    showInFront(this);
    FormActivate();
}

void TfmHeadToHead::FormActivate()
{
    const QFont font = listFont(forms(), this);
    // The row height follows the font's pixel size and the column widths follow the row height, so
    // the three scale together. QFont::pixelSize is -1 for a font set in points, so listFont has
    // to give one set in pixels.
    const int h = gridRowHeight(font.pixelSize());
    applyGridMetrics(sg01, font, h, HeadToHeadGrid::columnWidths(h));
}

std::optional<int> TfmHeadToHead::current(int cell) const
{
    // Empty when the current index has no hidden values. Otherwise cell, such as HMatch or
    // HTaikai, selects one of the row's numbers.
    const auto h = model_->hiddenAt<HeadToHeadGrid::Hidden>(sg01->currentIndex());
    if (!h)
        return std::nullopt;
    return static_cast<int>((*h)[static_cast<std::size_t>(cell)]);
}

void TfmHeadToHead::bbMatchClick()
{
    if (const auto m = current(HeadToHeadGrid::HMatch))
        forms().openMatch(*m);
}

void TfmHeadToHead::bbTaikaiClick()
{
    // The number is read once, before either window opens, so both show the same event.
    if (const auto t = current(HeadToHeadGrid::HTaikai)) {
        forms().openEventDetail(*t);
        forms().openEventResults(*t);
    }
}

void TfmHeadToHead::bbSwapClick()
{
    // Before the first DataSet there is no pair to swap. The numbers are passed by value, so
    // DataSet can replace grid_ while using them: a pair 3, 8 is loaded again as 8, 3.
    if (filled_)
        DataSet(grid_.second(), grid_.first());
}

void TfmHeadToHead::closeClick()
{
    close();
}

void TfmHeadToHead::sg01DblClick()
{
    const QModelIndex i = sg01->currentIndex();
    if (!i.isValid())
        return;
    // The first column leads to the event, the other columns to the match.
    if (i.column() == 0)
        bbTaikaiClick();
    else
        bbMatchClick();
}

} // namespace movrek::ui
