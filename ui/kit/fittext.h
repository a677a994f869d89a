#pragma once
// Texts that may not fit where they are shown. A text is shown whole where its
// control has room; where it must be cut it ends in "…", and resting the mouse
// on it shows the whole text as a tooltip.

#include <QFontMetrics>
#include <QLabel>
#include <QString>

class QLineEdit;
class QListWidget;

namespace movrek::ui {

// The width a one-line text needs in the font.
int textWidth(const QFontMetrics &fm, const QString &text);

// A one-line label that cuts its text with "…" when it is wider than the label,
// and then shows the whole text as its tooltip. text() is always the whole text.
class FitLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The width the text needs, and whether the label is narrower than that.
    int neededWidth() const;
    bool cut() const;

protected:
    void paintEvent(QPaintEvent *e) override;
    bool event(QEvent *e) override;

private:
    int room() const;
};

// A read-only edit box whose text may be wider than the box: its tooltip is
// the whole text while the text does not fit.
void tipWhenCut(QLineEdit *e);
bool textFits(const QLineEdit *e);

// The items of a list that are wider than the list get their whole text as
// their tooltip, again whenever the list changes its width.
void tipCutItems(QListWidget *list);
// Brings the tooltips up to date (after the items change).
void updateCutItemTips(QListWidget *list);

} // namespace movrek::ui
