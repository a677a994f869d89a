/*
 * Builds the fixed-size version dialog in code: a sunken panel of labels, an emblem painted at run
 * time, and a scrolling list of thanks that stays hidden until the second button is clicked. The
 * constructor makes the child widgets once; the handlers afterwards only show, start, stop and
 * hide them. OK, reject and FormClose all pass through putCreditsAway, so the dialog, which lives
 * as long as the program, opens again with its credits hidden.
 */
#include "about/aboutbox.h"

#include "about/marquee.h"
#include "app/platform/fonts.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QPushButton>
#include <QScreen>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace movrek::ui {

namespace {

const QString kFace = u"ＭＳ Ｐゴシック"_s;

// The program's emblem, 32 x 32 in the sixteen colours of the old palette: a
// ring seen from above, its corner posts red and blue, a gold star on the mat.
QPixmap programPicture()
{
    const QColor navy(0x00, 0x00, 0x80), white(0xFF, 0xFF, 0xFF), silver(0xC0, 0xC0, 0xC0),
        grey(0x80, 0x80, 0x80), red(0xFF, 0x00, 0x00), blue(0x00, 0x00, 0xFF), yellow(0xFF, 0xFF, 0x00),
        olive(0x80, 0x80, 0x00), black(0x00, 0x00, 0x00);
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);

    // Apron and mat.
    p.fillRect(1, 1, 30, 30, grey);
    p.fillRect(4, 4, 24, 24, navy);
    // Two ropes on each side.
    for (const int d : {5, 7}) {
        const QColor rope = d == 5 ? white : silver;
        // With d = 5 the ropes lie in rows and columns 4 and 27, with d = 7 in 6 and 25, so each
        // pair mirrors about the middle of the 32 pixels.
        p.fillRect(3, d - 1, 26, 1, rope);
        p.fillRect(3, 32 - d, 26, 1, rope);
        p.fillRect(d - 1, 3, 1, 26, rope);
        p.fillRect(32 - d, 3, 1, 26, rope);
    }
    // Corner posts: red and blue corners facing each other, white neutral ones.
    const struct {
        int x, y;
        QColor c;
    } posts[] = {{1, 1, red}, {27, 27, blue}, {27, 1, white}, {1, 27, white}};
    for (const auto &post : posts) {
        // Painted after the ropes, so the posts cover the ends of the outer ones. The 2 x 2 colour
        // inside the 4 x 4 square leaves a black edge one pixel wide.
        p.fillRect(post.x, post.y, 4, 4, black);
        p.fillRect(post.x + 1, post.y + 1, 2, 2, post.c);
    }
    // The star.
    QPolygon star;
    for (int i = 0; i < 10; ++i) {
        // Even points lie on the outer radius and odd ones on the inner, 36 degrees apart,
        // starting straight up because y grows downwards. Point 0 comes out at (16, 8).
        const double r = i % 2 ? 3.6 : 8.5;
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        star << QPoint(static_cast<int>(std::lround(15.5 + r * std::cos(a))),
                       static_cast<int>(std::lround(16.5 + r * std::sin(a))));
    }
    p.setPen(olive);
    p.setBrush(yellow);
    p.drawPolygon(star);
    // Painting ends here, since a pixmap should not be copied while a painter is still active on
    // it.
    p.end();
    return pm;
}

// The format is set before the text, so that nothing in it is read as markup. The size fits the
// font in force at this moment; whoever changes the font later has to call adjustSize again.
QLabel *label(QWidget *parent, const QString &text, int x, int y)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->move(x, y);
    l->adjustSize();
    return l;
}

void setTextColor(QWidget *w, QPalette::ColorRole role, const QColor &c)
{
    // Works on a copy of the palette, so the other roles keep their colours.
    QPalette pal = w->palette();
    pal.setColor(role, c);
    w->setPalette(pal);
}

} // namespace

QStringList aboutCredits()
{
    return {
        u"ひろぽんさん"_s,
        u"Kazu_Tさん"_s,
        u"まさおさん"_s,
        u"赤コーナーさん"_s,
        u"ぶちょーさん"_s,
        u"TAKE-Cさん"_s,
        u"ゆうきちさん"_s,
        u"北の猛虎さん"_s,
        u"ごんたさん"_s,
        u"Shin-1さん"_s,
        u"くまごろうさん"_s,
        u"十文字さん"_s,
        u"のりりんさん"_s,
        u"YAMA@浪速さん"_s,
        u"てつじんさん"_s,
        u"月見草さん"_s,
        u"ぽぽろさん"_s,
        QString(),
        u"ご利用&ご協力ありがとうございます"_s,
    };
}

