#pragma once
// The About box: product name, version and the maker's lines; "謝辞" rolls the
// list of thanks over the inner panel. Opened modally by the main window, closed
// with OK. It keeps no position: it is centred on the screen whenever shown.

#include "ui/kit/form.h"

#include <QDialog>
#include <QStringList>

class QFrame;
class QLabel;
class QPushButton;

namespace movrek::ui {

class TMarquee;

// The lines the credits panel rolls.
QStringList aboutCredits();

class TfmAbout : public FormOf<QDialog> {
    Q_OBJECT
public:
    explicit TfmAbout(Registry &forms, QWidget *parent = nullptr);
    ~TfmAbout() override;

    QFrame *Panel1 = nullptr;
    QLabel *ProgramIcon = nullptr;
    QLabel *ProductName = nullptr;
    QLabel *Version = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *laThanks = nullptr;
    TMarquee *mq01 = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *BitBtn1 = nullptr;

    void BitBtn1Click();
    void OKButtonClick();

    // Escape and the window manager's close leave the box as OK does, so that
    // the next opening shows the plain box again.
    void reject() override;

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void putCreditsAway();
};

} // namespace movrek::ui
