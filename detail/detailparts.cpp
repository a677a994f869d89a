/*
 * Builds and fills the controls the detail windows share, so that they look and behave alike. The
 * window helper fixes size, font and caption; the others return a child owned by its Qt parent,
 * placed at a given rectangle. Colours are set through a changed copy of the widget's palette, and
 * Shift-JIS text is decoded just before it is shown.
 */
#include "detail/detailparts.h"

#include "app/platform/fonts.h"
#include "store/codec.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace movrek::ui::detailparts {

const QString kFormFace = u"ＭＳ Ｐゴシック"_s;

void setupDetailWindow(QWidget *w, const QString &caption, int clientW, int clientH, int fontPx)
{
    w->setWindowTitle(caption);
    w->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    w->setFont(pixelFont(kFormFace, fontPx));
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    w->setPalette(p);
    w->setFixedSize(clientW, clientH);
}

QLabel *fixedLabel(QWidget *parent, const QString &text, QRect r, Qt::Alignment a)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(r);
    l->setAlignment(a);
    // By default QLabel guesses the format, and record text that looks like HTML would be rendered
    // as markup.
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
    // Both colours are references into the box's own palette; they hold because setBoxColors
    // alters a copy and puts it back last.
    setBoxColors(e, p.color(QPalette::Button), p.color(QPalette::ButtonText));
    return e;
}

QToolButton *reviewButton(QWidget *parent, QRect r)
{
    auto *b = new QToolButton(parent);
    b->setGeometry(r);
    b->setText(u"記"_s);
    b->setToolTip(u"この試合の観戦記を表示します"_s);
    b->setFocusPolicy(Qt::NoFocus); // speed buttons take no focus
    b->setAutoRaise(false);
    return b;
}

void setBoxColors(QLineEdit *e, const QColor &back, const QColor &text)
{
    QPalette p = e->palette();
    // All three groups are set, so the box keeps its colours when the window is inactive or the
    // box disabled.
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
    // Without this a child widget does not paint its own background and the colour would not show.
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