TfmAbout::TfmAbout(Forms &forms, QWidget *parent) : FormOf<QDialog>(forms, parent)
{
    // Customised hints with a title alone ask for no close button; Escape still ends the dialog
    // through reject.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(u"ﾊﾞｰｼﾞｮﾝ情報"_s);
    setFixedSize(263, 187);
    // Set before the children are made: they inherit this font, and label() measures their text
    // with it.
    setFont(pixelFont(kFace, 12));
    setTextColor(this, QPalette::WindowText, Qt::black);

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setGeometry(8, 8, 249, 145);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setGeometry(6, 6, 52, 52);
    // Stretched pixel for pixel, as the picture has always been shown.
    ProgramIcon->setPixmap(programPicture().scaled(52, 52, Qt::IgnoreAspectRatio, Qt::FastTransformation));

    ProductName = label(Panel1, u"MOVREK"_s, 102, 26);
    ProductName->setFont(pixelFont(kFace, 21));
    setTextColor(ProductName, QPalette::WindowText, Qt::blue);
    // label() measured the name in the 12 pixel font; without a second measurement the larger text
    // would be cut off.
    ProductName->adjustSize();

    Version = label(Panel1, u"Version 0.56"_s, 90, 51);
    Label1 = label(Panel1, u"TARSA DataBase"_s, 83, 13);

    Label2 = label(Panel1, u"Copyright"_s, 8, 72);
    Label4 = label(Panel1, u"(C) 2001"_s, 72, 72);
    Label6 = label(Panel1, u"風車工房"_s, 144, 72);

    Label3 = label(Panel1, u"E-mail: kazaguruma@example.jp"_s, 43, 96);
    Label5 = label(Panel1, u"http://www.example.jp/movrek/"_s, 43, 112);

    laThanks = label(Panel1, u"感想ありがとうございました"_s, 104, 128);
    laThanks->hide();

    mq01 = new TMarquee(Panel1);
    // Leaves 4 pixels of the 249 x 145 panel free on each side. Created after the labels, the
    // marquee stacks above them.
    mq01->setGeometry(4, 4, 241, 137);
    mq01->ScrollDown = false;
    mq01->Justify = tjCenter;
    mq01->setBevelOuter(bvNone);
    mq01->setBevelWidth(3);
    mq01->setColor(QGuiApplication::palette().color(QPalette::Button));
    mq01->Items = aboutCredits();
    mq01->hide();

    OKButton = new QPushButton(u"OK"_s, this);
    OKButton->setGeometry(48, 160, 64, 25);
    OKButton->setDefault(true);
    // The click runs under the guard because an exception must not escape into Qt's event loop.
    connect(OKButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { OKButtonClick(); }); });

    BitBtn1 = new QPushButton(u"謝辞"_s, this);
    BitBtn1->setGeometry(160, 160, 64, 25);
    BitBtn1->setFont(pixelFont(kFace, 12));
    setTextColor(BitBtn1, QPalette::ButtonText, Qt::blue);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn1Click(); }); });
}

TfmAbout::~TfmAbout() = default;

void TfmAbout::BitBtn1Click()
{
    mq01->setVisible(true);
    laThanks->setVisible(true);
    mq01->Start();
}

void TfmAbout::OKButtonClick()
{
    // Not left to FormClose, which is called from closeEvent only.
    putCreditsAway();
    accept();
}

void TfmAbout::reject()
{
    putCreditsAway();
    QDialog::reject();
}

void TfmAbout::FormClose()
{
    putCreditsAway();
}

void TfmAbout::putCreditsAway()
{
    // This runs even when the credits were never opened, so Stop has to accept a marquee that was
    // not started.
    mq01->Stop();
    mq01->hide();
    laThanks->hide();
}

void TfmAbout::FormShow()
{
    // Centred on the screen of the window that opens it, frame included.
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    // Without an owner, or a screen for it, the primary screen serves; with no screen at all the
    // dialog stays where it is.
    const QScreen *screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        const QMargins m = frameMargins(this);
        const int outerWidth = width() + m.left() + m.right();
        const int outerHeight = height() + m.top() + m.bottom();
        // move() places the corner of the frame, hence the outer size. With no margins known yet,
        // 263 x 187 on a 1920 x 1080 screen at the origin goes to (828, 446).
        move(area.left() + (area.width() - outerWidth) / 2, area.top() + (area.height() - outerHeight) / 2);
    }
    // Each opening starts on OK, even if the other button had the focus last time.
    OKButton->setFocus();
}

} // namespace movrek::ui
