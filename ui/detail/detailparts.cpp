/*
 * Shared builders for the detail windows: they set up the window, make labels, boxes and the notes
 * button at given pixel places, and colour and fill them. A window calls setupDetailWindow during
 * construction, creates its parts, and on a load sets the texts before shareLine, which measures
 * them. No state is kept here between calls; it lives in the widgets passed in.
 */
#include "ui/detail/detailparts.h"

#include "core/base/codec.h"
#include "ui/kit/buttons.h"
#include "ui/kit/fittext.h"
#include "ui/kit/fonts.h"
#include "ui/kit/keys.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace movrek::ui::detailparts {

const QString kFormFace = u"ＭＳ Ｐゴシック"_s;

void setupDetailWindow(QWidget *w, const QString &caption, int clientW, int clientH, int fontPx)
{
    w->setWindowTitle(caption);
    // Changing the flags hides a window already on screen, so this belongs in construction.
    w->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    w->setFont(pixelFont(kFormFace, fontPx));
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    w->setPalette(p);
    w->setFixedSize(clientW, clientH);
}

QLabel *fixedLabel(QWidget *parent, const QString &text, QRect r, Qt::Alignment a)
{
    auto *l = new FitLabel(text, parent);
    l->setGeometry(r);
    l->setAlignment(a);
    // With Qt's automatic format a name containing tags would be drawn as rich text.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QLineEdit *readOnlyEdit(QWidget *parent, QRect r)
{
    auto *e = new QLineEdit(parent);
    e->setGeometry(r);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    const QPalette &p = e->palette();
    setBoxColors(e, p.color(QPalette::Button), p.color(QPalette::ButtonText));
    tipWhenCut(e);
    return e;
}

QToolButton *reviewButton(QWidget *parent, QRect r)
{
    QToolButton *b = speedButton(parent, std::nullopt, u"記"_s, u"この試合の観戦記を表示します"_s, r);
    setButtonKey(b, QKeySequence(Qt::ALT | Qt::Key_K));
    return b;
}

void shareLine(QLabel *first, QLabel *second, int x0, int mid, int x1, int gap)
{
    auto need = [](const QLabel *l) { return l->text().isEmpty() ? 0 : textWidth(l->fontMetrics(), l->text()); };
    const int a = need(first);
    const int b = need(second);
    int start = mid;
    // Take x0 8, mid 216, x1 421 and gap 8: texts of 250 and 100 pixels push the second label to
    // 266, while 50 and 300 pull it left to 121.
    if (a + gap + b <= x1 - x0) {
        // Room for both: the second moves only as far as it must.
        if (x0 + a + gap > start)
            start = x0 + a + gap;
        if (start + b > x1)
            start = x1 - b;
    } else if (x0 + a + gap <= mid) {
        start = x0 + a + gap; // the first fits its half: the second has the rest
    } else if (mid + b <= x1) {
        start = x1 - b; // the second fits its half: the first has the rest
    }
    // start is still mid when neither text fits its half; then both are cut.
    first->setGeometry(x0, first->y(), std::max(0, start - gap - x0), first->height());
    second->setGeometry(start, second->y(), x1 - start, second->height());
}

void setBoxColors(QLineEdit *e, const QColor &back, const QColor &text)
{
    QPalette p = e->palette();
    // Setting the three groups alike keeps the colours when the window loses the focus.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Base, back);
        p.setColor(g, QPalette::Text, text);
    }
    e->setPalette(p);
}

void setBackground(QWidget *w, const QColor &back)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, back);
    w->setPalette(p);
    // Without this a child widget leaves its background unpainted and the colour would not show.
    w->setAutoFillBackground(true);
}

void setSjisText(QLabel *l, std::string_view sjis)
{
    l->setText(codec::toDisplay(sjis));
}

void setSjisText(QLineEdit *e, std::string_view sjis)
{
    e->setText(codec::toDisplay(sjis));
    // setText leaves the cursor at the end, which would scroll a long text to its tail.
    e->setCursorPosition(0);
}

} // namespace movrek::ui::detailparts
