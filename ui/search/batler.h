#pragma once
// 選手名検索: pick a fighter by name, optionally within one affiliation.

#include "kit/form.h"
#include "views/namelists.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace movrek::ui {

class TfmBatler : public Form {
    Q_OBJECT
public:
    explicit TfmBatler(Registry &forms);
    ~TfmBatler() override;

    // Creation: place, ListSet, DataSet(-1), the affiliation list.
    void FormCreate();
    void ListSet();
    // Lists the fighters of affiliation record `filter` (-1: all), sorted.
    void DataSet(int filter);

    void cbTarsaChange();
    void lbBatlerClick();
    void bbGoClick();    // also a double-click on the list

    const FighterNames &names() const { return names_; }

    QLabel *laTarsa = nullptr;
    QComboBox *cbTarsa = nullptr;
    QListWidget *lbBatler = nullptr;
    QPushButton *bbGo = nullptr;
    QPushButton *bbClose = nullptr;

protected:
    void FormActivate() override;
    void FormShow() override;
    void FormClose() override;
    void resizeEvent(QResizeEvent *e) override;

private:
    // The label and the combo box in the top panel, the combo box as wide as
    // the window less 80 pixels.
    void placeTop();

    FighterNames names_;
    QWidget *top_ = nullptr;
};

} // namespace movrek::ui
