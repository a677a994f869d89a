#pragma once
// TMarquee: a panel that rolls a list of text lines through its area like film
// credits. Start draws every line once into an off-screen picture one panel
// height of background above and below the text; each 50 ms tick moves the
// picture's visible window by 2 pixels and repaints the inner area from it. When
// the text has left the panel it stops by itself and calls OnDone.

#include <QFrame>
#include <QPixmap>
#include <QStringList>

#include <functional>
#include <stdexcept>

class QPainter;
class QTimer;

namespace movrek::ui {

// Horizontal alignment of the lines.
enum TJustification : unsigned char { tjCenter, tjLeft, tjRight };

// The look of a panel bevel.
enum TBevelCut : unsigned char { bvNone, bvLowered, bvRaised };

// A line could not be drawn into the picture.
class EMarqueeError : public std::runtime_error {
public:
    explicit EMarqueeError(const char *message) : std::runtime_error(message) {}
};

// A rectangle by its edges, right and bottom exclusive.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    QRect toQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    friend bool operator==(const TRect &, const TRect &) = default;
};

class TMarquee : public QFrame {
    Q_OBJECT
public:
    explicit TMarquee(QWidget *parent = nullptr);
    ~TMarquee() override;

    // The lines to roll, their alignment (both taken at Start) and the direction
    // (false: upwards; read at every tick). Of each line at most 255 bytes of its
    // Shift-JIS form are drawn (cutToSjisBytes); "&" is drawn as it stands.
    QStringList Items;
    TJustification Justify = tjCenter;
    bool ScrollDown = false;
    // Called with the panel when the scrolling stops: at the end of the travel,
    // by Stop, or when a running panel is destroyed.
    std::function<void(TMarquee *)> OnDone;

    // Starts rolling the lines from the beginning. Does nothing while running or
    // without lines. Throws EMarqueeError when a line cannot be drawn; the panel
    // then stays running without its timer until Stop.
    void Start();
    // Ends the rolling. Does nothing when not running.
    virtual void Stop();
    // One step of the timer: advance, or stop at the end of the travel.
    void TimerTick();

    // The panel's own look.
    int bevelWidth() const { return bevelWidth_; }
    void setBevelWidth(int width);
    TBevelCut bevelOuter() const { return bevelOuter_; }
    void setBevelOuter(TBevelCut cut);
    TBevelCut bevelInner() const { return bevelInner_; }
    void setBevelInner(TBevelCut cut);
    // The background colour (the palette's Window colour); the text takes the
    // palette's WindowText colour and the panel's font.
    QColor color() const;
    void setColor(const QColor &c);
    // Shown centred while the panel is idle.
    QString caption() const { return caption_; }
    void setCaption(const QString &text);

    // The scrolling state.
    bool running() const { return Running; }
    bool timerEnabled() const;
    int offset() const { return Offset; }
    int lineHeight() const { return LineHeight; }
    TRect viewRect() const { return ViewRect; }
    TRect bitmapRect() const { return BitmapRect; }
    // The picture of all lines; null while idle.
    const QPixmap &bitmap() const { return Bitmap; }

protected:
    // Measures and draws every line into Bitmap; called by Start.
    virtual void DrawLines();
    void paintEvent(QPaintEvent *event) override;

private:
    void Advance();
    void paintPanel(QPainter &p);

    QPixmap Bitmap;
    TRect ViewRect;
    int LineHeight = 0;
    int Offset = 0;
    TRect BitmapRect;
    QTimer *Timer = nullptr;
    bool Running = false;
    // The number of lines in the picture.
    int drawnLines_ = 0;

    int bevelWidth_ = 3;
    TBevelCut bevelOuter_ = bvRaised;
    TBevelCut bevelInner_ = bvNone;
    QString caption_;
};

} // namespace movrek::ui
