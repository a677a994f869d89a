/*
 * A raised panel with controls in a row from the left and a caption that sits right-aligned beside
 * them, or on a line of its own below when the width is too small. fitsBeside() makes that choice
 * for both heightForWidth() and place(), so the height asked of the layout matches the arrangement
 * drawn. Whatever changes a needed size, be it a control, the text, the font or the style, must
 * call updateGeometry() and then place().
 */
#include "ui/kit/panel.h"

#include "ui/kit/fittext.h"

#include <QAbstractButton>
#include <QEvent>

namespace movrek::ui {

namespace {
// Between the last control and the caption, and between the two lines.
constexpr int kCaptionGap = 8;
constexpr int kLineGap = 2;
} // namespace

CaptionPanel::CaptionPanel(QWidget *parent, int designedHeight, QMargins margins)
    : QFrame(parent), designedHeight_(designedHeight), margins_(margins)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Without this flag a layout would not ask heightForWidth(), and the caption's second line
    // would get no room.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    caption_ = new FitLabel(this);
    caption_->setObjectName(QStringLiteral("caption"));
    caption_->setTextFormat(Qt::PlainText);
    caption_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void CaptionPanel::addControl(QWidget *w, int gap, QSize designed)
{
    // The panel becomes the parent and so deletes the control with itself.
    w->setParent(this);
    controls_.append({w, gap, designed});
    updateGeometry();
    // Placed at once as well, because no resize event comes if the layout leaves the panel's size
    // as it is.
    place();
}

QString CaptionPanel::text() const
{
    return caption_->text();
}

void CaptionPanel::setText(const QString &text)
{
    caption_->setText(text);
    // Beside the controls or below them: the height may change with the text.
    updateGeometry();
    place();
}

void CaptionPanel::clear()
{
    setText(QString());
}

Qt::Alignment CaptionPanel::alignment() const
{
    return caption_->alignment();
}

bool CaptionPanel::captionBelow() const
{
    return !fitsBeside(width());
}

QSize CaptionPanel::controlSize(const Control &c) const
{
    // A button with a picture only needs no more room in a larger font.
    if (const auto *b = qobject_cast<const QAbstractButton *>(c.widget); b && b->text().isEmpty())
        return c.designed.expandedTo(b->iconSize());
    return c.designed.expandedTo(c.widget->sizeHint());
}

int CaptionPanel::rowHeight() const
{
    // The row fills the designed height less the margins, 24 for a height of 30 with margins of 3,
    // and grows only for a taller control.
    int h = designedHeight_ - margins_.top() - margins_.bottom();
    for (const Control &c : controls_)
        h = std::max(h, controlSize(c).height());
    return h;
}

int CaptionPanel::controlsWidth() const
{
    int w = margins_.left();
    for (const Control &c : controls_)
        w += c.gap + controlSize(c).width();
    return w;
}

int CaptionPanel::captionWidth() const
{
    return caption_->text().isEmpty() ? 0 : caption_->neededWidth();
}

int CaptionPanel::captionHeight() const
{
    return caption_->fontMetrics().height();
}

bool CaptionPanel::fitsBeside(int width) const
{
    const int caption = captionWidth();
    // With controls ending at 200, a caption of 80 and a right margin of 4, the panel must be at
    // least 200 + 8 + 80 + 4 = 292 wide.
    return caption == 0 || controlsWidth() + kCaptionGap + caption + margins_.right() <= width;
}

int CaptionPanel::heightForWidth(int width) const
{
    int h = margins_.top() + rowHeight() + margins_.bottom();
    if (!fitsBeside(width))
        h += kLineGap + captionHeight();
    // For a designed height of 30, margins of 3 and a caption 16 high, this gives 30 beside the
    // controls and 30 + 2 + 16 = 48 below them.
    return std::max(designedHeight_, h);
}

QSize CaptionPanel::sizeHint() const
{
    const int caption = captionWidth();
    const int w = controlsWidth() + (caption ? kCaptionGap + caption : 0) + margins_.right();
    return {w, heightForWidth(w)};
}

QSize CaptionPanel::minimumSizeHint() const
{
    // The controls always have their room; the caption may go below them.
    const int w = controlsWidth() + margins_.right();
    return {w, heightForWidth(w)};
}

void CaptionPanel::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    place();
}

void CaptionPanel::changeEvent(QEvent *e)
{
    QFrame::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        updateGeometry();
        place();
    }
}

void CaptionPanel::place()
{
    // The margins count from the panel's outer edge, its frame inside them.
    const QRect inner = rect();
    const int top = inner.top() + margins_.top();
    const int row = rowHeight();
    int x = inner.left() + margins_.left();
    for (const Control &c : controls_) {
        x += c.gap;
        const int w = controlSize(c).width();
        c.widget->setGeometry(x, top, w, row);
        x += w;
    }
    // QRect::right() is the last pixel inside, hence the 1: a width of 300 and a margin of 4 give
    // 296.
    const int right = inner.right() + 1 - margins_.right();
    if (fitsBeside(width())) {
        const int left = x + kCaptionGap;
        // An empty caption counts as fitting at any width, so the room left over can be negative
        // and is held at 0.
        caption_->setGeometry(left, top, std::max(0, right - left), row);
    } else {
        const int left = inner.left() + margins_.left();
        caption_->setGeometry(left, top + row + kLineGap, std::max(0, right - left), captionHeight());
    }
}

} // namespace movrek::ui
