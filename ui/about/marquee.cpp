#include "ui/about/marquee.h"

#include "core/about/linetext.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace movrek::ui {

namespace {

constexpr int kTickMs = 50;
constexpr int kStep = 2;
constexpr qint64 kMaxPictureBytes = qint64(1) << 31;

// Draws one line into r and returns the height of the text drawn, 0 when
// nothing could be drawn. An empty line draws nothing but is one line high.
int drawLine(QPainter &p, const QRect &r, int flags, const QString &text)
{
    if (!p.isActive())
        return 0;
    if (text.isEmpty())
        return p.fontMetrics().height();
    QRect drawn;
    p.drawText(r, flags, text, &drawn);
    return drawn.height();
}

int alignmentOf(TJustification j)
{
    switch (j) {
    case tjLeft: return Qt::AlignLeft;
    case tjRight: return Qt::AlignRight;
    case tjCenter: break;
    }
    return Qt::AlignHCenter;
}

// A bevel of width pixels just inside r: light top and left, dark bottom and
// right for a raised one, the other way round for a lowered one. Returns the
// rectangle inside it.
QRect drawBevel(QPainter &p, QRect r, TBevelCut cut, int width, const QPalette &pal)
{
    if (cut == bvNone || width <= 0)
        return r;
    const QColor topLeft = cut == bvRaised ? pal.color(QPalette::Light) : pal.color(QPalette::Dark);
    const QColor bottomRight = cut == bvRaised ? pal.color(QPalette::Dark) : pal.color(QPalette::Light);
    for (int i = 0; i < width && r.width() > 0 && r.height() > 0; ++i) {
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
        // The corners where the two colours meet belong to the dark side.
        p.fillRect(QRect(r.left(), r.bottom(), 1, 1), bottomRight);
        p.fillRect(QRect(r.right(), r.top(), 1, 1), bottomRight);
        r.adjust(1, 1, -1, -1);
    }
    return r;
}

} // namespace

TMarquee::TMarquee(QWidget *parent) : QFrame(parent)
{
    Timer = new QTimer(this);
    Timer->setInterval(kTickMs);
    connect(Timer, &QTimer::timeout, this, &TMarquee::TimerTick);
    // Every paint covers the whole area it is asked for: while running, a tick
    // repaints the inner area from the picture without erasing it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFrameShape(QFrame::NoFrame);
    resize(100, 75);
}

TMarquee::~TMarquee()
{
    Stop();
}

void TMarquee::setBevelWidth(int width)
{
    bevelWidth_ = std::max(0, width);
    update();
}

void TMarquee::setBevelOuter(TBevelCut cut)
{
    bevelOuter_ = cut;
    update();
}

void TMarquee::setBevelInner(TBevelCut cut)
{
    bevelInner_ = cut;
    update();
}

QColor TMarquee::color() const
{
    return palette().color(QPalette::Window);
}

void TMarquee::setColor(const QColor &c)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, c);
    setPalette(pal);
    update();
}

void TMarquee::setCaption(const QString &text)
{
    caption_ = text;
    update();
}

bool TMarquee::timerEnabled() const
{
    return Timer->isActive();
}

void TMarquee::Start()
{
    if (Running || Items.isEmpty())
        return;
    Running = true;
    DrawLines();
    Timer->start();
}

void TMarquee::Stop()
{
    if (!Running)
        return;
    Timer->stop();
    if (OnDone)
        OnDone(this);
    Running = false;
    Bitmap = QPixmap();
    update();
}

void TMarquee::DrawLines()
{
    const int n = static_cast<int>(Items.size());
    const int b = bevelWidth_;
    const int w = width();
    const int h = height();

    // The cell height plus the internal leading (the cell's part above the em
    // square), as the lines have always been spaced.
    const QFontMetrics fm(font(), this);
    const int internalLeading = std::max(0, fm.height() - QFontInfo(font()).pixelSize());
    LineHeight = fm.height() + internalLeading;

    BitmapRect = {0, 0, w, n * LineHeight + 2 * h};
    ViewRect = {b, b, w - 2 * b, h - 2 * b};
    drawnLines_ = n;
    Offset = ScrollDown ? BitmapRect.Bottom - h : 0;

    // A panel without area has nothing to show and nothing to draw into.
    if (w <= 0 || BitmapRect.Bottom <= 0)
        return;
    const qreal dpr = devicePixelRatioF();
    const qint64 pixelsWide = qRound(w * dpr);
    const qint64 pixelsHigh = qRound(BitmapRect.Bottom * dpr);
    // Qt would try to allocate a picture of any size; one beyond 2 GiB is not
    // made, and drawing its lines fails below.
    if (pixelsWide * pixelsHigh <= kMaxPictureBytes / 4) {
        Bitmap = QPixmap(static_cast<int>(pixelsWide), static_cast<int>(pixelsHigh));
        Bitmap.setDevicePixelRatio(dpr);
        Bitmap.fill(color());
    }

    QPainter p;
    if (!Bitmap.isNull())
        p.begin(&Bitmap);
    if (p.isActive()) {
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        p.setBackgroundMode(Qt::TransparentMode);
    }
    // No accelerator prefix ("&" is drawn as it stands), one line each, clipped
    // to the line rectangle.
    const int flags = alignmentOf(Justify) | Qt::AlignTop | Qt::TextSingleLine;
    for (int i = 0; i < n; ++i) {
        const int top = h + i * LineHeight;
        const QRect line(QPoint(b, top), QPoint(w - 2 * b - 1, BitmapRect.Bottom - 1));
        if (p.isActive())
            p.setClipRect(line);
        if (drawLine(p, line, flags, cutToSjisBytes(Items.at(i))) <= 0)
            throw EMarqueeError("Failed to render text");
    }
}

void TMarquee::TimerTick()
{
    Advance();
    update(ViewRect.toQRect());
}

void TMarquee::Advance()
{
    if (!ScrollDown) {
        if (Offset <= height() + drawnLines_ * LineHeight - kStep)
            Offset += kStep;
        else
            Stop();
    } else {
        if (Offset >= kStep)
            Offset -= kStep;
        else
            Stop();
    }
}

void TMarquee::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setClipRegion(event->region());
    if (!Running) {
        paintPanel(p);
        return;
    }
    // A plain copy of the picture's window at Offset to the panel's corner; the
    // rest of the panel is background.
    const QRect copy(0, 0, ViewRect.Right, ViewRect.Bottom);
    p.fillRect(rect().adjusted(copy.width(), 0, 0, 0), color());
    p.fillRect(QRect(0, copy.height(), copy.width(), height() - copy.height()), color());
    if (!Bitmap.isNull() && !copy.isEmpty()) {
        const qreal dpr = Bitmap.devicePixelRatio();
        p.drawPixmap(QRectF(copy), Bitmap, QRectF(0, Offset * dpr, copy.width() * dpr, copy.height() * dpr));
    } else {
        p.fillRect(copy, color());
    }
}

void TMarquee::paintPanel(QPainter &p)
{
    p.fillRect(rect(), color());
    QRect inner = drawBevel(p, rect(), bevelOuter_, bevelWidth_, palette());
    inner = drawBevel(p, inner, bevelInner_, bevelWidth_, palette());
    if (!caption_.isEmpty()) {
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, caption_);
    }
}

} // namespace movrek::ui
