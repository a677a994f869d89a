#pragma once
// A horizontal gauge: the filled share of the bar in the fore colour over the
// back colour, inside a thin frame; no text.

#include <QColor>
#include <QWidget>

#include <cstdint>

namespace movrek::ui {

class TGauge : public QWidget {
    Q_OBJECT
public:
    explicit TGauge(QWidget *parent = nullptr);

    // 0..100; values outside are held to the range.
    void setProgress(int progress);
    int progress() const { return progress_; }

    void setForeColor(const QColor &c);
    void setBackColor(const QColor &c);
    // The same from 0xRRGGBB values.
    void setForeRgb(std::uint32_t rgb);
    void setBackRgb(std::uint32_t rgb);
    QColor foreColor() const { return fore_; }
    QColor backColor() const { return back_; }

    // The pixels of the filled share: progress % of the inside of the frame.
    int filledWidth() const;

    QSize sizeHint() const override { return {100, 14}; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    int progress_ = 0;
    QColor fore_ = Qt::black;
    QColor back_ = Qt::white;
};

} // namespace movrek::ui
