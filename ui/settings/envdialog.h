#pragma once
// The settings dialog: the two fonts, the optional grid columns and the order of
// names in the fighter search. It works on the settings file itself: it fills
// its controls from the file each time it opens, and OK writes all thirteen
// user settings back.

#include "ui/kit/form.h"

#include <QDialog>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace movrek::ui {

class TfmEnv : public FormOf<QDialog> {
    Q_OBJECT
public:
    explicit TfmEnv(Registry &forms, QWidget *parent = nullptr);

    void FormActivate() override;
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn1Click();
    void BitBtn2Click();

    // The font dialog; a test puts its own choice here. Given the current font,
    // it returns true and the chosen font, or false when cancelled.
    std::function<bool(QFont &font, QWidget *parent)> chooseFont;

    QTabWidget *PageControl1 = nullptr;
    QLabel *laGFontName = nullptr;
    QLabel *laGFontSize = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QLabel *laLFontName = nullptr;
    QLabel *laLFontSize = nullptr;
    QPushButton *BitBtn4 = nullptr;
    QCheckBox *ceZTaikai = nullptr;
    QCheckBox *ceZTime = nullptr;
    QCheckBox *ceZWinCD = nullptr;
    QCheckBox *ceBTaikai = nullptr;
    QCheckBox *ceBTime = nullptr;
    QCheckBox *ceBWinCD = nullptr;
    QCheckBox *ceTTime = nullptr;
    QCheckBox *ceTWinCD = nullptr;
    QGroupBox *rgIndex = nullptr;
    QRadioButton *rgIndex0 = nullptr;
    QRadioButton *rgIndex1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

    // The selected item of rgIndex, -1 when none.
    int rgIndexItem() const;
    void setRgIndexItem(int item);

protected:
    void FormShow() override { FormActivate(); }
    // The dialog reads the file when it opens, not each time it becomes active
    // again (after the font dialog, say), which would drop the user's choice.
    void changeEvent(QEvent *e) override { QDialog::changeEvent(e); }
    void showEvent(QShowEvent *e) override;

private:
    // The column switches in the order the settings file has them.
    std::array<QCheckBox *, 8> switches() const;
    void chooseInto(QLabel *name, QLabel *size);

    // What OK says instead of writing: a font name that Shift-JIS cannot hold,
    // or a stored one whose bytes are not Shift-JIS, with the button that
    // chooses another; no button when both names can be written.
    struct FontProblem {
        QString text;
        QPushButton *choose = nullptr;
    };
    FontProblem unstorableFont() const;

    // A font name as the settings file gave it, and whether its bytes were
    // Shift-JIS that reads back as the same bytes.
    struct StoredName {
        QString text;
        bool unreadable = false;
    };
    StoredName storedL_;
    StoredName storedG_;
    QButtonGroup *group_ = nullptr;
};

} // namespace movrek::ui
