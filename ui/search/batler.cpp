#include "ui/search/batler.h"

#include "ui/kit/buttons.h"
#include "ui/kit/fittext.h"
#include "ui/kit/keys.h"
#include "ui/kit/messages.h"
#include "ui/kit/stringgrid.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace movrek::ui {

// The lines of the fighter list: entries of a FighterList, formed when drawn,
// so that narrowing 65,535 names costs a vector of entry numbers, not an item
// object per name. A name wider than the list gives its whole text as its
// tooltip.
class FighterListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const QString &name = list_->name(rows_[static_cast<std::size_t>(index.row())]);
        if (role == Qt::DisplayRole)
            return name;
        if (role == Qt::ToolTipRole && textWidth(QFontMetrics(font_), name) > room_)
            return name;
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
    }

    // Shows these entries of the list; false when it shows them already.
    bool show(std::shared_ptr<const FighterList> list, std::vector<int> rows)
    {
        if (list == list_ && rows == rows_)
            return false;
        beginResetModel();
        list_ = std::move(list);
        rows_ = std::move(rows);
        endResetModel();
        return true;
    }
    void setTextRoom(const QFont &font, int room)
    {
        font_ = font;
        room_ = room;
    }

private:
    std::shared_ptr<const FighterList> list_;
    std::vector<int> rows_;
    QFont font_;
    int room_ = 0;
};

