#pragma once
// A panel as the forms have it: a raised frame with a row of controls from its
// left edge and its caption on the right.
//
// The panel follows its font: its controls are never smaller than designed nor
// than their texts need, and the row is as high as its highest control. The
// caption stands beside the controls when there is room for it, else on a line
// of its own below them; only when even that line is too short is it cut with
// "…", its whole text then a tooltip. The panel never gets lower than designed.

#include <QFrame>
#include <QList>
#include <QString>

namespace movrek::ui {

class FitLabel;

class CaptionPanel : public QFrame {
    Q_OBJECT
public:
    // The designed height, and the margins around the controls, from the
    // panel's outer edge.
    CaptionPanel(QWidget *parent, int designedHeight, QMargins margins);

    // Adds a control after the ones before it, `gap` pixels from the last one,
    // with its designed size.
    void addControl(QWidget *w, int gap, QSize designed);

    QString text() const;
    void setText(const QString &text);
    void clear();
    Qt::Alignment alignment() const;
    FitLabel *caption() const { return caption_; }
    // True while the caption stands on a line of its own.
    bool captionBelow() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    struct Control {
        QWidget *widget;
        int gap;
        QSize designed;
    };
    QSize controlSize(const Control &c) const;
    int rowHeight() const;
    // From the panel's left edge to the right end of the last control.
    int controlsWidth() const;
    int captionWidth() const;
    int captionHeight() const;
    bool fitsBeside(int width) const;
    void place();

    int designedHeight_;
    QMargins margins_;
    QList<Control> controls_;
    FitLabel *caption_;
};

} // namespace movrek::ui
