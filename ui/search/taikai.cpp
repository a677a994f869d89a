#include "ui/search/taikai.h"

#include "core/base/codec.h"
#include "core/views/namelists.h"
#include "ui/kit/keys.h"
#include "ui/kit/messages.h"
#include "ui/search/gridwindow.h"

#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace movrek::ui {

TfmTaikai::TfmTaikai(Registry &forms) : Form(forms)
{
    setObjectName(u"fmTaikai"_s);
    setWindowTitle(u"大会名検索"_s);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(designedFont());

    lbTaikai = new QListWidget(this);
    lbTaikai->setSortingEnabled(false); // line i is event record i
    lbTaikai->setSelectionMode(QAbstractItemView::SingleSelection);
    lbTaikai->setUniformItemSizes(true);
    bbGo = bitmapButton(this, Glyph::Go, u"実行(&G)"_s, u"大会の内容を検索します"_s);
    bbClose = bitmapButton(this, Glyph::Close, u"閉じる(&C)"_s,
                           withKey(u"処理を終了してメニューに戻ります"_s, QKeySequence(Qt::CTRL | Qt::Key_W)));
    // Typing the start of a line (a date) there moves to it: the list is its own search.
    const QKeySequence find(Qt::CTRL | Qt::Key_F);
    lbTaikai->setToolTip(
        withKey(u"大会を選んで Enter キーかダブルクリックで開きます。日付を打つとその大会に移ります"_s, find));
    addKey(this, find, [this] { lbTaikai->setFocus(Qt::ShortcutFocusReason); });

    lbTaikai->setObjectName(u"lbTaikai"_s);
    bbGo->setObjectName(u"bbGo"_s);
    bbClose->setObjectName(u"bbClose"_s);

    stackVertically(this, {lbTaikai, buttonPanel(this, {bbGo, bbClose})}, lbTaikai);

    connect(lbTaikai, &QListWidget::itemClicked, this, [this] { guarded(this, [this] { lbTaikaiClick(); }); });
    connect(lbTaikai, &QListWidget::itemSelectionChanged, this, [this] {
        if (selectedRow(lbTaikai) >= 0)
            guarded(this, [this] { lbTaikaiClick(); });
    });
    onClick(bbGo, this, [this] { bbGoClick(); });
    onClick(bbClose, this, [this] { close(); });
    onDoubleClick(lbTaikai, this, [this] { bbGoClick(); });
}

TfmTaikai::~TfmTaikai()
{
    guarded(nullptr, [this] {
        if (!created_)
            return;
        savePlace();
        // Never shown: the line read.
        const QModelIndex first = lbTaikai->indexAt(QPoint(0, 0));
        IniFile ini(forms().paths().settingsPath);
        ini.writeInteger(keys::Taikai, keys::TopIndex, !shown_ ? topIndex_ : first.isValid() ? first.row() : 0);
    });
}

void TfmTaikai::FormCreate()
{
    restorePlace(u"fmTaikai", true, {18, 134, 223, 313});
    created_ = true;
    ListSet();
    topIndex_ = IniFile(forms().paths().settingsPath).readInteger(keys::Taikai, keys::TopIndex, 0);
    // In the list font, and laid out, first: the line read is the first one
    // the list shows at the window's size with that font (in the designed
    // font, a list scrolled to its end would end higher up).
    setFont(listFont(forms(), this));
    layout()->activate();
    showTopIndex();
    bbGo->setEnabled(false);
}

void TfmTaikai::ListSet()
{
    const int top = lbTaikai->indexAt(QPoint(0, 0)).row();
    // In one piece: 65,535 lines added one by one cost the list a tenth of a second.
    QStringList lines;
    for (const std::string &line : eventLines(forms().store().TK().snapshot()))
        lines << codec::toDisplay(line);
    lbTaikai->clear();
    lbTaikai->addItems(lines);
    if (QListWidgetItem *item = lbTaikai->item(top))
        lbTaikai->scrollToItem(item, QAbstractItemView::PositionAtTop);
    bbGo->setEnabled(false);
}

void TfmTaikai::showTopIndex()
{
    if (QListWidgetItem *item = lbTaikai->item(topIndex_))
        lbTaikai->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void TfmTaikai::FormShow()
{
    // Shown the first time, the list has its size on the screen and its
    // scroll bars: the line read goes to the top once more.
    if (!std::exchange(shown_, true))
        showTopIndex();
}

void TfmTaikai::lbTaikaiClick()
{
    bbGo->setEnabled(true);
}

void TfmTaikai::bbGoClick()
{
    const int i = selectedRow(lbTaikai);
    if (i < 0) {
        // As the fighter search says it (Enter before a line is chosen).
        msg::info(this, u"大会が選ばれていません"_s);
        return;
    }
    forms().openEventDetail(i);
    forms().openEventResults(i);
}

void TfmTaikai::FormActivate()
{
    // The list takes the list font; the buttons keep their own. A new font
    // leaves the first line shown first.
    const QFont font = listFont(forms(), this);
    if (font == this->font())
        return;
    const QModelIndex first = lbTaikai->indexAt(QPoint(0, 0));
    setFont(font);
    if (first.isValid())
        lbTaikai->scrollTo(first, QAbstractItemView::PositionAtTop);
}

} // namespace movrek::ui
