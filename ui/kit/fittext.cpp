/*
 * Measures one-line texts against the room their control has and offers the whole text as a
 * tooltip when it is wider. Labels and line edits compare the two when the tooltip is asked for,
 * so they need no update when the text changes. List items store their tooltips, which are
 * therefore recomputed on a resize or font change of the viewport, and by the caller after the
 * items change. textWidth() is the common measure.
 */
#include "ui/kit/fittext.h"

#include <QEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

namespace movrek::ui {

namespace {

// The room a line edit leaves its text: its contents less the frame and the
// two-pixel margin Qt keeps on either side of the text.
int editRoom(const QLineEdit *e)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->contentsRect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    if (e->isReadOnly())
        opt.state |= QStyle::State_ReadOnly;
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    const QMargins m = e->textMargins();
    // The last term is two pixels on each side: a contents rectangle 100 wide without text margins
    // leaves 96.
    return r.width() - m.left() - m.right() - 2 * 2;
}

class EditTip : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() != QEvent::ToolTip)
            return QObject::eventFilter(watched, e);
        auto *edit = static_cast<QLineEdit *>(watched);
        // A text that fits leaves the event to the edit, which can still show a tooltip of its
        // own.
        if (textFits(edit))
            return QObject::eventFilter(watched, e);
        QToolTip::showText(static_cast<QHelpEvent *>(e)->globalPos(), edit->text(), edit);
        return true;
    }
};

class ListTips : public QObject {
public:
    explicit ListTips(QListWidget *list) : QObject(list), list_(list) {}

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::FontChange)
            updateCutItemTips(list_);
        return QObject::eventFilter(watched, e);
    }

private:
    QListWidget *list_;
};

} // namespace

int textWidth(const QFontMetrics &fm, const QString &text)
{
    // As a label measures it: the advances added up and rounded up as a whole.
    return fm.boundingRect(QRect(0, 0, 1 << 20, 1 << 10), Qt::AlignLeft | Qt::TextSingleLine, text).width();
}

int FitLabel::room() const
{
    return contentsRect().width() - 2 * margin();
}

int FitLabel::neededWidth() const
{
    return textWidth(fontMetrics(), text());
}

bool FitLabel::cut() const
{
    // A label that wraps its words is never cut, nor is an empty one; a text exactly as wide as
    // the room fits.
    return !wordWrap() && !text().isEmpty() && neededWidth() > room();
}

void FitLabel::paintEvent(QPaintEvent *e)
{
    if (!cut()) {
        QLabel::paintEvent(e);
        return;
    }
    // Draws the frame and the shortened text itself. Calling setText() with the shortened text
    // instead would make cut() and the tooltip work from that.
    QPainter p(this);
    drawFrame(&p);
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
    style()->drawItemText(&p, r, QStyle::visualAlignment(layoutDirection(), alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}

bool FitLabel::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip && cut()) {
        QToolTip::showText(static_cast<QHelpEvent *>(e)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(e);
}

bool textFits(const QLineEdit *e)
{
    return textWidth(e->fontMetrics(), e->text()) <= editRoom(e);
}

void tipWhenCut(QLineEdit *e)
{
    e->installEventFilter(new EditTip(e));
}

void tipCutItems(QListWidget *list)
{
    // The filter sits on the viewport, whose width is the one measured: it also changes when a
    // scroll bar comes or goes. The list owns the filter. Call this once per list, as each call
    // adds another.
    list->viewport()->installEventFilter(new ListTips(list));
    updateCutItemTips(list);
}

void updateCutItemTips(QListWidget *list)
{
    const QFontMetrics fm(list->font());
    // An item's text starts a few pixels in from the edge of the list.
    const int room =
        list->viewport()->width() - 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        // Replaces any tooltip the item had, and clears it when the text fits. With a viewport of
        // 200 and a style margin of 2, the room is 194: a text 195 wide gets a tooltip, one of 194
        // does not.
        item->setToolTip(textWidth(fm, item->text()) > room ? item->text() : QString());
    }
}

} // namespace movrek::ui
