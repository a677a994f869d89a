#include "search/batler.h"

#include "kit/fittext.h"
#include "kit/messages.h"
#include "search/gridwindow.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace movrek::ui {

TfmBatler::TfmBatler(Registry &forms) : Form(forms)
{
    setObjectName(u"fmBatler"_s);
    setWindowTitle(u"選手名検索"_s);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(designedFont());

    // The label and the combo box stand where they are put, not in a layout:
    // the combo box's width follows the window's.
    top_ = new QWidget(this);
    laTarsa = new QLabel(u"所属"_s, top_);
    cbTarsa = new QComboBox(top_);
    cbTarsa->setEditable(false);
    cbTarsa->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbTarsa->setMinimumContentsLength(1);

    lbBatler = new QListWidget(this);
    lbBatler->setSortingEnabled(false); // the order is the collation's, not the control's
    lbBatler->setSelectionMode(QAbstractItemView::SingleSelection);
    lbBatler->setUniformItemSizes(true);
    // A name wider than the list ends in "…" and shows whole as its tooltip.
    lbBatler->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbBatler->setTextElideMode(Qt::ElideRight);
    tipCutItems(lbBatler);

    bbGo = bitmapButton(this, Glyph::Go, u"実行(&G)"_s, u"この選手の成績を検索します"_s);
    bbClose = bitmapButton(this, Glyph::Close, u"閉じる(&C)"_s, u"処理を終了してメニューに戻ります"_s);

    laTarsa->setObjectName(u"laTarsa"_s);
    cbTarsa->setObjectName(u"cbTarsa"_s);
    lbBatler->setObjectName(u"lbBatler"_s);
    bbGo->setObjectName(u"bbGo"_s);
    bbClose->setObjectName(u"bbClose"_s);

    stackVertically(this, {top_, lbBatler, buttonPanel(this, {bbGo, bbClose})}, lbBatler);

    connect(cbTarsa, &QComboBox::activated, this, [this] { guarded(this, [this] { cbTarsaChange(); }); });
    connect(lbBatler, &QListWidget::itemClicked, this, [this] { guarded(this, [this] { lbBatlerClick(); }); });
    // A line chosen with the keyboard counts as a click too.
    connect(lbBatler, &QListWidget::itemSelectionChanged, this, [this] {
        if (selectedRow(lbBatler) >= 0)
            guarded(this, [this] { lbBatlerClick(); });
    });
    onClick(bbGo, this, [this] { bbGoClick(); });
    onClick(bbClose, this, [this] { close(); });
    onDoubleClick(lbBatler, this, [this] { bbGoClick(); });
    placeTop();
}

TfmBatler::~TfmBatler()
{
    guarded(nullptr, [this] { savePlace(); });
}

void TfmBatler::FormCreate()
{
    restorePlace(u"fmBatler", true, {4, 132, 236, 314});
    ListSet();
    DataSet(-1);
    cbTarsa->clear();
    cbTarsa->addItems(tarsaItems(forms().store().RK().snapshot()));
    cbTarsa->setCurrentIndex(0);
}

void TfmBatler::ListSet()
{
    names_ = FighterNames::ListSet(forms().store().SK().snapshot());
}

void TfmBatler::DataSet(int filter)
{
    const NameOrder order = nameOrderOf(forms().settings().NameOrder);
    const QStringList shown = sortedForList(fighterEntries(forms().store().SK().snapshot(), filter, order), collationLocale());
    lbBatler->clear();
    lbBatler->addItems(shown);
    updateCutItemTips(lbBatler);
}

void TfmBatler::cbTarsaChange()
{
    DataSet(cbTarsa->currentIndex() - 1);
    bbGo->setEnabled(false);
}

void TfmBatler::lbBatlerClick()
{
    bbGo->setEnabled(true);
}

void TfmBatler::bbGoClick()
{
    const int row = selectedRow(lbBatler);
    if (row < 0) {
        msg::info(this, u"選手が選ばれていません"_s);
        return;
    }
    const QString name = lbBatler->item(row)->text();
    const int n = lookupFighter(names_, nameOrderOf(forms().settings().NameOrder), name);
    if (n < 0) {
        // The names were read at start-up; a text import since then may have
        // taken this one away.
        msg::info(this, u"「%1」は選手の一覧にありません。テキストファイルを取り込み直した後は、"
                        u"プログラムを起動し直してください。"_s.arg(name));
        return;
    }
    forms().openFighter(n);
}

void TfmBatler::FormActivate()
{
    // The label, the combo box and the list take the list font; the buttons
    // keep their own.
    setFont(listFont(forms(), this));
    placeTop();
    bbGo->setEnabled(false);
}

void TfmBatler::FormShow()
{
    DataSet(-1);
}

void TfmBatler::FormClose()
{
    // The fighter detail closes the fighter results grid as it closes.
    forms().closeFighterDetail();
}

void TfmBatler::resizeEvent(QResizeEvent *e)
{
    Form::resizeEvent(e);
    placeTop();
}

void TfmBatler::placeTop()
{
    const int h = cbTarsa->sizeHint().height();
    laTarsa->adjustSize();
    laTarsa->move(8, 4 + (h - laTarsa->height()) / 2);
    cbTarsa->setGeometry(laTarsa->geometry().right() + 9, 4, std::max(1, outerGeometry(this).width - 80), h);
    top_->setFixedHeight(h + 8);
}

} // namespace movrek::ui
