/*
 * Lays out the About box at fixed pixel positions and runs its credits. The constructor creates
 * the widgets, with the marquee filled but hidden over the inner panel; the second button shows
 * and starts it. OK, reject() and FormClose() all go through putCreditsAway(), so a form that is
 * shown again opens without the credits.
 */
#include "ui/about/aboutbox.h"
#include "core/version.h"

#include "ui/about/marquee.h"
#include "ui/kit/buttons.h"
#include "ui/kit/centre.h"
#include "ui/kit/fonts.h"
#include "ui/kit/glyphs.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace movrek::ui {

namespace {

const QString kFace = u"ＭＳ Ｐゴシック"_s;

QLabel *label(QWidget *parent, const QString &text, int x, int y)
{
    auto *l = new QLabel(parent);
    // Otherwise QLabel would guess the format and could take a text for markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->move(x, y);
    l->adjustSize();
    return l;
}

void setTextColor(QWidget *w, QPalette::ColorRole role, const QColor &c)
{
    // Starts from the widget's present palette, so the other roles keep their colours.
    QPalette pal = w->palette();
    pal.setColor(role, c);
    w->setPalette(pal);
}

} // namespace

QStringList aboutCredits()
{
    // The empty string makes a blank line: the marquee gives it the height of a line but draws
    // nothing.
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

TfmAbout::TfmAbout(Registry &forms, QWidget *parent) : FormOf<QDialog>(forms, parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(u"ﾊﾞｰｼﾞｮﾝ情報"_s);
    setFixedSize(263, 187);
    setFont(pixelFont(kFace, 12));
    setTextColor(this, QPalette::WindowText, Qt::black);

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setGeometry(8, 8, 249, 145);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setGeometry(6, 6, 52, 52);
    // The program's icon, drawn at the image's size.
    ProgramIcon->setPixmap(
        programIcon().pixmap(QSize(52, 52)).scaled(52, 52, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));

    ProductName = label(Panel1, u"MOVREK"_s, 102, 26);
    ProductName->setFont(pixelFont(kFace, 21));
    setTextColor(ProductName, QPalette::WindowText, Qt::blue);
    // label() measured the text in the smaller font; without a new size the 21 pixel text would be
    // cut off.
    ProductName->adjustSize();

    Version = label(Panel1, u"Version "_s + QString::fromLatin1(movrek::Version), 90, 51);
    Label1 = label(Panel1, u"TARSA DataBase"_s, 83, 13);

    Label2 = label(Panel1, u"Copyright"_s, 8, 72);
    Label4 = label(Panel1, u"(C) 2001"_s, 72, 72);
    Label6 = label(Panel1, u"風車工房"_s, 144, 72);

    Label3 = label(Panel1, u"E-mail: kazaguruma@example.jp"_s, 43, 96);
    Label5 = label(Panel1, u"http://www.example.jp/movrek/"_s, 43, 112);

    laThanks = label(Panel1, u"感想ありがとうございました"_s, 104, 128);
    laThanks->hide();

    // Created after the labels, so it stacks above them. It leaves a margin of 4 pixels: 4 + 241 +
    // 4 = 249.
    mq01 = new TMarquee(Panel1);
    mq01->setGeometry(4, 4, 241, 137);
    mq01->ScrollDown = false;
    mq01->Justify = tjCenter;
    mq01->setBevelOuter(bvNone);
    // No bevel is drawn, but its width still insets the credits: their lines run from x = 3 to 241
    // - 6 - 1 = 234.
    mq01->setBevelWidth(3);
    mq01->setColor(QGuiApplication::palette().color(QPalette::Button));
    mq01->Items = aboutCredits();
    mq01->hide();

    OKButton = bitmapButton(this, std::nullopt, u"OK"_s, QString(), {48, 160, 64, 25});
    OKButton->setDefault(true);
    onClick(OKButton, this, [this] { OKButtonClick(); });

    BitBtn1 = bitmapButton(this, std::nullopt, u"謝辞"_s, QString(), {160, 160, 64, 25});
    BitBtn1->setFont(pixelFont(kFace, 12));
    setTextColor(BitBtn1, QPalette::ButtonText, Qt::blue);
    onClick(BitBtn1, this, [this] { BitBtn1Click(); });
}

TfmAbout::~TfmAbout() = default;

void TfmAbout::BitBtn1Click()
{
    mq01->setVisible(true);
    laThanks->setVisible(true);
    // Does nothing while the credits roll; once they have run out, another click rolls them again.
    mq01->Start();
}

void TfmAbout::OKButtonClick()
{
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
    // Stop() returns at once when nothing is running, so several closing paths may call this in
    // turn.
    mq01->Stop();
    mq01->hide();
    laThanks->hide();
}

void TfmAbout::FormShow()
{
    centreOnScreen(this);
    // The focus may still be on the other button from the last showing.
    OKButton->setFocus();
}

} // namespace movrek::ui