TfmBatler::TfmBatler(Registry &forms) : Form(forms)
{
    setObjectName(u"fmBatler"_s);
    setWindowTitle(u"選手名検索"_s);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(designedFont());

    // The labels, the combo box and the find field stand where they are put,
    // not in a layout: their widths follow the window's.
    top_ = new QWidget(this);
    laTarsa = new QLabel(u"所属"_s, top_);
    cbTarsa = new QComboBox(top_);
    cbTarsa->setEditable(false);
    cbTarsa->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbTarsa->setMinimumContentsLength(1);
    laFind = new QLabel(u"絞り込み(&F)"_s, top_);
    edFind = new QLineEdit(top_);
    edFind->setClearButtonEnabled(true);
    const QKeySequence find(Qt::CTRL | Qt::Key_F);
    edFind->setToolTip(
        withKey(u"氏名・索引名・英字名のどこかにこの文字がある選手だけを表示します（ひらがなとカタカナ、全角と半角、"
                u"大文字と小文字は区別しません）"_s,
                find));
    laFind->setBuddy(edFind);

    model_ = new FighterListModel(this);
    lbBatler = new QListView(this);
    lbBatler->setModel(model_);
    lbBatler->setSelectionMode(QAbstractItemView::SingleSelection);
    lbBatler->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbBatler->setUniformItemSizes(true);
    // A name wider than the list ends in "…" and shows whole as its tooltip.
    lbBatler->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbBatler->setTextElideMode(Qt::ElideRight);
    lbBatler->viewport()->installEventFilter(this);

    bbGo = bitmapButton(this, Glyph::Go, u"実行(&G)"_s, u"この選手の成績を検索します"_s);
    bbClose = bitmapButton(this, Glyph::Close, u"閉じる(&C)"_s,
                           withKey(u"処理を終了してメニューに戻ります"_s, QKeySequence(Qt::CTRL | Qt::Key_W)));
    addKey(this, find, [this] {
        edFind->setFocus(Qt::ShortcutFocusReason);
        edFind->selectAll();
    });

    laTarsa->setObjectName(u"laTarsa"_s);
    cbTarsa->setObjectName(u"cbTarsa"_s);
    laFind->setObjectName(u"laFind"_s);
    edFind->setObjectName(u"edFind"_s);
    lbBatler->setObjectName(u"lbBatler"_s);
    bbGo->setObjectName(u"bbGo"_s);
    bbClose->setObjectName(u"bbClose"_s);

    stackVertically(this, {top_, lbBatler, buttonPanel(this, {bbGo, bbClose})}, lbBatler);
    QWidget::setTabOrder(cbTarsa, edFind);
    QWidget::setTabOrder(edFind, lbBatler);

    connect(cbTarsa, &QComboBox::activated, this, [this] { guarded(this, [this] { cbTarsaChange(); }); });
    connect(edFind, &QLineEdit::textChanged, this, [this] { guarded(this, [this] { edFindChange(); }); });
    connect(edFind, &QLineEdit::returnPressed, this, [this] { guarded(this, [this] { edFindEnter(); }); });
    edFind->installEventFilter(this);
    connect(lbBatler, &QAbstractItemView::clicked, this, [this] { guarded(this, [this] { lbBatlerClick(); }); });
    // A line chosen with the keyboard counts as a click too.
    connect(lbBatler->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (selectedLine() >= 0)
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
    // A list still being built is waited for (the future's own end).
}

void TfmBatler::FormCreate()
{
    restorePlace(u"fmBatler", true, {4, 132, 236, 314});
    ListSet();
    cbTarsa->clear();
    cbTarsa->addItems(tarsaItems(forms().store().RK().snapshot()));
    cbTarsa->setCurrentIndex(0);
    // Sorting every fighter by the collation takes longer than the rest of
    // the window's creation: it is done meanwhile, and the first show takes it.
    const RecordImage sk = forms().store().SK().snapshot();
    const NameOrder order = nameOrderOf(forms().settings().NameOrder);
    const QLocale locale = collationLocale();
    building_ = std::async(std::launch::async, [sk, order, locale] {
        return std::make_shared<const FighterList>(FighterList::build(sk, order, locale));
    });
}

void TfmBatler::ListSet()
{
    names_ = FighterNames::ListSet(forms().store().SK().snapshot());
}

void TfmBatler::refresh()
{
    ListSet();
    const int tarsa = cbTarsa->currentIndex();
    {
        const QSignalBlocker quiet(cbTarsa);
        cbTarsa->clear();
        cbTarsa->addItems(tarsaItems(forms().store().RK().snapshot()));
        cbTarsa->setCurrentIndex(std::clamp(tarsa, 0, cbTarsa->count() - 1));
    }
    DataSet(cbTarsa->currentIndex() - 1);
}

std::shared_ptr<const FighterList> TfmBatler::currentList()
{
    const RecordImage sk = forms().store().SK().snapshot();
    const NameOrder order = nameOrderOf(forms().settings().NameOrder);
    std::shared_ptr<const FighterList> &kept = lists_[order == NameOrder::IndexName ? 1 : 0];
    if (kept && kept->isOf(sk, order))
        return kept;
    if (building_.valid()) {
        std::shared_ptr<const FighterList> built = building_.get();
        if (built->isOf(sk, order))
            return kept = std::move(built);
    }
    // The records changed (a text import), or the name order did.
    kept = std::make_shared<const FighterList>(FighterList::build(sk, order, collationLocale()));
    return kept;
}

void TfmBatler::DataSet(int filter)
{
    filter_ = filter;
    refill();
}

void TfmBatler::refill()
{
    std::shared_ptr<const FighterList> list = currentList();
    std::vector<int> rows = list->entries(filter_, FoldedNeedle(edFind->text()));
    model_->show(std::move(list), std::move(rows));
    // As a list filled anew: nothing chosen, the first line at the top.
    lbBatler->selectionModel()->clear();
    lbBatler->scrollToTop();
}

void TfmBatler::cbTarsaChange()
{
    DataSet(cbTarsa->currentIndex() - 1);
    bbGo->setEnabled(false);
}

void TfmBatler::edFindChange()
{
    refill();
    bbGo->setEnabled(false);
}

void TfmBatler::edFindEnter()
{
    const int lines = model_->rowCount();
    if (lines == 0)
        return;
    selectLine(0);
    if (lines == 1) {
        bbGoClick();
        return;
    }
    lbBatler->setFocus(Qt::OtherFocusReason);
}

void TfmBatler::lbBatlerClick()
{
    bbGo->setEnabled(true);
}

void TfmBatler::bbGoClick()
{
    const int row = selectedLine();
    if (row < 0) {
        msg::info(this, u"選手が選ばれていません"_s);
        return;
    }
    const QString name = model_->index(row).data().toString();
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

QStringList TfmBatler::shownNames() const
{
    QStringList out;
    for (int r = 0; r < model_->rowCount(); ++r)
        out << model_->index(r).data().toString();
    return out;
}

int TfmBatler::selectedLine() const
{
    const QModelIndexList rows = lbBatler->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TfmBatler::selectLine(int row)
{
    const QModelIndex i = model_->index(row);
    lbBatler->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    lbBatler->scrollTo(i);
}

void TfmBatler::FormActivate()
{
    // The labels, the combo box, the find field and the list take the list
    // font; the buttons keep their own.
    setFont(listFont(forms(), this));
    placeTop();
    bbGo->setEnabled(false);
}

void TfmBatler::FormShow()
{
    // Shown again, the window lists every fighter: nothing typed either.
    {
        const QSignalBlocker quiet(edFind);
        edFind->clear();
    }
    DataSet(-1);
    edFind->setFocus(Qt::OtherFocusReason);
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

bool TfmBatler::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == edFind && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Escape && !edFind->text().isEmpty()) {
            edFind->clear();
            return true;
        }
        if ((k->key() == Qt::Key_Down || k->key() == Qt::Key_PageDown) && model_->rowCount() > 0) {
            selectLine(0);
            lbBatler->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    if (watched == lbBatler->viewport() && (e->type() == QEvent::Resize || e->type() == QEvent::FontChange)) {
        // An item's text starts a few pixels in from the edge of the list.
        const int margin = lbBatler->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lbBatler) + 1;
        model_->setTextRoom(lbBatler->font(), lbBatler->viewport()->width() - 2 * margin);
    }
    return Form::eventFilter(watched, e);
}

void TfmBatler::placeTop()
{
    const int h = cbTarsa->sizeHint().height();
    laTarsa->adjustSize();
    laTarsa->move(8, 4 + (h - laTarsa->height()) / 2);
    cbTarsa->setGeometry(laTarsa->geometry().right() + 9, 4, std::max(1, outerGeometry(this).width - 80), h);
    // The find field below, its right edge under the combo box's.
    const int y = 4 + h + 4;
    const int eh = std::max(h, edFind->sizeHint().height());
    laFind->adjustSize();
    laFind->move(8, y + (eh - laFind->height()) / 2);
    const int left = laFind->geometry().right() + 9;
    edFind->setGeometry(left, y, std::max(40, cbTarsa->geometry().right() + 1 - left), eh);
    top_->setFixedHeight(y + eh + 4);
}

} // namespace movrek::ui
